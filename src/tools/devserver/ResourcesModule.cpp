// Serves the resource versions packed by lark-pack from
// <content>/resources/prd/<version>/<platform>/<file>.
#include <httplib.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/res/ResourceSource.h"
#include "tools/devserver/DevServer.h"

namespace Lark::devserver {

namespace {

// Read straight into the text the response sends: a byte buffer copied into a text cost the
// server as much as the read.
std::optional<std::string> ReadBody(const std::string& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!f) return std::nullopt;
  std::string data;
  if (std::fseek(f.get(), 0, SEEK_END) == 0) {
    long size = std::ftell(f.get());
    if (size > 0) data.reserve(static_cast<size_t>(size));
    std::rewind(f.get());
  }
  char chunk[65536];
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof chunk, f.get());
    data.append(chunk, n);
    if (n < sizeof chunk) break;
  }
  // A folder opens but cannot be read.
  if (std::ferror(f.get())) return std::nullopt;
  return data;
}

class ResourcesModule final : public Module {
 public:
  void Register(httplib::Server& http, ServerContext& context) override {
    ServerContext* ctx = &context;
    http.Get(R"(/resources/prd/([^/]+)/([^/]+)/(.+))",
             [ctx](const httplib::Request& req, httplib::Response& res) {
               std::string rel =
                   req.matches[1].str() + "/" + req.matches[2].str() + "/" + req.matches[3].str();
               // The request names a file under the content folder and nothing else.
               if (!plat::res::IsSafeRelativePath(rel)) {
                 res.status = 400;
                 return;
               }
               auto body = ReadBody(ctx->content_dir + "/resources/prd/" + rel);
               if (!body) {
                 res.status = 404;
                 return;
               }
               ctx->faults->Respond(req, res, std::move(*body), "application/octet-stream");
             });
  }
};

}  // namespace

std::unique_ptr<Module> MakeResourcesModule() {
  return std::make_unique<ResourcesModule>();
}

}  // namespace Lark::devserver
