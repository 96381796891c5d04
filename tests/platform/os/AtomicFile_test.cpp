#include "platform/os/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/res/ResourceSource.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;
using namespace plat::os;

std::string Read(const std::string& path) {
  auto b = plat::res::ReadFile(path);
  return b ? std::string(b->begin(), b->end()) : "<none>";
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.insert(fs::relative(e.path(), dir).string());
  return out;
}

bool Private(const std::string& path) {
  return (fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all)) ==
         fs::perms::none;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SimulateWriteErrorForTesting(0);
    (void)TakeStorageFull();
  }
  TempDir dir_;
};

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndPrivately) {
  const std::string path = dir_ / "sub/key";
  ASSERT_TRUE(WriteFileAtomically(path, std::string_view("first")).ok());
  std::ofstream(path, std::ios::app);  // as another writer would leave it
  fs::permissions(path, fs::perms::others_read, fs::perm_options::add);
  ASSERT_TRUE(WriteFileAtomically(path, std::string_view("second")).ok());
  EXPECT_EQ(Read(path), "second");
  EXPECT_TRUE(Private(path));
  EXPECT_EQ(Names(dir_.Path()), (std::set<std::string>{"sub", "sub/key"}));
}

// A failed write at any point leaves the old file as it was and no temporary; only a full disk
// (or quota) counts as storage full.
TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFile) {
  struct Case {
    int error;
    bool storage_full;
  } cases[] = {{ENOSPC, true}, {EDQUOT, true}, {EIO, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string path = dir_ / "Data.bytes";
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("the good key")).ok());
    SimulateWriteErrorForTesting(c.error);
    auto r = WriteFileAtomically(path, std::string_view("never"));
    SimulateWriteErrorForTesting(0);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().find("storage is full") != std::string::npos, c.storage_full) << r.error();
    EXPECT_EQ(TakeStorageFull(), c.storage_full);
    EXPECT_FALSE(TakeStorageFull());  // told once
    EXPECT_EQ(Read(path), "the good key");
    EXPECT_EQ(Names(dir_.Path()), (std::set<std::string>{"Data.bytes"}));
  }
  // A folder that cannot be made is a plain failure.
  std::ofstream(dir_ / "file") << "x";
  EXPECT_FALSE(WriteFileAtomically(dir_ / "file/inside", std::string_view("x")).ok());
  EXPECT_FALSE(TakeStorageFull());
}

// The two halves for a file checked before it takes its place.
TEST_F(AtomicFileTest, TemporaryFirstThenCommitOrDiscard) {
  const std::string path = dir_ / "bundle__ktd";
  ASSERT_TRUE(WriteFileAtomically(path, std::string_view("old")).ok());
  ASSERT_TRUE(WriteTemporary(path, {'n', 'e', 'w'}).ok());
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(Read(TemporaryOf(path)), "new");
  EXPECT_TRUE(Private(TemporaryOf(path)));
  DiscardTemporary(path);
  EXPECT_EQ(Names(dir_.Path()), (std::set<std::string>{"bundle__ktd"}));
  ASSERT_TRUE(WriteTemporary(path, {'n', 'e', 'w'}).ok());
  ASSERT_TRUE(CommitTemporary(path).ok());
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Names(dir_.Path()), (std::set<std::string>{"bundle__ktd"}));
  EXPECT_FALSE(CommitTemporary(path).ok());  // nothing left to commit
  EXPECT_EQ(Read(path), "new");
}

// A writer object that goes without committing takes its temporary along, but never one that a
// later writer of the same file made meanwhile.
TEST_F(AtomicFileTest, AnAbandonedWriterRemovesOnlyItsOwnTemporary) {
  const std::string path = dir_ / "tmp";
  {
    auto first = AtomicFile::Create(path);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(first->Write("a", 1).ok());
  }
  EXPECT_FALSE(fs::exists(TemporaryOf(path)));
  auto older = AtomicFile::Create(path);
  ASSERT_TRUE(older.ok());
  ASSERT_TRUE(older->Write("old", 3).ok());
  auto newer = AtomicFile::Create(path);  // replaces the older one's temporary
  ASSERT_TRUE(newer.ok());
  ASSERT_TRUE(newer->Write("new", 3).ok());
  older->Discard();
  ASSERT_TRUE(newer->Commit().ok());
  EXPECT_EQ(Read(path), "new");
}

TEST_F(AtomicFileTest, StaleTemporariesGoAndNothingElse) {
  const std::set<std::string> kept = {"tmp",           "tmp.png", "tmp.png-journal", "Data.bytes",
                                      "SaveData.lark", "KTMap",   "a/b__ktd",        "a",
                                      "tmpl.json",     "x.tmpl",  "notes.tmp1"};
  const std::set<std::string> stale = {"tmp.tmp", "Data.bytes.part", "tmp.tmpAb12Cd",
                                       "SaveData.lark.tmp", "a/b__ktd.tmp"};
  for (const auto& n : kept) {
    if (n == "a") continue;
    fs::create_directories(fs::path(dir_ / n).parent_path());
    std::ofstream(dir_ / n) << "";
  }
  for (const auto& n : stale) std::ofstream(dir_ / n) << "";
  EXPECT_EQ(RemoveStaleTemporaries(dir_.Path()), 4);
  EXPECT_TRUE(fs::exists(dir_ / "a/b__ktd.tmp"));  // below the folder: only when asked
  EXPECT_EQ(RemoveStaleTemporaries(dir_.Path(), true), 1);
  EXPECT_EQ(Names(dir_.Path()), kept);
  EXPECT_EQ(RemoveStaleTemporaries(dir_ / "missing"), 0);
}

}  // namespace
}  // namespace Lark::test
