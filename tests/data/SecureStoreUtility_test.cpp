/*
 * Compares each key accessor with the value the pack tool builds for it, then searches the data
 * file's raw bytes for two of those keys.
 */
#include "data/SecureStoreUtility.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/AbstractDAO.h"
#include "support/DataFixture.h"
#include "tools/pack/DataFile.h"

namespace Lark::test {
namespace {

using SecureStoreUtilityTest = DataFixture;

TEST_F(SecureStoreUtilityTest, ThePackagedKeysAreReadFromTheDataFileAndAreNotInTheClear) {
  auto values = Lark::pack::BuildDataFileValues();
  EXPECT_EQ(SecureStoreUtility::GetDBKey(), values.db_key);
  EXPECT_EQ(SecureStoreUtility::GetServerTimeKey(), values.server_time_key);
  EXPECT_EQ(SecureStoreUtility::GetServerTimeIV(), values.server_time_iv);
  EXPECT_EQ(SecureStoreUtility::GetABCryptKey(), values.ab_crypt_key);
  EXPECT_EQ(SecureStoreUtility::GetMasterScramble(), values.master_scramble);
  EXPECT_EQ(AbstractDAO::Define::DB_HASH_KEY(), values.db_hash_key);
  std::ifstream in(Path("Data.bytes"), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // The whole file was read in binary mode, so a key stored as plain text at any offset would be
  // found and fail the test.
  EXPECT_EQ(ss.str().find(values.db_key), std::string::npos);
  EXPECT_EQ(ss.str().find(values.server_time_key), std::string::npos);
}

}  // namespace
}  // namespace Lark::test
