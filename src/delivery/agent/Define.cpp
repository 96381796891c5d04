#include "delivery/agent/Define.h"

#include <filesystem>
#include <optional>

#include "common/SingletonRegistry.h"

namespace halcyon::AssetBundleAgent {

namespace {
struct RootSlot {
  std::optional<std::string> root;
};
std::optional<std::string>& Root() {
  return Lark::SingletonRegistry::Get().Slot<RootSlot>().root;
}

std::string Join(const std::string& dir) {
  std::string s = (std::filesystem::path(dir) / Define::AssetStorageDirectory).string();
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}
}  // namespace

void Define::SetPersistentDataPath(const std::string& dir) {
  Root() = Join(dir);
}

const std::string& Define::StorageRootPath() {
  if (!Root()) Root() = Join(std::filesystem::current_path().string());
  return *Root();
}

}  // namespace halcyon::AssetBundleAgent
