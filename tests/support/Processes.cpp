/*
 * Starts child processes for tests, waits for them against a deadline, and runs the development
 * server as an owned process. Spawn prepares the child's arguments, environment and output;
 * WaitFor reaps the pid it returns, by force once time is up. DevServerProcess builds on both: its
 * constructor spawns the server and polls a file for the port it got, while Stop and Kill signal
 * the pid, reap it and mark it gone.
 */
#include "support/Processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace Lark::test {

namespace fs = std::filesystem;

pid_t Spawn(const std::vector<std::string>& args, const SpawnOptions& o) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The environment: ours, less what is unset, with the overrides.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e, key = kv.substr(0, kv.find('='));
    // An inherited variable that is also overridden is left out here, so the child does not get it
    // twice: with A=1 inherited and A=2 in `o.env`, only A=2 is passed.
    bool drop = o.env.count(key) > 0;
    for (const auto& u : o.unset_env) drop |= u == key;
    if (!drop) env.push_back(kv);
  }
  for (const auto& [k, v] : o.env) env.push_back(k + "=" + v);
  std::vector<char*> envp;
  // Pointers are taken once `env` is complete; a later push_back could move the strings and leave
  // them dangling.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (!o.log.empty()) {
    posix_spawn_file_actions_addopen(&fa, 1, o.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open of 1: standard error then shares that open file and its offset, so the
    // two streams do not overwrite each other.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
  }
  if (!o.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, o.cwd.c_str());
  pid_t pid = -1;
  auto spawn = o.search_path ? posix_spawnp : posix_spawn;
  if (spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  SpawnOptions o;
  o.log = log;
  return Spawn(args, o);
}

int WaitFor(pid_t pid, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    // A child that died from a signal has no exit code and gives -1, just as a timeout does.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

std::string ReadText(const std::string& f) {
  std::ifstream in(f);
  // A file that cannot be opened reads as "", which the wait for the port file relies on.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Executable(const std::string& name) {
  return std::string(LARK_TEST_BINARY_DIR) + "/src/" + name;
}

DevServerProcess::DevServerProcess(const std::string& dir, const std::vector<std::string>& extra) {
  fs::create_directories(dir + "/state");
  const std::string port_file = dir + "/port";
  std::vector<std::string> args = {Executable("lark-devserver"),
                                   "--content",
                                   std::string(LARK_TEST_BINARY_DIR) + "/content",
                                   "--state",
                                   dir + "/state",
                                   "--port",
                                   "0",
                                   "--port-file",
                                   port_file};
  args.insert(args.end(), extra.begin(), extra.end());
  pid_ = Spawn(args, dir + "/devserver.log");
  if (pid_ <= 0) return;
  // Up to 250 rounds of 20 ms, about 5 s. If no port turns up, `pid_` is still set, so the
  // destructor ends the process.
  for (int i = 0; i < 250 && ReadText(port_file).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  port_ = ReadText(port_file);
  while (!port_.empty() && (port_.back() == '\n' || port_.back() == ' ')) port_.pop_back();
}

DevServerProcess::~DevServerProcess() {
  Stop();
}

void DevServerProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  WaitFor(pid_, 10);
  // Makes a second Stop(), or the destructor after one, do nothing rather than signal a pid that
  // is already reaped.
  pid_ = -1;
}

void DevServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  WaitFor(pid_, 10);
  pid_ = -1;
}

}  // namespace Lark::test
