// The local backend: one loopback HTTP server whose routes come from modules (the content
// server now; the master CDN, the time server and the migration API each add their own), with
// fault injection shared by all of them.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Result.h"
#include "tools/devserver/Faults.h"

namespace httplib {
class Server;
}

namespace Lark::devserver {

struct ServerContext {
  std::string content_dir;  // read-only content (resource versions, masters)
  std::string state_dir;    // what the server writes
  // The master data served: <content>/master/prd, or a later release's
  // <content>/master/releases/<release>.
  std::string master_dir;
  Faults* faults = nullptr;
};

class Module {
 public:
  virtual ~Module() = default;
  virtual void Register(httplib::Server& http, ServerContext& context) = 0;
};

class DevServer {
 public:
  struct Options {
    std::string content_dir;
    std::string state_dir;
    int port = 0;                   // 0 = any free port
    std::string storage_info = {};  // the S3 peer's info file, for the identity endpoint
    std::string release = {};       // a later release of the master data; empty: the first
    bool log_requests = false;      // a log line per answered request
  };

  explicit DevServer(Options options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Adds the modules every backend has.
  void AddStandardModules();
  void AddModule(std::unique_ptr<Module> module);
  // Binds 127.0.0.1 and serves on a thread; returns the port. Fails for a release the content
  // does not have.
  plat::Result<int> Start();
  void Stop();
  int Port() const { return port_; }
  std::string BaseUrl() const;
  Faults& faults() { return faults_; }

 private:
  Options options_;
  Faults faults_;
  ServerContext context_;
  std::unique_ptr<httplib::Server> http_;
  std::vector<std::unique_ptr<Module>> modules_;
  std::thread thread_;
  int port_ = 0;
};

// The content server: resource versions under "/resources/prd/<version>/<platform>/<file>".
std::unique_ptr<Module> MakeResourcesModule();
// The migration API ("/api/v2/appData…", pairs kept in <state>/migration.json) and the identity
// endpoint ("/api/v1/identity/credentials", the S3 peer's credentials from its info file).
std::unique_ptr<Module> MakeMigrationModule(std::string storage_info_file);

}  // namespace Lark::devserver
