// The pixel size of a PNG or JPEG from its header, without decoding it.
#pragma once

#include <optional>

#include "platform/res/ResourceSource.h"

namespace plat::res {

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// None for anything else, and for a truncated or damaged header.
std::optional<PixelSize> ImageSize(const Bytes& bytes);

}  // namespace plat::res
