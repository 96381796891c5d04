// A cpp-httplib server on an ephemeral 127.0.0.1 port, run on its own thread for one test.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace Lark::test {

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Register routes before Start.
  httplib::Server& Http();
  // Binds a free port and starts serving; returns false when it could not bind.
  bool Start();
  void Stop();
  int Port() const { return port_; }
  std::string Url(const std::string& path) const;

 private:
  std::unique_ptr<httplib::Server> server_;
  struct Runner;
  std::unique_ptr<Runner> runner_;
  int port_ = 0;
};

// Runs engine frames until `done` holds or `seconds` of real time passed (a watchdog, so a
// broken test fails instead of hanging, generous for a loaded machine under the sanitizers).
// Returns done().
bool PumpUntil(const std::function<bool()>& done, double seconds = 60);

}  // namespace Lark::test
