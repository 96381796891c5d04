// Draws a pose into an RGBA picture in software: each slot's picture mapped through its
// transform, sampled bilinearly, tinted by the slot colour and blended over what is there.
// The headless screenshots of characters and the tests use it; a GPU renderer draws the same
// pose as textured quads.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/skeleton/Affine.h"
#include "platform/skeleton/Pose.h"
#include "platform/skeleton/RgbaImage.h"

namespace plat::skel {

struct DrawOptions {
  Affine view;                      // skeleton space -> target pixels
  float alpha = 1;                  // overall opacity, for fades
  std::optional<Color> silhouette;  // when set, every drawn pixel takes this colour
};

// The picture for an attachment's resource path, or nullptr (the slot is skipped).
using ImageLookup = std::function<const RgbaImage*(const std::string& path)>;

void DrawPose(const Pose& pose, const ImageLookup& images, RgbaImage& target,
              const DrawOptions& options);

// Blends one picture through `transform` (picture pixels -> target pixels).
void DrawImage(const RgbaImage& image, const Affine& transform, Color tint, RgbaImage& target);

}  // namespace plat::skel
