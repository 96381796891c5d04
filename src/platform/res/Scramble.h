// The light scrambling of bundle files and manifests: the first 49 bytes are XORed with one key
// byte taken from the key and the file length. Applying it twice gives the input back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::res {

inline constexpr size_t kScrambledPrefix = 49;

uint8_t ScrambleKeyByte(int32_t key, size_t length);
std::vector<uint8_t> Scramble(const std::vector<uint8_t>& source, int32_t key);
// In place, for callers that own the buffer.
void ScrambleInPlace(std::vector<uint8_t>& data, int32_t key);

}  // namespace plat::res
