/*
 * Runs the storage peer under node as a child process and learns from it how to connect. Start
 * checks the installation, spawns the script and polls for the info file, whose JSON then fills
 * the endpoint, region, bucket and credentials. ObjectPath and SetFaults work on the peer's data
 * directory through the file system, not by requests.
 */
#include "support/S3Peer.h"

#include "lark/BuildSettings.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support/Processes.h"

namespace Lark::test {

namespace fs = std::filesystem;

S3Peer::S3Peer() : info_file_(dir_ / "info.json") {}

S3Peer::~S3Peer() {
  Stop();
}

plat::Result<void> S3Peer::Start() {
  if (pid_ > 0) return {};
  const std::string script = LARK_S3PEER_SCRIPT;
  const std::string modules = LARK_NODE_MODULES;
  // Checked before spawning, so a missing module is reported at once with its remedy.
  if (!fs::exists(modules + "/s3rver/package.json"))
    return plat::Fail("S3 peer: s3rver is not installed under " + modules +
                      "; run scripts/setup, which installs it");
  const std::string log = dir_ / "peer.log";
  SpawnOptions o;
  o.log = log;
  o.search_path = true;
  pid_ = Spawn({"node", script, "--modules", modules, "--dir", dir_ / "data", "--info-file",
                info_file_, "--parent-pid", std::to_string(getpid()), "--bucket",
                Lark::build::kStorageBucket, "--region", Lark::build::kStorageRegion},
               o);
  if (pid_ <= 0)
    return plat::Fail("S3 peer: cannot run node; run scripts/setup, which installs it");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(info_file_)) {
    int status = 0;
    // Notices an early exit without waiting out the 30 s. The call has reaped the process, so
    // `pid_` is cleared to keep Stop() from signalling it.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return plat::Fail("S3 peer: node ended before it was ready:\n" + ReadText(log));
    }
    if (std::chrono::steady_clock::now() > until) {
      // Stopped before the log is read, so the message holds all that the peer wrote.
      Stop();
      return plat::Fail("S3 peer: not ready after 30 s:\n" + ReadText(log));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  auto info = nlohmann::json::parse(ReadText(info_file_), nullptr, false);
  // Parsing is told not to throw, so bad JSON shows up as a discarded value.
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
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  WaitFor(pid_, 2);  // then killed
  pid_ = -1;
}

// `bucket_` comes from the info file, so the path is right only after a successful Start().
std::string S3Peer::ObjectPath(const std::string& key) const {
  // s3rver's file store: <dir>/<bucket>/<key>._S3rver_object
  return dir_.Path() + "/data/objects/" + bucket_ + "/" + key + "._S3rver_object";
}

void S3Peer::SetFaults(const std::string& json) const {
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // call returns.
  std::ofstream(dir_ / "data/faults.json") << json;
}

}  // namespace Lark::test
