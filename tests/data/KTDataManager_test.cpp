// The data manager's files in the data directory: the packaged data file's copy, who may read
// them, and what a killed writer leaves behind.
#include "data/KTDataManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "common/SingletonRegistry.h"
#include "data/KTDataManagerModel.h"
#include "data/PlayerEntities.h"
#include "data/SecureStoreUtility.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThread.h"
#include "platform/core/RoutineRunner.h"
#include "platform/os/AtomicFile.h"
#include "platform/res/ResourceSource.h"
#include "support/DataFixture.h"
#include "support/LoopbackServer.h"
#include "support/Processes.h"
#include "support/SqlProbe.h"
#include "support/TestDevice.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

class DataFiles : public DataFixture {
 protected:
  void TearDown() override {
    plat::os::SimulateWriteErrorForTesting(0);
    (void)plat::os::TakeStorageFull();
    DataFixture::TearDown();
  }
  // The build's packaged data file in the device's package folder.
  void Package(const std::string& extra = "") {
    auto bytes = *plat::res::ReadFile(Path("Data.bytes"));
    fs::create_directories(Path("package/Data"));
    std::ofstream(Path("package/Data/Data.bytes"), std::ios::binary)
        << std::string(bytes.begin(), bytes.end()) << extra;
  }
  bool Copy() {
    bool ok = false;
    plat::RoutineRunner runner;
    runner.Start(KD::I().CopyDataFile(&ok));
    // The file is written on a worker while frames go on.
    EXPECT_TRUE(Lark::test::PumpUntil([&] { return runner.Count() == 0; }));
    return ok;
  }
  // The last number the writer child saw committed.
  int64_t LastCommitted() {
    std::string text = ReadText(Path("committed"));
    size_t end = text.rfind('\n');
    if (end == std::string::npos) return 0;
    size_t begin = text.rfind('\n', end - 1);
    return std::stoll(text.substr(begin == std::string::npos ? 0 : begin + 1, end));
  }
  ino_t Inode(const std::string& name) {
    struct stat st {};
    return ::stat(Path(name).c_str(), &st) == 0 ? st.st_ino : 0;
  }
};

// Copied at every start, but written only when the package's file differs; a full disk keeps
// the good copy, and with it the database key.
TEST_F(DataFiles, ThePackagedDataFileIsWrittenOnlyWhenChangedAndNeverLostToAFullDisk) {
  Package();
  fs::permissions(Path("Data.bytes"), fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::add);
  const ino_t first = Inode("Data.bytes");
  ASSERT_TRUE(Copy());
  EXPECT_EQ(Inode("Data.bytes"), first);  // unchanged: not written again
  EXPECT_EQ(fs::status(Path("Data.bytes")).permissions() & fs::perms::others_read, fs::perms::none);

  Package("\n");  // a new build's file
  const auto good = plat::res::ReadFile(Path("Data.bytes"));
  plat::os::SimulateWriteErrorForTesting(ENOSPC);
  EXPECT_FALSE(Copy());
  plat::os::SimulateWriteErrorForTesting(0);
  EXPECT_EQ(plat::res::ReadFile(Path("Data.bytes")), good);
  EXPECT_TRUE(plat::os::TakeStorageFull());
  EXPECT_FALSE(fs::exists(Path("Data.bytes.tmp")));

  ASSERT_TRUE(Copy());
  EXPECT_EQ(plat::res::ReadFile(Path("Data.bytes")),
            plat::res::ReadFile(Path("package/Data/Data.bytes")));
}

// Every file of the game is its own (0600), the database and its journal included; what killed
// writers left beside them goes when the data manager opens the folder next time.
TEST_F(DataFiles, TheGamesFilesArePrivateAndStaleTemporariesGoAtTheNextStart) {
  Start();
  KD::M().PlayerEntity.Value().ChipCount = 3;
  ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
  Frame();
  const char* stale[] = {"tmp.tmp", "tmp.tmpAbC123", "SaveData.lark.tmp", "Data.bytes.part",
                         "cache/data.zip.tmp"};
  fs::create_directories(Path("cache"));
  for (const char* n : stale) std::ofstream(Path(n)) << "";
  Restart();
  for (const char* n : stale) EXPECT_FALSE(fs::exists(Path(n))) << n;
  for (const char* n : {"tmp.png", "tmp.png-journal", "tmp"}) {
    ASSERT_TRUE(fs::exists(Path(n))) << n;
    EXPECT_EQ(fs::status(Path(n)).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none)
        << n;
  }
}

