// The local backend's master CDN ("/master/prd/{version,game}.json.encrypted.zip", from
// <content>/master/prd/ or the release's folder) and time server ("/api/ast": "st" sealed with the
// build's server-time key and IV, "mn" true while the file <state>/maintenance exists). Faults
// apply per path.
#pragma once

#include <memory>
#include <string>

namespace Lark::devserver {

class Module;

std::unique_ptr<Module> MakeMasterModule();

// The "st" member for a Unix time, as the game's key and IV decrypt it.
std::string SealServerTime(long long unix_seconds);

}  // namespace Lark::devserver
