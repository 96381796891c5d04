// The master download of a whole start-up against a loopback CDN.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include "app/KTGameManager.h"
#include "data/KTDataManager.h"
#include "support/StartupFixture.h"

namespace Lark::test {
namespace {

// This path and the one below select both the request counts and the injected faults, so a test
// that breaks an archive also counts the requests for that same archive.
const std::string kVersion = "/master/prd/version.json.encrypted.zip";
const std::string kGame = "/master/prd/game.json.encrypted.zip";

// One StartupFixture lives for a whole test. Calling StartUp again is therefore a relaunch that
// finds the player row of the launch before, while the request counts keep adding up.
class MasterDownload : public ::testing::Test {
 protected:
  // Launches, accepts the terms if asked, taps start and waits for the ready title.
  bool StartUp() {
    f.Launch();
    if (!f.ReachTitle()) return false;
    if (!f.Press("tapToStart")) return false;
    return f.Pump([this] { return f.Initialized(); });
  }
  Lark::test::StartupFixture f;
};

// The version archive is fetched at both starts, because it tells whether the stored game master
// is still current. The game archive is fetched once, since the stored GameVersion of 1 still
// matches at the second start.
TEST_F(MasterDownload, SecondStartFetchesOnlyTheVersionArchive) {
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(f.Requests(kVersion), 1);
  EXPECT_EQ(f.Requests(kGame), 1);
  EXPECT_EQ(KD::M().PlayerEntity.Peek().GameVersion, 1);
  EXPECT_EQ(KM::I().GetWord("migration_limited_warning_title"), "お知らせ");

  ASSERT_TRUE(StartUp());
  EXPECT_EQ(f.Requests(kVersion), 2);
  EXPECT_EQ(f.Requests(kGame), 1);
}

TEST_F(MasterDownload, ANewerGameVersionOrEveryTimeUpdateFetchesTheGameArchive) {
  ASSERT_TRUE(StartUp());
  // The first argument is the version that ends up in the player's GameVersion, and the last one,
  // 0 or 1, turns on the fetch at every start. The change is followed by Publish before the next
  // launch.
  f.SetVersionInfo(2, "1.0.0", 0);
  f.Publish();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(f.Requests(kGame), 2);
  EXPECT_EQ(KD::M().PlayerEntity.Peek().GameVersion, 2);

  // The version stays 2, so only the flag can cause a fetch. Two starts add one request each to
  // the 2 made so far, which gives 4.
  f.SetVersionInfo(2, "1.0.0", 1);
  f.Publish();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(f.Requests(kGame), 4);
}

TEST_F(MasterDownload, AnApplicationUpdateFetchesTheGameArchive) {
  ASSERT_TRUE(StartUp());
  // The player row remembers another application version.
  KD::M().PlayerEntity.Value().OldAppVersion = "0.9.0";
  // Saved so that the next launch finds the older value in the player row. The game version on the
  // server is unchanged, which leaves the application version as the only reason for a second
  // fetch.
  ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(f.Requests(kGame), 2);
}

struct FailureCase {
  const char* what;
  std::string path;
  Lark::test::PathFault fault;
};
class MasterFailure : public MasterDownload, public ::testing::WithParamInterface<FailureCase> {};

// This is a first start, so GameVersion must still be 0 after the failure. The steps are written
// out because StartUp would wait for a ready title that does not come.
TEST_P(MasterFailure, ShowsThePopupAndTheRetryStartsWithTheVersionArchive) {
  const auto& c = GetParam();
  f.SetFault(c.path, c.fault);
  f.Launch();
  ASSERT_TRUE(f.ReachTitle());
  ASSERT_TRUE(f.Press("tapToStart"));
  // Comparing with 0 means the text has to begin with the message. While there is no popup text,
  // find returns npos and the pump goes on.
  ASSERT_TRUE(f.Pump([this] { return f.TopPopupText().find("通信に失敗しました") == 0; }))
      << c.what << ": no network error popup";
  EXPECT_FALSE(f.Initialized());
  // A failed game parse must not count as current.
  EXPECT_EQ(KD::M().PlayerEntity.Peek().GameVersion, 0) << c.what;
  const int versions = f.Requests(kVersion);
  // The faults have to go before the button is pressed, because closing the popup is what starts
  // the retry.
  f.ClearFaults();
  ASSERT_TRUE(f.Press("closeButton"));
  ASSERT_TRUE(f.Pump([this] { return f.Initialized(); })) << c.what << ": the retry did not finish";
  EXPECT_EQ(f.Requests(kVersion), versions + 1) << c.what;
  // A lower bound, because a fault on the game archive has already cost one request before the
  // retry, while one on the version archive need not have.
  EXPECT_GE(f.Requests(kGame), 1);
  EXPECT_EQ(KD::M().PlayerEntity.Peek().GameVersion, 1);
}

// Status, Empty and Body each set one field and leave the rest of the fault at its defaults, so a
// case differs from a normal answer in a single respect.
Lark::test::PathFault Status(int s) {
  Lark::test::PathFault f;
  f.status = s;
  return f;
}
Lark::test::PathFault Empty() {
  Lark::test::PathFault f;
  f.empty = true;
  return f;
}
Lark::test::PathFault Body(std::string b) {
  Lark::test::PathFault f;
  f.body = std::move(b);
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MasterFailure,
    ::testing::Values(FailureCase{"game archive error status", kGame, Status(503)},
                      FailureCase{"version archive error status", kVersion, Status(500)},
                      FailureCase{"empty game archive", kGame, Empty()},
                      FailureCase{"empty version archive", kVersion, Empty()},
                      FailureCase{"game archive not a zip", kGame, Body("not a zip at all")}));

TEST_F(MasterDownload, AGameArchiveTimeOutShowsThePopupAndRetriesFromTheVersionArchive) {
  Lark::test::PathFault slow;
  slow.delay = 2;
  f.SetFault(kGame, slow);
  f.Launch();
  // Set before the tap that starts the download. The delay above has to outlast this limit, or the
  // request would succeed.
  KD::I().MasterTimeoutSeconds = 0.5;
  ASSERT_TRUE(f.ReachTitle());
  ASSERT_TRUE(f.Press("tapToStart"));
  ASSERT_TRUE(f.Pump([this] { return f.TopPopupText().find("通信に失敗しました") == 0; }));
  EXPECT_EQ(f.Requests(kVersion), 1);
  f.ClearFaults();
  ASSERT_TRUE(f.Press("closeButton"));
  ASSERT_TRUE(f.Pump([this] { return f.Initialized(); }));
  // The version archive arrived intact the first time and is still requested again, so a retry
  // repeats the whole sequence and does not resume at the archive that failed.
  EXPECT_EQ(f.Requests(kVersion), 2);
  EXPECT_EQ(f.Requests(kGame), 2);
}

TEST_F(MasterDownload, AFailedParseKeepsTheTablesAndIsFetchedAgainNextStart) {
  ASSERT_TRUE(StartUp());
  const size_t words = KD::M().WordList.size();
  ASSERT_GT(words, 0u);
  // A newer game master whose word table has a short row.
  f.SetVersionInfo(2, "1.0.0", 0);
  f.Table("word").rows_json.push_back("[999]");
  f.Publish();
  f.Launch();
  ASSERT_TRUE(f.ReachTitle());
  ASSERT_TRUE(f.Press("tapToStart"));
  ASSERT_TRUE(f.Pump([this] { return f.TopPopupText().find("通信に失敗しました") == 0; }));
  // The stored version must not move to 2 here. The mended master is published under the same
  // number, so the next start fetches it only because 1 is still stored.
  EXPECT_EQ(KD::M().PlayerEntity.Peek().GameVersion, 1);
  EXPECT_EQ(KD::I().GetBaseDAO("word").CountAllData(), static_cast<int64_t>(words));
  // Mended on the server: the next start fetches the game master again.
  f.Table("word").rows_json.pop_back();
  f.Publish();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(KD::M().PlayerEntity.Peek().GameVersion, 2);
}

// The archive's tables replace all or nothing: the master is never a mix of two versions, whether
// the parse refuses a table or the database refuses a row.
TEST(MasterArchive, OneBadTableLeavesEveryTableOfTheArchiveAsItWas) {
  // The two cases put the spoiled table at opposite ends of the archive. The other table is
  // emptied, so a replacement that slipped through would show as a count of 0.
  struct Case {
    const char* what;
    const char* changed;  // emptied in the newer archive
    const char* spoiled;
    std::function<void(Lark::tools::MasterSource&)> spoil;
  } cases[] = {
      {"a short row in the last table", "announce", "word",
       [](auto& t) { t.rows_json.push_back("[999]"); }},
      {"an integer column given text in the first table", "word", "announce",
       [](auto& t) {
         // is_startup (the fourth column) is "INTEGER NOT NULL": the unparsable value stays
         // unbound, and the database refuses the row.
         std::string& r = t.rows_json.front();
         // After three rounds `at` is just past the third comma. In [1,2,3,4,5] it goes 3, 5, 7,
         // and the row becomes [1,2,3, "abc",5]. This needs first three values without commas and
         // a fifth column, since substr throws when no further comma is found.
         size_t at = 0;
         for (int comma = 0; comma < 3; ++comma) at = r.find(',', at) + 1;
         r = r.substr(0, at) + " \"abc\"" + r.substr(r.find(',', at));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lark::test::StartupFixture f;
    f.Launch();
    ASSERT_TRUE(f.ReachTitle());
    ASSERT_TRUE(f.Press("tapToStart"));
    ASSERT_TRUE(f.Pump([&] { return f.Initialized(); }));
    const int64_t changed = KD::I().GetBaseDAO(c.changed).CountAllData();
    const int64_t spoiled = KD::I().GetBaseDAO(c.spoiled).CountAllData();
    // If the table were empty from the start, emptying it in the newer archive would prove
    // nothing.
    ASSERT_GT(changed, 0);

    f.SetVersionInfo(2, "1.0.0", 0);
    f.Table(c.changed).rows_json.clear();
    c.spoil(f.Table(c.spoiled));
    f.Publish();
    f.Launch();
    ASSERT_TRUE(f.ReachTitle());
    ASSERT_TRUE(f.Press("tapToStart"));
    ASSERT_TRUE(f.Pump([&] { return f.TopPopupText().find("通信に失敗しました") == 0; }));
    EXPECT_EQ(KD::M().PlayerEntity.Peek().GameVersion, 1);
    EXPECT_EQ(KD::I().GetBaseDAO(c.changed).CountAllData(), changed);
    EXPECT_EQ(KD::I().GetBaseDAO(c.spoiled).CountAllData(), spoiled);
  }
}

// A full disk is not a network error: the popup says so, and the same retry works once there is
// room again.
TEST_F(MasterDownload, AFullDiskGetsItsOwnMessageAndTheRetryWorksOnceThereIsRoom) {
  ASSERT_TRUE(StartUp());
  f.SetVersionInfo(2, "1.0.0", 0);
  f.Publish();
  f.Launch();
  ASSERT_TRUE(f.ReachTitle());
  // The database may not grow any more: the game master's tables do not fit.
  auto& db = KD::I().Connection();
  ASSERT_EQ(db.Acquire(), SQLITE_OK);
  // SQLite does not lower this limit below the current size of the file, so existing pages stay
  // usable and only growth fails. The limit belongs to the connection, so it is set on the one the
  // application itself uses.
  ASSERT_EQ(sqlite3_exec(db.Handle(), "PRAGMA max_page_count = 1;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(f.Press("tapToStart"));
  // Waits for any popup text and checks the wording afterwards, so a wrong message is reported
  // with its text and not as a time-out.
  ASSERT_TRUE(f.Pump([this] { return !f.TopPopupText().empty(); }));
  EXPECT_EQ(f.TopPopupText().find("端末の空き容量が不足しています"), 0u) << f.TopPopupText();
  EXPECT_EQ(KD::M().PlayerEntity.Peek().GameVersion, 1);
  ASSERT_EQ(
      sqlite3_exec(db.Handle(), "PRAGMA max_page_count = 1073741823;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  ASSERT_TRUE(f.Press("closeButton"));
  ASSERT_TRUE(f.Pump([this] { return f.Initialized(); }));
  EXPECT_EQ(KD::M().PlayerEntity.Peek().GameVersion, 2);
}

TEST_F(MasterDownload, BadMasterDataEndsInThePopupNotACrash) {
  struct Case {
    const char* what;
    std::function<void(Lark::test::StartupFixture&)> spoil;
  } cases[] = {
      {"version_info without row 1", [](auto& f) { f.Table("version_info").rows_json.clear(); }},
      {"word lacks a column the reader needs",
       [](auto& f) {
         auto& w = f.Table("word");
         w.columns.pop_back();
         w.declarations.pop_back();
         // The last value is cut from each row to match the dropped column, as [1,"a","b"] becomes
         // [1,"a"]. Rows and columns still agree, so the failure comes from the reader missing a
         // column and not from a short row.
         for (auto& r : w.rows_json) r = r.substr(0, r.rfind(',')) + "]";
       }},
  };
  for (const auto& c : cases) {
    // Each case gets its own fixture and is spoiled before its first launch, which is why
    // GameVersion is expected to be 0 below.
    Lark::test::StartupFixture fresh;
    c.spoil(fresh);
    fresh.Publish();
    fresh.Launch();
    ASSERT_TRUE(fresh.ReachTitle()) << c.what;
    ASSERT_TRUE(fresh.Press("tapToStart"));
    EXPECT_TRUE(fresh.Pump([&] { return fresh.TopPopupText().find("通信に失敗しました") == 0; }))
        << c.what;
    EXPECT_FALSE(fresh.Initialized()) << c.what;
    EXPECT_EQ(KD::M().PlayerEntity.Peek().GameVersion, 0) << c.what;
  }
}

}  // namespace
}  // namespace Lark::test
