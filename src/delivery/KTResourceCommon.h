// Every view template, image, sound and text of the game is loaded here by resource path and
// load type: downloaded bundles, built-in bundles, then the built-in resources as the fallback.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "delivery/AssetLoadType.h"
#include "platform/core/Result.h"
#include "platform/core/WorkerPool.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Forward.h"

namespace Lark {

struct KTResourceCommon {
  using Bytes = plat::res::Bytes;

  static std::optional<Bytes> Load(const std::string& path, plat::res::AssetType type,
                                   AssetLoadType load_type);
  static std::optional<Bytes> Load(const std::string& path, AssetLoadType t = AssetLoadType::DL) {
    return Load(path, plat::res::AssetType::Any, t);
  }
  static std::optional<Bytes> LoadTexture(const std::string& path, AssetLoadType t) {
    return Load(path, plat::res::AssetType::Image, t);
  }
  static std::optional<Bytes> LoadTexture2D(const std::string& path, AssetLoadType t) {
    return Load(path, plat::res::AssetType::Image, t);
  }
  static std::optional<Bytes> LoadSprite(const std::string& path, AssetLoadType t) {
    return Load(path, plat::res::AssetType::Image, t);
  }
  static std::optional<Bytes> LoadPrefab(const std::string& path, AssetLoadType t) {
    return Load(path, plat::res::AssetType::Template, t);
  }
  // Materials are small JSON files ({"mainTexture": PATH, "wrap": "repeat"}).
  static std::optional<Bytes> LoadMaterial(const std::string& path, AssetLoadType t) {
    return Load(path, plat::res::AssetType::Text, t);
  }
  static std::optional<Bytes> LoadTextAsset(const std::string& path, AssetLoadType t) {
    return Load(path, plat::res::AssetType::Text, t);
  }
  // Builds the view template at `path` from the given source and adds it under `parent`.
  static plat::Result<plat::ui::Node*> InstantiatePrefab(const std::string& path,
                                                         AssetLoadType load_type,
                                                         plat::ui::Node& parent);
  static std::optional<Bytes> LoadStoryBg(const std::string& file_name, AssetLoadType ignored);
  // Reads a built-in resource on a worker; await it from a routine.
  static plat::Async<std::optional<Bytes>> LoadAsyncFromBuiltin(const std::string& path,
                                                                plat::res::AssetType type);

  // The 16 paths always served from the built-in set.
  static bool IsForcedBuiltIn(const std::string& path);

  // The engine's own resource folder of the package.
  static void SetBuiltinSource(std::shared_ptr<plat::res::ResourceSource> source);
  // Makes the engine's views, pictures and sounds load through here: from a bundle already
  // loaded (what a loaded view names), otherwise as DL.
  static void InstallAsEngineLoader();
};

}  // namespace Lark
