// Content bundles: one file holding named, typed assets, and optionally the manifest asset that
// lists a bundle set and what each bundle depends on.
//
// Layout (little-endian):
//   "LKBN"  u32 format version  u32 asset count  u32 CRC-32 of everything after this field
//   per asset: u16 name length, name (UTF-8), u8 type, u64 offset, u64 size
//   the asset data; offsets count from the start of the data
// A bundle is checked whole when it is opened, so a truncated or damaged file is refused before
// any asset is handed out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/res/ResourceSource.h"

namespace plat::res {

// Which bundles a set holds and what each needs loaded first.
class BundleManifest {
 public:
  void Add(std::string bundle, std::vector<std::string> dependencies);
  bool Contains(std::string_view bundle) const;
  std::vector<std::string> AllBundles() const;
  const std::vector<std::string>& DirectDependencies(std::string_view bundle) const;
  // Direct and indirect dependencies, each once, every one after those it depends on.
  // A cycle is cut where it closes.
  std::vector<std::string> AllDependencies(std::string_view bundle) const;

  Bytes Serialize() const;
  static Result<BundleManifest> Parse(const Bytes& data);

 private:
  static Result<BundleManifest> ParseChecked(const Bytes& data);
  std::map<std::string, std::vector<std::string>, std::less<>> deps_;
};

class Bundle {
 public:
  // The manifest asset's fixed name.
  static constexpr std::string_view kManifestAssetName = "assetbundlemanifest";

  static Result<std::shared_ptr<Bundle>> FromMemory(Bytes data);
  static Result<std::shared_ptr<Bundle>> FromFile(const std::string& path);

  struct Entry {
    std::string name;
    AssetType type;
    bool manifest;
    uint64_t offset;
    uint64_t size;
  };

  const std::vector<Entry>& Entries() const { return entries_; }
  bool Contains(std::string_view name, AssetType type = AssetType::Any) const;
  // The asset's bytes; AssetType::Any matches any type. Names compare exactly.
  std::optional<Bytes> Read(std::string_view name, AssetType type = AssetType::Any) const;
  // Every asset of one type (AssetType::Any: all but the manifest), in file order.
  std::vector<std::pair<std::string, Bytes>> ReadAll(AssetType type) const;
  // The manifest asset, when the bundle carries one.
  std::optional<BundleManifest> Manifest() const;

 private:
  Bundle() = default;
  const Entry* Find(std::string_view name, AssetType type) const;
  Bytes data_;
  size_t data_start_ = 0;
  std::vector<Entry> entries_;
};

class BundleWriter {
 public:
  // Fails on a duplicate name of the same type or an oversized name.
  Result<void> Add(std::string name, AssetType type, Bytes data);
  void SetManifest(const BundleManifest& manifest);
  Bytes Finish() const;

 private:
  struct Item {
    std::string name;
    uint8_t type;
    Bytes data;
  };
  std::vector<Item> items_;
};

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace plat::res
