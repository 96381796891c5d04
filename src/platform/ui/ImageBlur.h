// A cheap blur for run-time pictures: shrink first, then repeated box blurs, which approach a
// gaussian; the renderer scales the small result back up smoothly.
#pragma once

#include <memory>

#include "platform/ui/Components.h"

namespace plat::ui {

// Averages `factor`×`factor` blocks; the result is (w / factor) × (h / factor), at least 1×1.
std::shared_ptr<ImageData> Downscale(const ImageData& src, int factor);
// Blurs in place with a box of 2 × radius + 1 pixels on each axis, `passes` times.
void BoxBlur(ImageData& img, int radius, int passes);

}  // namespace plat::ui
