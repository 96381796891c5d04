// Serves the resource versions packed by lark-pack from
// <content>/resources/prd/<version>/<platform>/<file>.
#include <httplib.h>

#include "platform/res/ResourceSource.h"
#include "tools/devserver/DevServer.h"

namespace lark::devserver {

namespace {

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
               auto bytes = plat::res::ReadFile(ctx->content_dir + "/resources/prd/" + rel);
               if (!bytes) {
                 res.status = 404;
                 return;
               }
               ctx->faults->Respond(req, res, std::string(bytes->begin(), bytes->end()),
                                    "application/octet-stream");
             });
  }
};

}  // namespace

std::unique_ptr<Module> MakeResourcesModule() {
  return std::make_unique<ResourcesModule>();
}

}  // namespace lark::devserver
