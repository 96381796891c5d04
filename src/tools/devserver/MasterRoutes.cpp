#include "tools/devserver/MasterRoutes.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "data/master/ServerTimeData.h"
#include "lark/PackKeys.h"

namespace lark::devserver {

namespace fs = std::filesystem;

namespace {

struct Fault {
  double delay = 0;
  int status = 0;
  std::string body;  // "", "truncate", "empty", "reset"
};

Fault FaultFor(const MasterRouteOptions& o, const std::string& path) {
  Fault f;
  if (o.state_dir.empty()) return f;
  std::ifstream in(fs::path(o.state_dir) / "faults.json");
  if (!in) return f;
  std::stringstream ss;
  ss << in.rdbuf();
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains(path) || !j[path].is_object()) return f;
  const auto& e = j[path];
  f.delay = e.value("delay", 0.0);
  f.status = e.value("status", 0);
  f.body = e.value("body", std::string());
  return f;
}

void Apply(const Fault& f, httplib::Response& res, std::string body, const char* type) {
  if (f.delay > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(f.delay * 1000)));
  if (f.body == "reset") {
    // Announces the whole body, then drops the connection before any of it.
    res.set_content_provider(body.size() + 1, type,
                             [](size_t, size_t, httplib::DataSink&) { return false; });
    return;
  }
  if (f.body == "empty") body.clear();
  if (f.body == "truncate") body.resize(body.size() / 2);
  res.status = f.status ? f.status : 200;
  res.set_content(std::move(body), type);
}

bool Maintenance(const MasterRouteOptions& o) {
  std::error_code ec;
  return o.maintenance ||
         (!o.state_dir.empty() && fs::exists(fs::path(o.state_dir) / "maintenance", ec));
}

}  // namespace

std::string SealServerTime(long long unix_seconds) {
  auto key = Lark::HexBytes(lark::pack_keys::kServerTimeKey);
  auto iv = Lark::HexBytes(lark::pack_keys::kServerTimeIv);
  if (!key || !iv) return {};
  auto c = Lark::AesCbcEncrypt(std::to_string(unix_seconds), *key, *iv);
  return c ? Lark::Base64Encode(*c) : std::string();
}

void RegisterMasterRoutes(httplib::Server& server, const MasterRouteOptions& options) {
  // Only the two archive names are served: the name never reaches the file system as given.
  for (const char* name : {"version.json.encrypted.zip", "game.json.encrypted.zip"}) {
    const std::string path = std::string("/master/prd/") + name;
    const fs::path file = fs::path(options.content_dir) / "master" / "prd" / name;
    server.Get(path, [options, path, file](const httplib::Request&, httplib::Response& res) {
      std::ifstream in(file, std::ios::binary);
      if (!in) {
        res.status = 404;
        return;
      }
      std::stringstream ss;
      ss << in.rdbuf();
      Apply(FaultFor(options, path), res, ss.str(), "application/zip");
    });
  }
  server.Get("/api/ast", [options](const httplib::Request&, httplib::Response& res) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    nlohmann::json j = {{"st", SealServerTime(now)}, {"mn", Maintenance(options)}};
    Apply(FaultFor(options, "/api/ast"), res, j.dump(), "application/json");
  });
}

}  // namespace lark::devserver
