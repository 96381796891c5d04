// Pictures the brother views take from the application's own resources, with their size in
// pixels (the size a picture is shown at when it keeps its native size).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "delivery/AssetLoadType.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace Lark {

struct Sprite {
  std::string path;
  plat::ui::Vec2 size;  // pixels
};

struct ImageUtil {
  // The picture at `path`, or none when it is missing or not a picture.
  static std::optional<Sprite> Load(const std::string& path, AssetLoadType type);
  // Outgame images + "charaName_03" + parts ("", "_01" …), from the built-in resources.
  static std::optional<Sprite> LoadCharaNameImage(int charaId, std::string_view parts);
  // Shows the sprite at its native size; none leaves the image empty and switched off.
  static void Apply(plat::ui::Image* image, const std::optional<Sprite>& sprite,
                    bool nativeSize = true);
};

}  // namespace Lark
