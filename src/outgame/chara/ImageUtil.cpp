#include "outgame/chara/ImageUtil.h"

#include <cstdio>

#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"

namespace Lark {

namespace {

// Width and height from a PNG's header, the only kind of picture the game ships.
std::optional<plat::ui::Vec2> PngSize(const plat::res::Bytes& b) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24) return std::nullopt;
  for (int i = 0; i < 8; ++i) {
    if (b[i] != kSignature[i]) return std::nullopt;
  }
  auto be32 = [&](size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           uint32_t{b[at + 3]};
  };
  uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return std::nullopt;
  return plat::ui::Vec2{static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

std::optional<Sprite> ImageUtil::Load(const std::string& path, AssetLoadType type) {
  auto bytes = KTResourceCommon::LoadTexture(path, type);
  if (!bytes) return std::nullopt;
  auto size = PngSize(*bytes);
  if (!size) return std::nullopt;
  return Sprite{path, *size};
}

std::optional<Sprite> ImageUtil::LoadCharaNameImage(int charaId, std::string_view parts) {
  char id[16];
  std::snprintf(id, sizeof id, "%02d", charaId);
  return Load(ResourceData::Image::Outgame + "charaName_" + id + std::string(parts),
              AssetLoadType::Builtin);
}

void ImageUtil::Apply(plat::ui::Image* image, const std::optional<Sprite>& sprite,
                      bool nativeSize) {
  if (!image) return;
  image->sprite = sprite ? sprite->path : "";
  image->SetEnabled(sprite.has_value());
  if (sprite && nativeSize) image->GetNode().Transform().size = sprite->size;
}

}  // namespace Lark
