// What a renderer needs to draw a skeleton: the visible slots in draw order, each a picture
// with its transform into skeleton space and its colour. Renderer-neutral on purpose, so the
// window, the headless driver and tests can all draw the same pose.
#pragma once

#include <string>
#include <vector>

#include "platform/skeleton/Affine.h"

namespace plat::skel {

struct PoseSlot {
  const std::string* image = nullptr;  // resource path; owned by the SkeletonData
  float width = 0, height = 0;         // size of the picture in skeleton units
  // Maps picture coordinates (0..width, 0..height, y down) into skeleton space.
  Affine transform;
  Color color;  // slot colour times skeleton colour
  int slot = 0;
};

using Pose = std::vector<PoseSlot>;

}  // namespace plat::skel
