// What the fuzz targets share: a quiet log, a scratch folder of the process, the build keys the
// game reads from its packaged data file, and the input as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Lark::fuzz {

// Millions of inputs: the log would cost more than the parse.
void Quiet();
// A fresh folder for this process, removed when it exits.
const std::string& ScratchDir();

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
inline std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) {
  return {data, data + size};
}

// The build's keys, as the packaged data file carries them.
int32_t BundleKey();
uint8_t MasterScramble();
std::string ServerTimeKey();
std::string ServerTimeIv();
std::string UserIdPassword();
std::string DataFilePassword();

}  // namespace Lark::fuzz
