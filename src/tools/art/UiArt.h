// The pictures of the screens: the logo and the title, buttons, icons, panels that views slice
// to any size, name plates, banners. Lettering uses the system's Japanese font.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "tools/art/Canvas.h"

namespace Lark::art {

plat::Result<Canvas> Logo(int w, int h);
plat::Result<Canvas> TitleBackground();
Canvas LoadingBackground();
// A pill-shaped button in `color` with its label (empty: none).
plat::Result<Canvas> ButtonPicture(int w, int h, Rgba color, const std::string& label);
Canvas Arrow(bool left);
plat::Result<Canvas> NamePlate(int brother);
plat::Result<Canvas> Banner(int n);
plat::Result<Canvas> Introduction();
plat::Result<Canvas> Announcement();
Canvas PopupFrame();
Canvas SpeechBubble();

// Pictures drawn in white and grey for views to tint and nine-slice; `slice` is the border
// (in pixels) a view gives them.
struct SlicedPicture {
  std::string path;
  Canvas canvas;
  int slice;
};
std::vector<SlicedPicture> SlicedPictures();

// The story's name plate of each speaker ID ("Images/Story/label_CharaName03", …Sub): a pill in
// the speaker's colour at the size the message window shows it; the view writes the name.
struct NamedPicture {
  std::string path;
  Canvas canvas;
};
std::vector<NamedPicture> StoryNamePlates();

struct IconSpec {
  const char* name;
  std::function<void(Canvas&)> draw;
};
std::vector<IconSpec> Icons();

}  // namespace Lark::art
