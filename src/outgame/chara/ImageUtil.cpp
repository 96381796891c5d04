/*
 * Reads a picture to learn its size in pixels and passes on its path with that size as a Sprite,
 * which Apply puts on an image; the bytes themselves are not kept.
 */
#include "outgame/chara/ImageUtil.h"

#include <cstdio>

#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "platform/res/ImageSize.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"

namespace Lark {

std::optional<Sprite> ImageUtil::Load(const std::string& path, AssetLoadType type) {
  auto bytes = KTResourceCommon::LoadTexture(path, type);
  if (!bytes) return std::nullopt;
  auto size = plat::res::ImageSize(*bytes);
  if (!size || size->width <= 0 || size->height <= 0) return std::nullopt;
  return Sprite{path, {static_cast<float>(size->width), static_cast<float>(size->height)}};
}

std::optional<Sprite> ImageUtil::LoadCharaNameImage(int charaId, std::string_view parts) {
  char id[16];
  // At least two digits, padded with a zero: brother 3 with parts "_01" asks for
  // "charaName_03_01".
  std::snprintf(id, sizeof id, "%02d", charaId);
  return Load(ResourceData::Image::Outgame + "charaName_" + id + std::string(parts),
              AssetLoadType::Builtin);
}

void ImageUtil::Apply(plat::ui::Image* image, const std::optional<Sprite>& sprite,
                      bool nativeSize) {
  if (!image) return;
  image->sprite = sprite ? sprite->path : "";
  image->SetEnabled(sprite.has_value());
  // Without a sprite the node keeps the size it had.
  if (sprite && nativeSize) image->GetNode().Transform().size = sprite->size;
}

}  // namespace Lark
