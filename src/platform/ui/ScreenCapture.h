// Reading back what the screen shows, for effects such as the blurred backdrop behind popups.
// The front end that draws the world installs one; without it nothing can be captured.
#pragma once

#include <memory>

#include "platform/ui/Forward.h"

namespace plat::ui {

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // Draws the roots beneath `above` (every root when it is nullptr) as they would look on
  // screen this frame, at 1/`shrink` of the design resolution (effects that blur need no
  // more, and drawing small is much cheaper), and returns the pixels; nullptr on failure.
  virtual std::shared_ptr<ImageData> Capture(const Node* above, int shrink = 1) = 0;
};

}  // namespace plat::ui
