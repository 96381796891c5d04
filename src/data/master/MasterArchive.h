// The master-data archive: a zip whose first entry is UTF-8 JSON in which every UTF-16 code unit
// has been combined by exclusive-or with one 8-bit value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace Lark::master {

// Far above any real master file; a larger entry is refused before it is unpacked.
inline constexpr size_t kMaxEntryBytes = size_t{256} << 20;

// The first entry of a zip held in memory, unpacked; empty when the archive has no entry.
plat::Result<std::string> FirstEntry(const std::vector<uint8_t>& zip,
                                     size_t max_bytes = kMaxEntryBytes);

// XOR of every UTF-16 code unit with `key`, on UTF-8 text in and out. Its own inverse.
plat::Result<std::string> ScrambleUtf16(std::string_view utf8, uint8_t key);

// Builds a one-entry archive (the packer and tests).
plat::Result<std::vector<uint8_t>> ZipOneEntry(const std::string& entry_name,
                                               std::string_view content);

}  // namespace Lark::master
