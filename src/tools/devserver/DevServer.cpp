/*
 * Runs an HTTP server on the loopback address in a thread of its own. The constructor fills the
 * context that the modules share, AddModule lets each one register its routes, and Start checks
 * the release, binds the port and begins to serve. Stop, which the destructor also calls, ends
 * stalled responses and joins the thread.
 */
#include "tools/devserver/DevServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "tools/devserver/MasterRoutes.h"

namespace Lark::devserver {

DevServer::DevServer(Options options)
    : options_(std::move(options)), http_(std::make_unique<httplib::Server>()) {
  context_.content_dir = options_.content_dir;
  context_.state_dir = options_.state_dir;
  context_.master_dir = options_.release.empty()
                            ? options_.content_dir + "/master/prd"
                            : options_.content_dir + "/master/releases/" + options_.release;
  context_.faults = &faults_;
  // Ten parallel downloads and a few API calls must never queue behind each other.
  http_->new_task_queue = [] { return new httplib::ThreadPool(24); };
}

DevServer::~DevServer() {
  Stop();
}

void DevServer::AddStandardModules() {
  AddModule(MakeResourcesModule());
  AddModule(MakeMasterModule());
  AddModule(MakeMigrationModule(options_.storage_info));
}

void DevServer::AddModule(std::unique_ptr<Module> module) {
  // The module gets the context by reference and is then kept in modules_, so both remain
  // available to its routes while this object lives.
  module->Register(*http_, context_);
  modules_.push_back(std::move(module));
}

plat::Result<int> DevServer::Start() {
  if (thread_.joinable()) return port_;
  if (!options_.release.empty()) {
    std::error_code ec;
    // The release must be a single folder name, so "a/b" is refused. Checking before the bind
    // means that a wrong name never opens a port.
    if (!plat::res::IsSafeRelativePath(options_.release) ||
        options_.release.find('/') != std::string::npos ||
        !std::filesystem::is_directory(context_.master_dir, ec))
      return plat::Fail("no release " + options_.release + " in " + options_.content_dir +
                        "/master/releases");
  }
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port("127.0.0.1");
  } else {
    // bind_to_port only answers yes or no; -1 brings its failure into the same check as that of
    // bind_to_any_port.
    port_ = http_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) return plat::Fail("cannot bind 127.0.0.1:" + std::to_string(options_.port));
  if (options_.log_requests) {
    // What a client asked for and got: how a test sees which files were fetched, and which
    // only in part.
    http_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
      std::string line = req.method + " " + req.path;
      if (req.has_header("Range")) line += " Range: " + req.get_header_value("Range");
      plat::log::Info(line + " -> " + std::to_string(res.status));
    });
  }
  // The port is already bound, so port_ is final before the thread starts. The thread uses a plain
  // pointer to the server, which is why Stop must join it before http_ goes away.
  thread_ = std::thread([h = http_.get()] { h->listen_after_bind(); });
  // stop() is ignored until the accept loop runs.
  for (int i = 0; i < 2000 && !http_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!http_->is_running()) return plat::Fail("the server did not start");
  plat::log::Info("lark-devserver listening on " + BaseUrl());
  return port_;
}

void DevServer::Stop() {
  if (!thread_.joinable()) return;
  // Must come before the join: a stalled response keeps a worker busy until it is released, and
  // the listening thread waits for its workers before it ends.
  faults_.ReleaseStalls();
  http_->stop();
  thread_.join();
}

std::string DevServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

}  // namespace Lark::devserver
