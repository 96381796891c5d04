/*
 * Settles where bundles are stored on the device and converts between resource paths, bundle names
 * and asset names. The storage root is shared by the whole process and is worked out on first use
 * unless the host has set it before.
 */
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
  // Callers append file names directly to the root, so it has to end with a slash.
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}
}  // namespace

void Define::SetPersistentDataPath(const std::string& dir) {
  Root() = Join(dir);
}

const std::string& Define::StorageRootPath() {
  // The fallback is stored as well, so a later change of working directory does not move the root.
  if (!Root()) Root() = Join(std::filesystem::current_path().string());
  return *Root();
}

std::string Define::Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string Define::BundleNameOf(const std::string& resource_path) {
  return Lower(resource_path + AssetBundleSuffix);
}

// "prefabs/ui/top__ktd" gives "top"; a name without suffix or slash comes back unchanged.
std::string Define::AssetNameOf(const std::string& bundle_name) {
  std::string s = bundle_name;
  const std::string suffix = AssetBundleSuffix;
  if (s.ends_with(suffix)) s.resize(s.size() - suffix.size());
  auto slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

std::string Define::SceneBundleName(const std::string& scene) {
  return AssetBundleScenePrefix + Lower(scene);
}

}  // namespace halcyon::AssetBundleAgent
