/*
 * Registers GET handlers for two prepared archives and for a JSON clock, and sends each successful
 * answer through the shared faults so that a test can spoil it. The archives are read from disk at
 * each request, so a repacked file is served without a restart. The clock's time goes through
 * SealServerTime first, while its maintenance flag stays plain.
 */
#include "tools/devserver/MasterRoutes.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/master/ServerTimeData.h"
#include "lark/PackKeys.h"
#include "platform/res/ResourceSource.h"
#include "tools/devserver/DevServer.h"

namespace Lark::devserver {

namespace fs = std::filesystem;

namespace {

class MasterModule final : public Module {
 public:
  void Register(httplib::Server& http, ServerContext& context) override {
    // Handlers run after Register has returned, so they copy this pointer; the context must
    // outlive the server.
    ServerContext* ctx = &context;
    // Only these two names are served: nothing of the request reaches the file system.
    for (const char* name : {"version.json.encrypted.zip", "game.json.encrypted.zip"}) {
      const std::string file = ctx->master_dir + "/" + name;
      http.Get(std::string("/master/prd/") + name,
               [ctx, file](const httplib::Request& req, httplib::Response& res) {
                 auto bytes = plat::res::ReadFile(file);
                 if (!bytes) {
                   res.status = 404;
                   return;
                 }
                 ctx->faults->Respond(req, res, std::string(bytes->begin(), bytes->end()),
                                      "application/zip");
               });
    }
    http.Get("/api/ast", [ctx](const httplib::Request& req, httplib::Response& res) {
      const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
      std::error_code ec;
      // Looked up at each request, so creating or deleting the file takes effect at once. With no
      // state folder the test is skipped, as the bare name would be sought in the working
      // directory.
      const bool maintenance =
          !ctx->state_dir.empty() && fs::exists(fs::path(ctx->state_dir) / "maintenance", ec);
      nlohmann::json j = {{"st", SealServerTime(now)}, {"mn", maintenance}};
      ctx->faults->Respond(req, res, j.dump(), "application/json");
    });
  }
};

}  // namespace

std::unique_ptr<Module> MakeMasterModule() {
  return std::make_unique<MasterModule>();
}

// Encrypts the decimal text of the seconds with AES-CBC and encodes the result as Base64. A key or
// IV that does not parse, or a failed encryption, gives empty text.
std::string SealServerTime(long long unix_seconds) {
  auto key = Lark::HexBytes(Lark::pack_keys::kServerTimeKey);
  auto iv = Lark::HexBytes(Lark::pack_keys::kServerTimeIv);
  if (!key || !iv) return {};
  auto c = Lark::AesCbcEncrypt(std::to_string(unix_seconds), *key, *iv);
  return c ? Lark::Base64Encode(*c) : std::string();
}

}  // namespace Lark::devserver
