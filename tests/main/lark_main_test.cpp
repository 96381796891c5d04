// The real executables: lark --headless against lark-devserver, from a fresh data directory to
// the home screen, then the database opened with the key.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/KTTimeUtil.h"
#include "common/KTAppVersion.h"
#include "data/SecureStoreUtility.h"
#include "delivery/HogeUtil.h"
#include "delivery/agent/RuntimeUtil.h"
#include "lark/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/os/Device.h"
#include "platform/res/ResourceSource.h"
#include "support/GameDb.h"
#include "support/Processes.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

// Gives -1 when the statement does not prepare or yields no row, so a missing table or row fails
// the comparisons below, which expect zero or more. An SQL NULL reads as 0 and cannot be told from
// a stored 0.
long long QueryInt(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  long long v = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int64(st, 0);
  // Reached on the failure paths too: after a failed prepare the handle is null, and finalizing
  // null does nothing.
  sqlite3_finalize(st);
  return v;
}

// Empty stands for a failed prepare, no row, an SQL NULL or a stored empty text alike. The text
// belongs to the statement, so it is copied into the result before the finalize ends its life.
std::string QueryText(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  std::string v;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return v;
}

// lark-devserver over the build's content on an ephemeral loopback port.
struct DevServer : DevServerProcess {
  // The base is constructed before the member, so Port() is asked of a server object already set
  // up. Tests read an empty port as a server that did not come up.
  explicit DevServer(const TempDir& dir) : DevServerProcess(dir.Path()), port(Port()) {}
  std::string port;
};

TEST(StartupEndToEnd, NewPlayerReachesTheHomeScreen) {
  TempDir dir;
  const std::string bin = std::string(LARK_TEST_BINARY_DIR) + "/src/";
  DevServer dev(dir);
  ASSERT_FALSE(dev.port.empty()) << ReadText(dir / "devserver.log");
  const std::string port = dev.port;

  // The stream is a temporary, closed at the end of this statement, so the whole script is on disk
  // before the game is spawned.
  std::ofstream(dir / "play.txt") << "wait-for startButton 10\n"
                                     "expect-screen-text はじめに\n"
                                     "tap startButton\n"
                                     "wait-for tapToStart 10\n"
                                     "wait 1\n"
                                     "expect-screen-text Ver.1.0.0\n"
                                     "expect-screen-text ID: \n"
                                     "dump-tree\n"
                                     "tap tapToStart\n"
                                     // The content downloads while the prologue plays.
                                     "wait-for-text 追加データをダウンロードします 60\n"
                                     "tap yesButton\n"
                                     "wait 5\n"  // the popup fades, the title card passes
                                     // The prologue, read with auto: the name is asked and
                                     // shown, the first choice taken, a brother chosen.
                                     "wait-for autoToggle 60\n"
                                     "tap autoToggle\n"
                                     "wait-for lastNameField 120\n"
                                     "type lastNameField 朝霧\n"
                                     "type firstNameField ミナ\n"
                                     "tap singleButton\n"
                                     "wait-for-text 朝霧ミナさん、ね。 30\n"
                                     "wait-for option0 120\n"
                                     "tap option0\n"
                                     "wait-for yesButton 5\n"
                                     "tap yesButton\n"
                                     "wait-for-text ありがとう、ミナさん。 60\n"
                                     "wait-for PopupLSelectChara 240\n"
                                     "tap rightArrow\n"
                                     "tap singleButton\n"
                                     "wait-for toMenuButton 120\n"
                                     "expect-visible BtnStory\n"
                                     "dump-tree\n"
                                     "quit\n";
  // No option skips the tutorial or the download here, unlike in PlayTitle, because the checks
  // below need both the name and choices of the prologue and the released content.
  pid_t game = Spawn({bin + "lark", "--headless", "--data-dir", dir / "data", "--backend",
                      "http://127.0.0.1:" + port + "/", "--script", dir / "play.txt"},
                     dir / "lark.log");
  ASSERT_GT(game, 0);
  const int code = WaitFor(game, 120);
  // The game has ended and everything checked from here on is a file, so the server is stopped
  // before the first assertion that could leave the test.
  dev.Stop();
  ASSERT_EQ(code, 0) << ReadText(dir / "lark.log");

  // The database, opened with the key from the copied data file.
  GameDb game_db(dir / "data");
  // Fatal, as is the open result: without an open database each query below would only give its
  // fallback value, burying the real cause under many failures.
  ASSERT_FALSE(game_db.Key().empty());
  ASSERT_EQ(game_db.OpenResult(), SQLITE_OK);
  sqlite3* db = game_db.Handle();
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM story"), 270);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM character"), 6);
  EXPECT_EQ(QueryInt(db, "SELECT game_version FROM version_info WHERE id = 1"), 1);
  // The length check also guards the log search after it: a missing row gives an empty ID, and an
  // empty string is found at position 0 of any log.
  const std::string user = QueryText(db, "SELECT user_id FROM player_info WHERE id = 1");
  EXPECT_EQ(user.size(), 12u);
  EXPECT_NE(ReadText(dir / "lark.log").find(user), std::string::npos)
      << "the title showed another ID";
  const long long next = QueryInt(db, "SELECT next_date_update_at FROM player_info WHERE id = 1");
  const long long now = Lark::KTTimeUtil::GetNow();
  // The next daily update must lie ahead, but by no more than one day of 86400 seconds.
  EXPECT_GT(next, now);
  EXPECT_LE(next, now + 86400);
  // One second before a boundary the next boundary is that boundary itself. With 04:00:00 stored,
  // 03:59:59 leads back to 04:00:00; with 04:00:10 stored, 04:00:09 would lead to 04:00 a day
  // later and the values would differ.
  EXPECT_EQ(Lark::KTTimeUtil::GetNextDate(next - 1), next) << "not a 04:00 boundary";
  EXPECT_EQ(QueryInt(db, "SELECT game_version FROM player_info WHERE id = 1"), 1);
  // The released content came down while the prologue played, whole and as listed.
  EXPECT_EQ(QueryText(db, "SELECT current_resource_version FROM player_info WHERE id = 1"),
            "1.0.0");
  const std::string root = dir / "data/___data/";
  // With exceptions turned off, bad or missing JSON gives a discarded value, which is not an
  // object, so the next assertion reports it instead of a throw.
  auto local = nlohmann::json::parse(ReadText(root + "KTMap"), nullptr, false);
  ASSERT_TRUE(local.is_object() && !local.empty());
  auto served = plat::res::ReadFile(std::string(LARK_TEST_BINARY_DIR) +
                                    "/content/resources/prd/1.0.0/Android/KTMap");
  ASSERT_TRUE(served);
  // The served map has to go through DeHoge before it is JSON, while the local one is read as
  // plain JSON. Comparing the parsed values leaves key order and spacing out of it.
  const auto plain = Lark::HogeUtil::DeHoge(*served);
  EXPECT_EQ(local, nlohmann::json::parse(plain.begin(), plain.end(), nullptr, false));
  // Each entry maps a path below the root to "md5,size", so a file of 1234 bytes is listed as its
  // hex digest followed by ",1234". Rebuilding that string from the bytes on disk finds a cut or
  // altered file.
  for (const auto& [path, entry] : local.items()) {
    auto bytes = plat::res::ReadFile(root + path);
    ASSERT_TRUE(bytes) << path;
    EXPECT_EQ(halcyon::AssetBundleAgent::RuntimeUtil::Md5Hex(bytes->data(), bytes->size()) + "," +
                  std::to_string(bytes->size()),
              entry.get<std::string>())
        << path;
  }
}

