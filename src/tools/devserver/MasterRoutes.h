// The local backend's master CDN ("/master/prd/...") and time server ("/api/ast").
//
// Faults for tests and play-testing come from "<state>/faults.json", read at every request:
//   {"/master/prd/game.json.encrypted.zip": {"delay": 31, "status": 500, "body": "truncate"}}
// "body" may be "truncate" (half the bytes), "empty" or "reset" (the connection is closed).
// Maintenance is on while "<state>/maintenance" exists (or with the start option).
#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace lark::devserver {

struct MasterRouteOptions {
  std::string content_dir;  // holds master/prd/{version,game}.json.encrypted.zip
  std::string state_dir;
  bool maintenance = false;
};

void RegisterMasterRoutes(httplib::Server& server, const MasterRouteOptions& options);

// The "st" member for a Unix time, as the game's key and IV decrypt it.
std::string SealServerTime(long long unix_seconds);

}  // namespace lark::devserver