// The writer the crash test kills: a game process over the folder in LARK_CRASH_DIR that adds a
// story record and sets the chip count to the same number, by turns in one pause save (tables and
// token in one transaction) and in two checked saves whose renewal follows in the frame after
// them, and appends the number to "committed" once its saves returned. Run only as the crash
// test's child.
TEST(CrashConsistency, DISABLED_WriterChild) {
  const char* dir = std::getenv("LARK_CRASH_DIR");
  ASSERT_NE(dir, nullptr);
  plat::Engine engine;
  engine.Install<plat::os::Device>(std::make_unique<TestDevice>(dir));
  auto& dm = KD::I();
  ASSERT_TRUE(dm.InitPlayerDAO());
  ASSERT_EQ(dm.Connection().Acquire(), SQLITE_OK);
  int64_t next =
      QueryInt(dm.Connection().Handle(), "SELECT ifnull(max(id), 0) FROM player_story;") + 1;
  int fd = ::open((std::string(dir) + "/committed").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  ASSERT_GE(fd, 0);
  for (;; ++next) {
    auto& m = KD::M();
    m.PlayerStoryList.Value().clear();
    m.PlayerStoryList.Add(PlayerStoryEntity(static_cast<int>(next), 1, 1, 1, 0, 0, 0, 1, 0, next));
    m.PlayerEntity.Value().ChipCount = static_cast<int>(next);
    if (next % 2 == 0) {
      ASSERT_EQ(m.SavePlayerData(), 0);  // both tables and the token in one transaction
    } else {
      ASSERT_EQ(m.SavePlayerStoryList(false), 0);
      ASSERT_EQ(m.SavePlayerEntity(), 0);
    }
    engine.StepFrames(1);
    const std::string line = std::to_string(next) + "\n";
    ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
}

// A process that saves player data in a loop is killed with SIGKILL at a few dozen points; after
// each kill the game's own code opens the folder, the token check passes, and every save the
// process saw committed is there.
TEST_F(DataFiles, AKilledWriterLosesNoCommittedRecordAndNeverFailsTheTokenCheck) {
  Start();
  Restart();
  Lark::SingletonRegistry::Reset();  // the folder is the child's now
  std::mt19937 random(20261224);
  int64_t committed = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SpawnOptions o;
    o.log = Path("writer.log");
    o.env["LARK_CRASH_DIR"] = dir_.Path();
    pid_t child = Spawn({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                         "--gtest_filter=CrashConsistency.DISABLED_WriterChild"},
                        o);
    ASSERT_GT(child, 0);
    // Most kills land in the save loop, some in the start-up before it.
    const int64_t before = committed;
    const bool in_loop = round % 4 != 0;
    for (int i = 0; in_loop && i < 2000 && LastCommitted() <= before; ++i) {
      ASSERT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << ReadText(Path("writer.log"));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 120));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    committed = std::max(committed, LastCommitted());

    // The game opens the folder as at a start.
    Restart();
    const int quits = device_->quits;
    sqlite3* db = KD::I().Connection().Handle();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM player_story WHERE id <= " +
                               std::to_string(committed) + ";"),
              committed);
    EXPECT_GE(KD::M().PlayerEntity.Peek().ChipCount, committed);
    KD::M().PlayerEntity.Value().ChipCount = static_cast<int>(committed);
    EXPECT_EQ(KD::M().SavePlayerEntity(), 0);
    Frame();
    EXPECT_EQ(device_->quits, quits) << "the token check failed after a kill";
    EXPECT_EQ(SecureStoreUtility::Store().GetInt("tmp?tag=m"), 0);
    Lark::SingletonRegistry::Reset();
    plat::MainThread::Clear();
  }
  EXPECT_GT(committed, 30);
}

}  // namespace
}  // namespace Lark::test