// Runs the game once over a fresh data directory through the title to the home screen, with
// the package at `package` (empty: the build's) and the script lines `on_title` once the logo
// shows; the exit code, the log in "lark.log".
int PlayTitle(const TempDir& dir, const std::string& package, const std::string& on_title = "") {
  // The server object lives until the function returns, which covers the whole wait for the game.
  // A result of -2 means that the server or the game did not start, so it is not an exit code of
  // the game.
  DevServer dev(dir);
  if (dev.port.empty()) return -2;
  // The lines in `on_title` go in unchanged just before the screenshot command, so they must end
  // with a line break or the two commands would run together. The default adds nothing.
  std::ofstream(dir / "play.txt") << "wait-for startButton 10\n"
                                  << "tap startButton\n"
                                  << "wait-for tapToStart 10\n"
                                  << "wait-for Logo 5\n"
                                  << on_title << "screenshot " << (dir / "title.png") << "\n"
                                  << "tap tapToStart\n"
                                  << "wait-for Story 60\n"
                                  << "quit\n";
  // Bundle loads are logged at debug level.
  std::vector<std::string> args = {std::string(LARK_TEST_BINARY_DIR) + "/src/lark",
                                   "--log-level",
                                   "debug",
                                   "--headless",
                                   "--no-download",
                                   "--data-dir",
                                   dir / "data",
                                   "--backend",
                                   "http://127.0.0.1:" + dev.port + "/",
                                   "--script",
                                   dir / "play.txt"};
  // The option is left out for an empty path instead of being passed with an empty value.
  if (!package.empty()) {
    args.push_back("--package-dir");
    args.push_back(package);
  }
  pid_t game = Spawn(args, dir / "lark.log");
  if (game <= 0) return -2;
  return WaitFor(game, 120);
}

// Gives a test its own package to damage, since the build's package is shared by the other tests.
void CopyPackage(const TempDir& dir) {
  fs::copy(Lark::build::kPackageDir, dir / "package", fs::copy_options::recursive);
}

