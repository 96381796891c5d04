#include "app/KTUserIDManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/LarkStoreParam.h"
#include "platform/core/RoutineRunner.h"
#include "support/DataFixture.h"
#include "support/LoopbackServer.h"

namespace Lark::test {
namespace {

using KTUserIDManagerTest = DataFixture;

TEST_F(KTUserIDManagerTest, UserIdIsMadeOnceAndStoredEncrypted) {
  EXPECT_EQ(Lark::KTUserIDManager::UserID(), "");  // first read creates the empty entry
  std::ifstream in(Path("SaveData.lark"));
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("mFUrM"), std::string::npos);

  Lark::KTUserIDManager::InitUserID();
  std::string id = Lark::KTUserIDManager::UserID();
  EXPECT_EQ(id.size(), 12u);
  Lark::KTUserIDManager::InitUserID();
  EXPECT_EQ(Lark::KTUserIDManager::UserID(), id);

  std::ifstream again(Path("SaveData.lark"));
  std::stringstream all;
  all << again.rdbuf();
  EXPECT_EQ(all.str().find(id), std::string::npos);  // never in the clear
  EXPECT_EQ(Lark::KTUserIDManager::UserIDKey().rfind("mFUrM?encrypt=true&password=", 0), 0u);
}

// A first start makes the ID straight away, without a read before it.
TEST_F(KTUserIDManagerTest, AFirstStartMakesTheIdWithoutAnEarlierRead) {
  Lark::KTUserIDManager::InitUserID();
  const std::string id = Lark::LarkStoreParam::PeekUserID();
  EXPECT_EQ(id.size(), 12u);
  EXPECT_EQ(Lark::KTUserIDManager::UserID(), id);
}

// The start-up writes the ID on a worker; a main-thread write of the same file meanwhile (the
// terms accepted) loses nothing, and the ID made is kept.
TEST_F(KTUserIDManagerTest, TheIdWrittenOnAWorkerAndAMainThreadWriteMeanwhileBothStay) {
  plat::RoutineRunner runner;
  runner.Start(Lark::KTUserIDManager::InitUserIDAsync());
  Lark::LarkStoreParam::SetIsAgreedTerms(true);
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return runner.Count() == 0; }));
  const std::string id = Lark::LarkStoreParam::PeekUserID();
  EXPECT_EQ(id.size(), 12u);
  EXPECT_TRUE(Lark::LarkStoreParam::IsAgreedTerms());
  runner.Start(Lark::KTUserIDManager::InitUserIDAsync());
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return runner.Count() == 0; }));
  EXPECT_EQ(Lark::KTUserIDManager::UserID(), id);
}

}  // namespace
}  // namespace Lark::test
