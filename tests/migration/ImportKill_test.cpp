// An import killed at any step: a child process puts a verified download in place and is killed
// at a chosen point; the next start-up finds an openable database holding either the old or the
// new player, with a consistency token that matches it, never neither.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/KTUserIDManager.h"
#include "data/AbstractDAO.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "data/SecureStoreUtility.h"
#include "game/StoryDefs.h"
#include "migration/DataMigrationEntry.h"
#include "migration/DataMigrationManager.h"
#include "migration/LocalDatabase.h"
#include "support/DataFixture.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

struct KillPoint {
  const char* step;  // where the child dies; "" = it finishes
  bool new_data;     // what the next start-up must find
};

class ImportKill : public Lark::test::DataFixture, public ::testing::WithParamInterface<KillPoint> {
 protected:
  void WireHooks() override { WireMigrationIntoData(); }
  void SetPlayer(const std::string& user, int chips, const std::string& name) {
    KTUserIDManager::SetUserID(user);
    auto& p = KD::M().PlayerEntity.Value();
    p.UserId = user;
    p.ChipCount = chips;
    p.LastName = name;
    p.TutorialPhase = ToInt(TutorialPhase::Finish);
    ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
    Frame();  // the token renewal
  }
};

TEST_P(ImportKill, TheNextStartFindsTheOldOrTheNewPlayer) {
  const KillPoint point = GetParam();
  auto& dm = Start();
  SetPlayer("newPlayer234", 321, "新");
  // The "download": a copy of this database as it is now, then the device goes on as another
  // player.
  dm.CloseDatabase();
  const std::string download = LocalDatabase::PathOf(LocalDatabase::kImportName);
  fs::copy_file(AbstractDAO::DatabasePath(), download);
  SetPlayer("oldPlayer567", 5, "旧");
  auto imported = LocalDatabase::Verify(download, fs::file_size(download));
  ASSERT_TRUE(imported) << imported.error();
  dm.CloseDatabase();

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LocalDatabase::SetStepHook([&](const char* step) {
      if (std::string(step) == point.step) kill(getpid(), SIGKILL);
    });
    if (std::string(point.step) == "before") kill(getpid(), SIGKILL);
    if (!LocalDatabase::Install(*imported)) _exit(2);
    if (std::string(point.step) == "installed") kill(getpid(), SIGKILL);
    DataMigrationManager::I().DataReset();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (std::string(point.step).empty()) {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  } else {
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to die at " << point.step;
  }

  // The next start-up, as a new process would make it.
  auto& again = Restart();
  (void)again;
  const auto& p = KD::M().PlayerEntity.Peek();
  if (point.new_data) {
    EXPECT_EQ(p.UserId, "newPlayer234");
    EXPECT_EQ(p.ChipCount, 321);
    EXPECT_EQ(KTUserIDManager::UserID(), "newPlayer234");
    EXPECT_EQ(LarkStoreParam::LastName(), "新");
  } else {
    EXPECT_EQ(p.UserId, "oldPlayer567");
    EXPECT_EQ(p.ChipCount, 5);
    EXPECT_EQ(KTUserIDManager::UserID(), "oldPlayer567");
  }
  EXPECT_FALSE(LocalDatabase::HasPendingImport());
  // The token matches: a checked write goes through and nothing marks the file as swapped.
  KD::M().PlayerEntity.Value().ChipCount += 1;
  EXPECT_EQ(KD::M().SavePlayerEntity(), 0);
  Frame();
  EXPECT_EQ(SecureStoreUtility::Store().GetInt(AbstractDAO::Define::DB_MISUSE_TAG).value_or(0), 0);
  EXPECT_EQ(device_->quits, 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, ImportKill,
                         ::testing::Values(KillPoint{"before", false}, KillPoint{"recorded", true},
                                           KillPoint{"set-aside", true}, KillPoint{"swapped", true},
                                           KillPoint{"token", true}, KillPoint{"installed", true},
                                           KillPoint{"", true}),
                         [](const auto& info) {
                           std::string s = info.param.step;
                           if (s.empty()) return std::string("finished");
                           for (char& c : s)
                             if (c == '-') c = '_';
                           return s;
                         });

class ImportVerify : public Lark::test::DataFixture {};

// A download that is not a whole database of this game never comes near the live file.
TEST_F(ImportVerify, RefusesWhatIsNotAWholeDatabaseOfTheGame) {
  auto& dm = Start();
  dm.CloseDatabase();
  const std::string live = AbstractDAO::DatabasePath();
  const std::string path = LocalDatabase::PathOf(LocalDatabase::kImportName);
  const auto size = static_cast<int64_t>(fs::file_size(live));
  struct Case {
    const char* name;
    std::function<void()> make;
    int64_t expected_length;
  };
  auto copy = [&] { fs::copy_file(live, path, fs::copy_options::overwrite_existing); };
  const Case cases[] = {
      {"shorter than the object", copy, size + 1},
      {"cut in half",
       [&] {
         copy();
         fs::resize_file(path, size / 2);
       },
       size / 2},
      {"damaged pages",
       [&] {
         copy();
         std::FILE* f = std::fopen(path.c_str(), "r+b");
         std::fseek(f, 1100, SEEK_SET);
         std::fwrite("garbage!garbage!garbage!", 1, 24, f);
         std::fclose(f);
       },
       size},
      {"no database",
       [&] {
         std::FILE* f = std::fopen(path.c_str(), "wb");
         std::fputs("not a database at all", f);
         std::fclose(f);
       },
       21},
  };
  for (const Case& c : cases) {
    c.make();
    EXPECT_FALSE(LocalDatabase::Verify(path, c.expected_length).ok()) << c.name;
  }
  EXPECT_TRUE(fs::exists(live));
}

}  // namespace
}  // namespace Lark::test
