/*
 * Runs an HTTP server on a second thread while the test steps the engine on its own. Routes come
 * first, then Start, and Url needs the port that Start has bound. PumpUntil then drives frames
 * until the reply has been handled.
 */
#include "support/LoopbackServer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/core/Engine.h"

namespace Lark::test {

struct LoopbackServer::Runner {
  std::thread thread;
};

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}
LoopbackServer::~LoopbackServer() {
  Stop();
}

httplib::Server& LoopbackServer::Http() {
  return *server_;
}

bool LoopbackServer::Start() {
  // Binding happens on the calling thread, so the port is known before the server thread starts.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return false;
  runner_ = std::make_unique<Runner>();
  runner_->thread = std::thread([s = server_.get()] { s->listen_after_bind(); });
  // stop() is ignored until the accept loop runs, so wait for it (bounded).
  for (int i = 0; i < 2000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return server_->is_running();
}

void LoopbackServer::Stop() {
  // Makes a second Stop, or one without a successful bind, do nothing; the destructor relies on
  // this.
  if (!runner_) return;
  server_->stop();
  if (runner_->thread.joinable()) runner_->thread.join();
  runner_.reset();
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool PumpUntil(const std::function<bool()>& done, double seconds) {
  auto* engine = plat::Engine::Current();
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the time, so one that already holds succeeds without running a
  // frame.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    if (engine) engine->Step(engine->FrameDuration());
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace Lark::test
