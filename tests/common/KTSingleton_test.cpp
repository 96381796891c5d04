/*
 * Checks that the first object to call Awake becomes the instance, that a later one is turned
 * away, and that a factory makes the instance on demand when there is none.
 */
#include "common/KTSingleton.h"

#include <gtest/gtest.h>

#include "support/DataFixture.h"

namespace Lark::test {
namespace {

using KTSingletonTest = DataFixture;

class Manager : public Lark::KTSingleton<Manager> {
 public:
  explicit Manager(int v = 0) : value(v) {}
  int value;
};

TEST_F(KTSingletonTest, TheFirstSingletonWinsAndResetForgetsIt) {
  EXPECT_EQ(Manager::Instance(), nullptr);
  Manager scene_object(1);
  EXPECT_TRUE(scene_object.Awake());
  Manager duplicate(2);
  EXPECT_FALSE(duplicate.Awake());
  EXPECT_EQ(Manager::Instance(), &scene_object);

  Lark::SingletonRegistry::Reset();
  // Instance builds through the factory once and then returns the same object, marked to survive
  // scene changes.
  Manager::SetFactory([] { return std::make_unique<Manager>(7); });
  Manager* made = Manager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->value, 7);
  EXPECT_TRUE(made->IsDontDestroy());
  EXPECT_EQ(Manager::Instance(), made);
  Lark::SingletonRegistry::Reset();
  // With the factory removed as well, Instance gives null again, as it did at the start.
  Manager::SetFactory(nullptr);
  EXPECT_EQ(Manager::Instance(), nullptr);
}

}  // namespace
}  // namespace Lark::test
