/*
 * Serves resources to tests from two folders, both as a source object and as the engine's loader.
 */
#include "support/GameResources.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/res/ResourceSource.h"

namespace Lark::test {

std::optional<plat::res::Bytes> GameResourceSource::Read(std::string_view path,
                                                         plat::res::AssetType type) {
  static std::vector<plat::res::FolderSource> sources = {
      plat::res::FolderSource(std::string(LARK_TEST_SOURCE_DIR) + "/content/resources"),
      plat::res::FolderSource(std::string(LARK_TEST_BINARY_DIR) + "/generated/resources")};
  // The first hit wins, so a hand-made file hides a generated one with the same path. Null comes
  // back only when both folders lack it.
  for (auto& s : sources) {
    if (auto b = s.Read(path, type)) return b;
  }
  return std::nullopt;
}

void UseGameResources() {
  auto source = std::make_shared<GameResourceSource>();
  // The loader's copy of the pointer keeps the source alive.
  plat::res::SetLoader([source](std::string_view path, plat::res::AssetType type) {
    return source->Read(path, type);
  });
}

}  // namespace Lark::test
