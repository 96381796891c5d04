// The real executables, run as a player or a developer would: a process with its output in a
// log file, waited for with a deadline, and lark-devserver over the build's content.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace Lark::test {

struct SpawnOptions {
  std::string log;                         // standard output and error go here
  std::string cwd;                         // empty: this process's
  std::map<std::string, std::string> env;  // set on top of this process's environment
  std::vector<std::string> unset_env;      // removed from it
  bool search_path = false;                // args[0] is looked for in PATH (e.g. "node")
};

// Starts `args[0]` with the arguments; -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args, const SpawnOptions& options);
pid_t Spawn(const std::vector<std::string>& args, const std::string& log);
// Waits for the process with a deadline; its exit code, or -1 when it had to be stopped.
int WaitFor(pid_t pid, double seconds);
std::string ReadText(const std::string& file);
// The build's executables: LARK_TEST_BINARY_DIR/src/NAME.
std::string Executable(const std::string& name);

// lark-devserver over the build's content on an ephemeral loopback port, its state and log in
// `dir`, with `extra` arguments (faults); `port` stays empty when it did not start.
class DevServerProcess {
 public:
  explicit DevServerProcess(const std::string& dir, const std::vector<std::string>& extra = {});
  ~DevServerProcess();
  DevServerProcess(const DevServerProcess&) = delete;
  DevServerProcess& operator=(const DevServerProcess&) = delete;
  void Stop();
  // SIGKILL: a backend that dies where it stands, its connections dropped.
  void Kill();
  const std::string& Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + port_ + "/"; }

 private:
  pid_t pid_ = -1;
  std::string port_;
};

}  // namespace Lark::test
