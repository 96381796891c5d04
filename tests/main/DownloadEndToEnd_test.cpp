// The content download at the title as the real executables play it (lark --headless against
// lark-devserver): a player past the tutorial confirms the size and watches the progress; the
// backend is killed in the middle of files and started again; the retry goes on from where it
// stopped; and the next release downloads only what changed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlcipher/sqlite3.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/KTAppVersion.h"
#include "data/SecureStoreUtility.h"
#include "delivery/HogeUtil.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/core/Engine.h"
#include "platform/os/Device.h"
#include "platform/res/ResourceSource.h"
#include "support/GameDb.h"
#include "support/Processes.h"
#include "support/SqlProbe.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

nlohmann::json ServedManifest(const std::string& version) {
  auto bytes = plat::res::ReadFile(std::string(LARK_TEST_BINARY_DIR) + "/content/resources/prd/" +
                                   version + "/Android/KTMap");
  if (!bytes) return {};
  const auto plain = HogeUtil::DeHoge(*bytes);
  return nlohmann::json::parse(plain.begin(), plain.end(), nullptr, false);
}

std::string RecordedVersion(const std::string& data_dir) {
  return GameDb(data_dir)
      .Text("SELECT current_resource_version FROM player_info WHERE id = 1")
      .value_or("");
}

// The local manifest is the served one and every file it lists holds those bytes.
void ExpectStoredAsServed(const std::string& data_dir, const nlohmann::json& served) {
  const std::string root = data_dir + "/___data/";
  auto text = plat::res::ReadFile(root + "KTMap");
  ASSERT_TRUE(text);
  EXPECT_EQ(nlohmann::json::parse(text->begin(), text->end(), nullptr, false), served);
  int wrong = 0;
  for (const auto& [path, entry] : served.items()) {
    auto bytes = plat::res::ReadFile(root + path);
    const std::string got =
        bytes ? halcyon::AssetBundleAgent::RuntimeUtil::Md5Hex(bytes->data(), bytes->size()) + "," +
                    std::to_string(bytes->size())
              : "missing";
    if (got != entry.get<std::string>() && ++wrong <= 5) ADD_FAILURE() << path << ": " << got;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_FALSE(fs::exists(root + "___partial")) << "received parts left behind";
}

std::vector<std::string> Lines(const std::string& text, const std::string& containing) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(containing) != std::string::npos) out.push_back(line);
  return out;
}

// What a devserver's request log says about the files of one version: path -> the answers,
// each "STATUS" or "STATUS from N" for a range.
std::map<std::string, std::vector<std::string>> Answers(const std::string& log,
                                                        const std::string& version) {
  const std::string prefix = "GET /resources/prd/" + version + "/Android/";
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& line : Lines(log, prefix)) {
    std::string rest = line.substr(line.find(prefix) + prefix.size());
    const auto arrow = rest.rfind(" -> ");
    std::string status = rest.substr(arrow + 4);
    rest.resize(arrow);
    if (auto range = rest.find(" Range: bytes="); range != std::string::npos) {
      std::string from = rest.substr(range + 14);
      from.resize(from.find('-'));
      status += " from " + from;
      rest.resize(range);
    }
    out[rest].push_back(status);
  }
  return out;
}

