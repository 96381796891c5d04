// The game's resources as the tests read them: the hand-made folder, then what the build
// generated (art and sounds), as the shipped set layers them.
#pragma once

#include <optional>
#include <string_view>

#include "platform/res/ResourceSource.h"

namespace Lark::test {

// Makes the engine's views and sounds load from them.
void UseGameResources();

// The same folders as one source, for the game's built-in resources.
class GameResourceSource final : public plat::res::ResourceSource {
 public:
  std::optional<plat::res::Bytes> Read(std::string_view path, plat::res::AssetType type) override;
};

}  // namespace Lark::test
