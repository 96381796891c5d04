#include "support/S3Peer.h"

#include "lark/BuildSettings.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace Lark::test {

namespace fs = std::filesystem;

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

S3Peer::S3Peer() {
  std::string tmpl = (fs::temp_directory_path() / "lark-s3peer-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) dir_ = buf.data();
  info_file_ = dir_ + "/info.json";
}

S3Peer::~S3Peer() {
  Stop();
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

plat::Result<void> S3Peer::Start() {
  if (pid_) return {};
  if (dir_.empty()) return plat::Fail("S3 peer: no temporary directory");
  const std::string script = LARK_S3PEER_SCRIPT;
  const std::string modules = LARK_NODE_MODULES;
  if (!fs::exists(modules + "/s3rver/package.json"))
    return plat::Fail("S3 peer: s3rver is not installed under " + modules +
                      "; run scripts/setup, which installs it");
  const std::string log = dir_ + "/peer.log";
  const std::string parent = std::to_string(getpid());
  std::vector<std::string> args = {"node",         script,
                                   "--modules",    modules,
                                   "--dir",        dir_ + "/data",
                                   "--info-file",  info_file_,
                                   "--parent-pid", parent,
                                   "--bucket",     lark::build::kStorageBucket,
                                   "--region",     lark::build::kStorageRegion};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "node", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    return plat::Fail("S3 peer: cannot run node (" + std::string(strerror(rc)) +
                      "); run scripts/setup, which installs it");
  pid_ = pid;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(info_file_)) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      return plat::Fail("S3 peer: node ended before it was ready:\n" + ReadFile(log));
    }
    if (std::chrono::steady_clock::now() > until) {
      Stop();
      return plat::Fail("S3 peer: not ready after 30 s:\n" + ReadFile(log));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  auto info = nlohmann::json::parse(ReadFile(info_file_), nullptr, false);
  if (info.is_discarded()) return plat::Fail("S3 peer: unreadable " + info_file_);
  endpoint_ = info.value("endpoint", "");
  region_ = info.value("region", "");
  bucket_ = info.value("bucket", "");
  creds_.access_key = info.value("accessKeyId", "");
  creds_.secret_key = info.value("secretAccessKey", "");
  creds_.session_token = info.value("sessionToken", "");
  return {};
}

void S3Peer::Stop() {
  if (!pid_) return;
  kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = 0;
}

std::string S3Peer::ObjectPath(const std::string& key) const {
  // s3rver's file store: <dir>/<bucket>/<key>._S3rver_object
  return dir_ + "/data/objects/" + bucket_ + "/" + key + "._S3rver_object";
}

void S3Peer::SetFaults(const std::string& json) const {
  std::ofstream(dir_ + "/data/faults.json") << json;
}

}  // namespace Lark::test
