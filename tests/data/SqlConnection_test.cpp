#include "data/SqlConnection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/KTDataManager.h"
#include "data/SecureStoreUtility.h"
#include "support/DataFixture.h"

namespace Lark::test {
namespace {

using SqlConnectionTest = DataFixture;

TEST_F(SqlConnectionTest, OneKeyedOpenServesEveryOperationUntilTheFileIsReplaced) {
  Start();
  auto& dm = KD::I();
  KD::M().PlayerEntity.Value().ChipCount = 1;
  ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
  Frame();
  std::filesystem::copy_file(Path("tmp.png"), Path("copy.png"));
  for (int i = 2; i <= 5; ++i) {
    KD::M().PlayerEntity.Value().ChipCount = i;
    ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
    Frame();
  }
  EXPECT_EQ(dm.Connection().OpenCount(), 1);
  // Replaced behind our back (a restored copy): the next operation opens the new file.
  std::filesystem::rename(Path("copy.png"), Path("tmp.png"));
  DataTable t = dm.GetBaseDAO("player_info").GetAllData();
  ASSERT_EQ(t.Rows.size(), 1u);
  EXPECT_EQ(std::get<int64_t>(t.Rows[0]["chip_count"]), 1);
  EXPECT_EQ(dm.Connection().OpenCount(), 2);
}

TEST_F(SqlConnectionTest, WithoutThePackagedKeysTheDatabaseStaysClosed) {
  std::filesystem::remove(Path("Data.bytes"));
  EXPECT_EQ(SecureStoreUtility::GetDBKey(), "");
  EXPECT_FALSE(KD::I().InitPlayerDAO());
  EXPECT_FALSE(std::filesystem::exists(Path("tmp.png")));
  EXPECT_GT(ErrorCount(), 0);
}

}  // namespace
}  // namespace Lark::test
