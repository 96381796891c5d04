// The data manager's files in the data directory: the packaged data file's copy, who may read
// them, and what a killed writer leaves behind.
#include "data/KTDataManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "data/KTDataManagerModel.h"
#include "platform/core/RoutineRunner.h"
#include "platform/os/AtomicFile.h"
#include "platform/res/ResourceSource.h"
#include "support/DataFixture.h"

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
    for (int i = 0; i < 10 && runner.Count() > 0; ++i) Frame();
    return ok;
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

}  // namespace
}  // namespace Lark::test
