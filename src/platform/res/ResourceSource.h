// Where resources come from: bytes by resource path ("Prefabs/UI/Logo"), without extension.
// The game decides which source serves a path (downloaded bundles, built-in bundles, built-in
// files); the UI and audio layers only ask the installed loader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::res {

enum class AssetType { Any, Template, Image, Audio, Text, Bytes };

using Bytes = std::vector<uint8_t>;

class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  virtual std::optional<Bytes> Read(std::string_view path, AssetType type) = 0;
};

// Files under a folder; a path is tried with the extensions of its type.
class FolderSource final : public ResourceSource {
 public:
  explicit FolderSource(std::string root) : root_(std::move(root)) {}
  std::optional<Bytes> Read(std::string_view path, AssetType type) override;
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

// The extensions tried for a type, in order.
const std::vector<std::string>& ExtensionsFor(AssetType type);
// True for a relative path that stays under its root and names one file in one way: not
// absolute, no empty, "." or ".." component, no backslash, no NUL. Any other byte is allowed, so
// Japanese names and spaces are fine. The only paths a source will open.
bool IsSafeRelativePath(std::string_view path);

// The loader the engine's views and sounds use. Installed by the game or the demo.
using Loader = std::function<std::optional<Bytes>(std::string_view path, AssetType type)>;
void SetLoader(Loader loader);
std::optional<Bytes> Load(std::string_view path, AssetType type);

std::optional<Bytes> ReadFile(const std::string& file);

}  // namespace plat::res