// The title's views come from the package's built-in bundles: the package here is packed with a
// logo that only the bundle has, and its pictures are drawn from the set without a miss.
TEST(StartupEndToEnd, TitleViewsComeFromTheBuiltInBundles) {
  TempDir dir;
  const std::string src = LARK_TEST_SOURCE_DIR;
  // The copy below creates "Data" but not its missing parents, so the package folder has to exist
  // first. Only "Data" is taken over, which leaves the bundles packed below as the package's only
  // ones.
  fs::create_directories(dir / "package");
  fs::copy(std::string(Lark::build::kPackageDir) + "/Data", dir / "package/Data",
           fs::copy_options::recursive);
  fs::create_directories(dir / "overlay/Prefabs/UI");
  // The added child carries a text for the title script to expect. Seeing it on screen proves that
  // the logo was built from this overlay, not from the ordinary resources.
  std::ofstream(dir / "overlay/Prefabs/UI/Logo.json")
      << R"({"name": "Logo", "rect": {"anchor": "stretch"},
             "components": [{"type": "Image", "sprite": "Images/Launch/logo",
                             "preserveAspect": true, "raycastTarget": false}],
             "children": [{"name": "bundleMark", "rect": {"pos": [0, 200], "size": [400, 60]},
                           "components": [{"type": "Text", "text": "内蔵セット", "fontSize": 30}]}]})";
  // Packs the files named in builtin.txt straight into the copied package. The overlay is a second
  // source beside the content's own folder, and its Logo.json is the one that must end up in the
  // set.
  pid_t pack = Spawn({std::string(LARK_TEST_BINARY_DIR) + "/src/lark-pack", "bundles", "--src",
                      src + "/content/resources", "--src", dir / "overlay", "--fallback",
                      std::string(LARK_TEST_BINARY_DIR) + "/generated/resources", "--only",
                      src + "/content/builtin.txt", "--out", dir / "package/AssetBundles/Android",
                      "--manifest-name", "LocalMap", "--md5-name", "LocalKTMap"},
                     dir / "pack.log");
  // The packer must have finished before the game starts, because the game reads the folder being
  // written.
  ASSERT_EQ(WaitFor(pack, 60), 0) << ReadText(dir / "pack.log");

  ASSERT_EQ(PlayTitle(dir, dir / "package", "expect-screen-text 内蔵セット\n"), 0)
      << ReadText(dir / "lark.log");
  const std::string log = ReadText(dir / "lark.log");
  // Prefabs and pictures are both in the list, so a view from a bundle with its image from
  // elsewhere would still fail.
  for (const char* bundle : {"prefabs/ui/logo__ktd", "images/launch/logo__ktd",
                             "prefabs/ui/topchara__ktd", "images/launch/title_bg__ktd"}) {
    EXPECT_NE(log.find(std::string("[AssetBundleBuiltIn]Loaded ") + bundle), std::string::npos)
        << bundle;
    // A built-in bundle that loads also leaves a file of the same name in the data directory. The
    // damaged-set test below relies on the reverse.
    EXPECT_TRUE(fs::exists(dir / ("data/___data/" + std::string(bundle)))) << bundle;
  }
  // Searched in the whole log, since a miss that falls back quietly would still let the script
  // reach the home screen.
  for (const char* bad : {"could not be loaded", "not found", "アセットバンドルエラー"})
    EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
  EXPECT_GT(fs::file_size(dir / "title.png"), 0u);
}

// A damaged built-in set is logged and the title comes from the resources shipped with the app.
TEST(StartupEndToEnd, DamagedBuiltInBundlesFallBackToTheResources) {
  // `file` is relative to the package's Android bundle folder and, for the last check, to the data
  // directory as well; `logged` is the text that this damage must leave in the log.
  struct Case {
    const char* file;
    const char* logged;
  };
  // Two depths of damage: one bad bundle is reported by its own name, while a bad map makes the
  // whole set unavailable.
  const Case cases[] = {
      {"prefabs/ui/logo__ktd", "アセットバンドルエラーprefabs/ui/logo__ktdが存在しません"},
      {"LocalMap", "the built-in bundles are not available"},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so neither the cut file nor the game data of the first case
    // reaches the second.
    TempDir dir;
    CopyPackage(dir);
    const std::string file = dir / ("package/AssetBundles/Android/" + std::string(c.file));
    const auto size = fs::file_size(file);
    // Half of the file remains, for example 500 of 1000 bytes, so the game meets a file that is
    // present but cut short. The expected message for a bundle nevertheless says that it does not
    // exist.
    fs::resize_file(file, size / 2);
    ASSERT_EQ(PlayTitle(dir, dir / "package"), 0) << c.file << "\n" << ReadText(dir / "lark.log");
    const std::string log = ReadText(dir / "lark.log");
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.file << "\n" << log;
    // The damage may be logged, but the views themselves must still load, now from the resources.
    EXPECT_EQ(log.find("could not be loaded"), std::string::npos) << c.file << "\n" << log;
    // A damaged file must not be carried over into the data directory.
    EXPECT_FALSE(fs::exists(dir / ("data/___data/" + std::string(c.file)))) << c.file;
  }
}

}  // namespace
}  // namespace Lark::test
