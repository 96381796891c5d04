// Text forms of bytes: standard Base64 (with padding), lower-case hexadecimal and the
// percent-encoding of URIs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat::encoding {

std::string Base64Encode(std::string_view bytes);
// Empty when the text is not padded Base64 of the standard alphabet.
std::optional<std::string> Base64Decode(std::string_view text);
std::string Hex(const uint8_t* bytes, size_t size);
// Percent-encodes every byte but A-Z a-z 0-9 - _ . ~ (and "/" when `keep_slash`), upper-case.
std::string PercentEncode(std::string_view text, bool keep_slash = false);

}  // namespace plat::encoding
