/*
 * Finds the bytes of a resource path by trying the place its load type names and then the built-in
 * source. Load checks the path, sends a fixed list of paths to the built-in encrypted bundles and
 * asks the downloaded loader only in asset-bundle mode. Story backgrounds and the engine's loader
 * hook go through it, while LoadAsyncFromBuiltin reads the built-in source directly on a worker.
 * SetBuiltinSource must have supplied that source, kept in the singleton registry; without it
 * those reads give nothing.
 */
#include "delivery/KTResourceCommon.h"

#include <array>

#include "common/SingletonRegistry.h"
#include "delivery/ABLogger.h"
#include "delivery/AssetBundleResources.h"
#include "delivery/AssetBundleResourcesBuiltIn.h"
#include "delivery/DeliveryHost.h"
#include "delivery/HogeUtil.h"
#include "delivery/ResourceData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Node.h"
#include "platform/ui/Templates.h"

namespace Lark {

namespace {
struct BuiltinSlot {
  std::shared_ptr<plat::res::ResourceSource> source;
};
std::shared_ptr<plat::res::ResourceSource>& Builtin() {
  return SingletonRegistry::Get().Slot<BuiltinSlot>().source;
}

std::optional<plat::res::Bytes> FromBuiltin(const std::string& path, plat::res::AssetType type) {
  auto source = Builtin();
  return source ? source->Read(path, type) : std::nullopt;
}
}  // namespace

bool KTResourceCommon::IsForcedBuiltIn(const std::string& path) {
  // Compared as whole paths: CharacterPath + "1_ren_1" is forced, CharacterPath + "1_ren_3" is
  // not. The size has to follow the list, as fewer than 16 entries would still compile and leave
  // empty strings that match an empty path.
  static const std::array<std::string, 16> forced = [] {
    const std::string c = ResourceData::Prefab::CharacterPath;
    return std::array<std::string, 16>{"larkStory/Sound/BGM/story_01",
                                       "larkStory/Texture/BG/bg_story_01",
                                       c + "1_ren_1",
                                       c + "1_ren_2",
                                       c + "2_sho_1",
                                       c + "2_sho_2",
                                       c + "3_tai_1",
                                       c + "3_tai_2",
                                       c + "4_yuu_1",
                                       c + "4_yuu_2",
                                       c + "5_mei_1",
                                       c + "5_mei_2",
                                       c + "6_aki_1",
                                       c + "6_aki_2",
                                       c + "7_hana",
                                       c + "8_goro"};
  }();
  for (const auto& f : forced) {
    if (f == path) return true;
  }
  return false;
}

std::optional<plat::res::Bytes> KTResourceCommon::Load(const std::string& path,
                                                       plat::res::AssetType type,
                                                       AssetLoadType load_type) {
  // Paths come from master data too; one that could leave the resource roots is refused.
  if (!plat::res::IsSafeRelativePath(path)) {
    ABLogger::LogError("invalid resource path: " + path);
    return std::nullopt;
  }
  // Overrides the caller's choice, so a forced path is looked up in the encrypted built-in set
  // even when DL was asked for.
  if (IsForcedBuiltIn(path)) load_type = AssetLoadType::BuiltInEncrypt;
  auto& host = DeliveryHost::I();
  bool bundle_mode = host.IsAssetBundleMode && host.IsAssetBundleMode();
  std::optional<plat::res::Bytes> result;
  if (load_type == AssetLoadType::DL && bundle_mode) {
    result = AssetBundleResources::I().Load(path, type);
  } else if (load_type == AssetLoadType::BuiltInEncrypt) {
    result = AssetBundleResourcesBuiltIn::I().Load(path, type);
  } else {
    // Reached for Builtin, and for DL while bundle mode is off or its hook is unset.
    result = FromBuiltin(path, type);
  }
  // Covers a bundle set that lacks the path or has no manifest yet.
  if (!result) result = FromBuiltin(path, type);
  return result;
}

plat::Result<plat::ui::Node*> KTResourceCommon::InstantiatePrefab(const std::string& path,
                                                                  AssetLoadType load_type,
                                                                  plat::ui::Node& parent) {
  auto bytes = LoadPrefab(path, load_type);
  if (!bytes) return plat::Fail("view '" + path + "' not found");
  auto built = plat::ui::Templates::BuildFromJson(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
  if (!built) return plat::Fail(built.error());
  // The built node is moved into the parent, so the returned pointer does not own it.
  return &parent.AddChild(std::move(built.value()));
}

std::optional<plat::res::Bytes> KTResourceCommon::LoadStoryBg(const std::string& file_name,
                                                              AssetLoadType) {
  // The caller's load type is ignored: "bg_story_01" asks for the encrypted built-in set, any
  // other name for DL.
  AssetLoadType t = file_name == "bg_story_01" ? AssetLoadType::BuiltInEncrypt : AssetLoadType::DL;
  return Load(ResourceData::Image::StoryBg + file_name, plat::res::AssetType::Image, t);
}

plat::Async<std::optional<plat::res::Bytes>> KTResourceCommon::LoadAsyncFromBuiltin(
    const std::string& path, plat::res::AssetType type) {
  // Taken on the calling thread, so the worker keeps this source alive and uses it even if
  // SetBuiltinSource replaces it meanwhile.
  auto source = Builtin();
  auto* engine = plat::Engine::Current();
  if (!engine) {
    plat::log::Error("'" + path + "' cannot be read without an engine to run on");
    return plat::Async<std::optional<plat::res::Bytes>>::Done(std::nullopt);
  }
  return engine->Workers().Run([source, path, type]() -> std::optional<plat::res::Bytes> {
    // The path check is repeated here because this read does not pass through Load.
    if (!source || !plat::res::IsSafeRelativePath(path)) return std::nullopt;
    return source->Read(path, type);
  });
}

void KTResourceCommon::SetBuiltinSource(std::shared_ptr<plat::res::ResourceSource> source) {
  Builtin() = std::move(source);
}

void KTResourceCommon::InstallAsEngineLoader() {
  plat::res::SetLoader([](std::string_view path, plat::res::AssetType type) {
    std::string p(path);
    auto& host = DeliveryHost::I();
    std::optional<plat::res::Bytes> loaded;
    // Bundles already open are asked first, the downloaded set before the built-in one, and
    // neither lookup opens a file.
    if (host.IsAssetBundleMode && host.IsAssetBundleMode())
      loaded = AssetBundleResources::I().ReadLoaded(p, type);
    if (!loaded) loaded = AssetBundleResourcesBuiltIn::I().ReadLoaded(p, type);
    // Load may open a bundle, and it applies the path check and the forced list that the lookups
    // above do without.
    return loaded ? loaded : Load(p, type, AssetLoadType::DL);
  });
}

}  // namespace Lark
