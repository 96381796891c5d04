/*
 * Runs bundle bytes through Scramble with the key HogeInt holds at the call.
 */
#include "delivery/agent/Hoge.h"

#include "platform/res/Scramble.h"

namespace halcyon::AssetBundleAgent {

int32_t Hoge::HogeInt = 0;

std::vector<uint8_t> Hoge::DeHoge(const std::vector<uint8_t>& source) {
  return plat::res::Scramble(source, HogeInt);
}

}  // namespace halcyon::AssetBundleAgent
