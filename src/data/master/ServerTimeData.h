// The time server's answer: {"st": Base64 of AES-256-CBC (PKCS#7) cipher text of the decimal
// Unix time, "mn": maintenance flag}.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace Lark {

struct ServerTime {
  int64_t seconds = 0;
  bool maintenance = false;
};

// Fails on anything that does not give a positive time: bad JSON, a missing or undecryptable
// "st", text that is not a number, zero or less.
plat::Result<ServerTime> ParseServerTimeData(std::string_view body, std::string_view key_hex,
                                             std::string_view iv_hex);

// Hex digits to bytes; fails on odd length or a non-hex digit.
plat::Result<std::vector<uint8_t>> HexBytes(std::string_view hex);
plat::Result<std::vector<uint8_t>> Base64Decode(std::string_view text);
std::string Base64Encode(const std::vector<uint8_t>& bytes);

// AES-256-CBC with PKCS#7 padding (the time server encrypts with the same key and IV).
plat::Result<std::vector<uint8_t>> AesCbcEncrypt(std::string_view plain,
                                                 const std::vector<uint8_t>& key,
                                                 const std::vector<uint8_t>& iv);
plat::Result<std::string> AesCbcDecrypt(const std::vector<uint8_t>& cipher,
                                        const std::vector<uint8_t>& key,
                                        const std::vector<uint8_t>& iv);

}  // namespace Lark
