#include "delivery/AssetBundleDefine.h"

#include <filesystem>

#include "delivery/agent/Define.h"

namespace Lark {

namespace {
struct Paths {
  std::string storage;
  std::string builtin;
  bool set = false;
};
Paths& State() {
  static Paths p;
  return p;
}
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}
void EnsureSet() {
  if (!State().set) {
    auto cwd = std::filesystem::current_path().string();
    AssetBundleDefine::Configure(cwd, cwd);
  }
}
}  // namespace

void AssetBundleDefine::Configure(const std::string& persistent_data_dir,
                                  const std::string& streaming_dir) {
  auto& p = State();
  p.storage = (std::filesystem::path(persistent_data_dir) / AssetStorageDirectory).string();
  p.builtin = streaming_dir + "/AssetBundles/Android/";
  p.set = true;
  // The download library keeps its files in the same place.
  halcyon::AssetBundleAgent::Define::SetPersistentDataPath(persistent_data_dir);
}

const std::string& AssetBundleDefine::StorageRootPath() {
  EnsureSet();
  return State().storage;
}

const std::string& AssetBundleDefine::BuiltInRootPath() {
  EnsureSet();
  return State().builtin;
}

std::string AssetBundleDefine::BundleNameOf(const std::string& resource_path) {
  return Lower(resource_path + AssetBundleSuffix);
}

std::string AssetBundleDefine::AssetNameOf(const std::string& bundle_name) {
  std::string s = bundle_name;
  std::string suffix = AssetBundleSuffix;
  if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0)
    s.resize(s.size() - suffix.size());
  auto slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

std::string AssetBundleDefine::SceneBundleName(const std::string& scene) {
  return AssetBundleScenePrefix + Lower(scene);
}

}  // namespace Lark
