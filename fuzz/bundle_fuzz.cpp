// Content bundles and the manifest asset of a bundle set, as downloaded (after descrambling):
// every asset read, every dependency list walked. The container's CRC refuses nearly every
// mutation, so each input is tried a second time with its CRC made right.
#include <cstring>

#include "FuzzSupport.h"
#include "platform/res/Bundle.h"

namespace {

void Walk(const plat::res::Bytes& bytes) {
  auto bundle = plat::res::Bundle::FromMemory(bytes);
  if (!bundle) return;
  for (const auto& e : (*bundle)->Entries()) (void)(*bundle)->Read(e.name, e.type);
  (void)(*bundle)->ReadAll(plat::res::AssetType::Any);
  if (auto m = (*bundle)->Manifest()) {
    for (const auto& name : m->AllBundles()) (void)m->AllDependencies(name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Lark::fuzz::Quiet();
    return true;
  }();
  (void)once;
  plat::res::Bytes bytes = Lark::fuzz::Bytes(data, size);
  Walk(bytes);
  // Header: "LKBN", version, count, CRC of what follows.
  constexpr size_t kHeader = 16;
  if (bytes.size() >= kHeader) {
    uint32_t crc = plat::res::Crc32(bytes.data() + kHeader, bytes.size() - kHeader);
    for (int i = 0; i < 4; ++i) bytes[12 + i] = static_cast<uint8_t>(crc >> (8 * i));
    Walk(bytes);
  }
  if (auto m = plat::res::BundleManifest::Parse(Lark::fuzz::Bytes(data, size))) {
    for (const auto& name : m->AllBundles()) (void)m->AllDependencies(name);
  }
  return 0;
}