struct Game {
  const TempDir& dir;
  // lark over the test's data directory against `backend`, playing `script`; its exit code.
  pid_t Start(const std::string& name, const std::string& backend, const std::string& script,
              std::vector<std::string> extra = {}) {
    std::ofstream(dir / (name + ".txt")) << script;
    std::vector<std::string> args = {Executable("lark"), "--headless",         "--data-dir",
                                     dir / "data",       "--backend",          backend,
                                     "--script",         dir / (name + ".txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    return Spawn(args, dir / (name + ".log"));
  }
  int Play(const std::string& name, const std::string& backend, const std::string& script,
           std::vector<std::string> extra = {}) {
    pid_t pid = Start(name, backend, script, std::move(extra));
    return pid > 0 ? WaitFor(pid, 180) : -2;
  }
  std::string Log(const std::string& name) { return ReadText(dir / (name + ".log")); }
};

TEST(DownloadEndToEnd, AKilledBackendIsRetriedFromWhereItStoppedAndTheNextReleaseIsADiff) {
  TempDir dir;
  Game game{dir};
  const std::string data = dir / "data";
  const nlohmann::json first = ServedManifest("1.0.0"), next = ServedManifest("1.0.1");
  ASSERT_TRUE(first.is_object() && next.is_object());

  // A player who finished the tutorial before any content was released.
  {
    DevServerProcess dev(dir / "setup");
    ASSERT_FALSE(dev.Port().empty());
    ASSERT_EQ(game.Play("setup", dev.Url(),
                        "wait-for startButton 10\ntap startButton\nwait-for tapToStart 10\nwait 1\n"
                        "tap tapToStart\nwait-for toMenuButton 120\nquit\n",
                        {"--no-download", "--skip-tutorial"}),
              0)
        << game.Log("setup");
  }

  // Three pieces of music early in the list stop half way and the backend holds them, while
  // the rest of the list goes on: the moment to kill it.
  const std::string root = "/resources/prd/1.0.0/Android/", held = root + "larkstory/sound/bgm/";
  DevServerProcess dying(dir / "dying", {"--log-requests", "--fault", held + "*=stall*3"});
  ASSERT_FALSE(dying.Port().empty());
  // Kept in the build tree for looking at.
  const std::string shots = std::string(LARK_TEST_BINARY_DIR) + "/screenshots/download-";
  fs::create_directories(std::string(LARK_TEST_BINARY_DIR) + "/screenshots");
  pid_t pid = game.Start("killed", dying.Url(),
                         "wait-for tapToStart 10\n"
                         "tap tapToStart\n"
                         "wait-for-text 追加データをダウンロードします 60\n"
                         "wait 1\n"
                         "screenshot " +
                             shots +
                             "size.png\n"
                             "tap yesButton\n"
                             "wait-for progressBar 10\n"
                             "wait 1\n"
                             "screenshot " +
                             shots +
                             "progress.png\n"
                             "wait-for-text 通信エラー 120\n"
                             "wait 1\n"
                             "screenshot " +
                             shots +
                             "error.png\n"
                             "tap closeButton\n"
                             "wait 0.5\n"
                             "screenshot " +
                             shots +
                             "resumed.png\n"
                             "wait-for toMenuButton 120\n"
                             "wait 3\n"
                             "screenshot " +
                             shots +
                             "home.png\n"
                             "quit\n");
  ASSERT_GT(pid, 0);
  std::vector<std::string> stalls;
  for (int i = 0; i < 3000 && stalls.size() < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stalls = Lines(ReadText(dir / "dying/devserver.log"), "stalled " + held);
  }
  ASSERT_EQ(stalls.size(), 3u) << game.Log("killed");
  // The game is held still while the backend dies and comes back on the same port, so the
  // close of the error popup always meets the new backend.
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  dying.Kill();
  DevServerProcess back(dir / "back", {"--log-requests", "--port", dying.Port()});
  kill(pid, SIGCONT);
  ASSERT_FALSE(back.Port().empty()) << ReadText(dir / "back/devserver.log");
  ASSERT_EQ(WaitFor(pid, 180), 0) << game.Log("killed");
  back.Stop();

  EXPECT_EQ(RecordedVersion(data), "1.0.0");
  ExpectStoredAsServed(data, first);
  const std::string log = game.Log("killed");
  const auto before = Answers(ReadText(dir / "dying/devserver.log"), "1.0.0");
  const auto after = Answers(ReadText(dir / "back/devserver.log"), "1.0.0");
  // Each cut file is asked for from its received bytes and answered with the rest.
  for (const auto& stall : stalls) {
    const auto at = stall.find(root) + root.size(), after_at = stall.find(" after ");
    const std::string path = stall.substr(at, after_at - at);
    std::string bytes = stall.substr(after_at + 7);
    bytes.resize(bytes.find(' '));
    EXPECT_NE(log.find("download of " + path + " continues from " + bytes + " bytes"),
              std::string::npos)
        << path;
    ASSERT_TRUE(after.count(path)) << path;
    EXPECT_EQ(after.at(path), std::vector<std::string>{"206 from " + bytes}) << path;
  }
  // A file the game had in whole before the failure is not fetched again: only those still on
  // their way (named in the game's log; a request that had no answer yet may also have been
  // sent again by the HTTP library itself, to the new backend) and those not begun.
  std::set<std::string> in_flight;
  for (const auto& line : Lines(log, "download of ")) {
    if (line.find(" failed: ") == std::string::npos) continue;
    std::string path = line.substr(line.find("download of ") + 12);
    path.resize(path.find(" failed: "));
    in_flight.insert(path);
  }
  int fetched_again = 0;
  for (const auto& [path, answers] : after) {
    if (path == "Map" || path == "KTMap") continue;
    if (before.count(path) && before.at(path) == std::vector<std::string>{"200"} &&
        !in_flight.count(path))
      ++fetched_again;
  }
  EXPECT_EQ(fetched_again, 0);
  EXPECT_LT(after.size(), first.size()) << "the retry started again from the beginning";
  for (const char* shot : {"size", "progress", "error", "resumed", "home"})
    EXPECT_GT(fs::file_size(shots + shot + ".png"), 1000u) << shot;

  // The next release: only the files whose entry changed come down.
  {
    DevServerProcess dev(dir / "next", {"--log-requests", "--release", "1.0.1"});
    ASSERT_FALSE(dev.Port().empty());
    ASSERT_EQ(game.Play("next", dev.Url(),
                        "wait-for tapToStart 10\ntap tapToStart\n"
                        "wait-for-text 追加データをダウンロードします 60\n"
                        "tap yesButton\nwait-for toMenuButton 120\nquit\n"),
              0)
        << game.Log("next");
    dev.Stop();
    std::set<std::string> changed, fetched;
    for (const auto& [path, entry] : next.items())
      if (!first.contains(path) || first[path] != entry) changed.insert(path);
    for (const auto& [path, answers] : Answers(ReadText(dir / "next/devserver.log"), "1.0.1"))
      if (path != "Map" && path != "KTMap") fetched.insert(path);
    EXPECT_FALSE(changed.empty());
    EXPECT_EQ(fetched, changed);
  }
  EXPECT_EQ(RecordedVersion(data), "1.0.1");
  ExpectStoredAsServed(data, next);
}

}  // namespace
}  // namespace Lark::test
