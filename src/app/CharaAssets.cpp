/*
 * Supplies the character service with resource paths and a loader that turns a built-in encrypted
 * prefab into a node tree. The loader reports failure as null.
 */
#include "app/CharaAssets.h"

#include <string_view>

#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "platform/core/Log.h"
#include "platform/ui/Templates.h"

namespace Lark {

CharaService::Assets GameCharaAssets() {
  CharaService::Assets a;
  a.character_path = ResourceData::Prefab::CharacterPath;
  a.still_path = ResourceData::Image::Still;
  a.outgame_image_path = ResourceData::Image::Outgame;
  a.load_builtin_encrypt = [](const std::string& path) -> std::unique_ptr<plat::ui::Node> {
    auto bytes = KTResourceCommon::LoadPrefab(path, AssetLoadType::BuiltInEncrypt);
    // A missing file is a warning, whereas a file that is there but cannot be built is an error.
    if (!bytes) {
      plat::log::Warn("character '" + path + "' not found");
      return nullptr;
    }
    // The view borrows the loaded bytes, which stay alive until the build has returned.
    auto built = plat::ui::Templates::BuildFromJson(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
    if (!built) {
      plat::log::Error(built.error());
      return nullptr;
    }
    // Ownership of the new tree passes to the caller.
    return std::move(built.value());
  };
  return a;
}

}  // namespace Lark
