/*
 * Caches the bundle key in the singleton registry and descrambles bytes with it; zero marks the
 * key as not yet read.
 */
#include "delivery/HogeUtil.h"

#include "common/SingletonRegistry.h"
#include "lark/BuildSettings.h"
#include "platform/res/Scramble.h"

namespace Lark {

namespace {
struct KeyState {
  std::function<int32_t()> source;
  int32_t key = 0;
};
KeyState& State() {
  return SingletonRegistry::Get().Slot<KeyState>();
}
}  // namespace

void HogeUtil::SetKeySource(std::function<int32_t()> source) {
  State().source = std::move(source);
  // Clearing the key makes the next use ask the new source.
  State().key = 0;
}

int32_t HogeUtil::HogeInt() {
  auto& s = State();
  if (s.key == 0) s.key = s.source ? s.source() : Lark::build::kAbCryptKey;
  return s.key;
}

std::vector<uint8_t> HogeUtil::DeHoge(const std::vector<uint8_t>& source) {
  return plat::res::Scramble(source, HogeInt());
}

}  // namespace Lark
