/*
 * Drives the introduction and review prompts with a hand-moved clock and a parameter table, both
 * passed to the service as callbacks. The review half also works on the player entity in the data
 * manager, so Start must run first.
 */
#include "app/CommonService.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/KTDataManager.h"
#include "support/DataFixture.h"

namespace Lark::test {
namespace {

using CommonServiceTest = DataFixture;

TEST_F(CommonServiceTest, IntroductionAndReviewPromptsFollowTheirIntervals) {
  Start();
  int64_t now = 1000;
  std::map<std::string, float, std::less<>> params = {{"introduce_other_app_interval", 100},
                                                      {"can_review_Android", 1},
                                                      {"interval_of_review", 50},
                                                      {"scene_count_for_review", 3},
                                                      {"scene_count_for_update_review", 5}};
  Lark::CommonService common(
      [&](std::string_view k, float d) {
        // A missing key falls back to the caller's default, and std::less<> lets find take the
        // string_view directly.
        auto it = params.find(k);
        return it == params.end() ? d : it->second;
      },
      [&] { return now; });
  EXPECT_TRUE(common.ShouldShowIntroduceApp());
  EXPECT_FALSE(common.ShouldShowIntroduceApp());
  // Exactly one interval later, 1100 - 1000 = 100, the prompt is due again.
  now += 100;
  EXPECT_TRUE(common.ShouldShowIntroduceApp());

  auto& player = Lark::KD::M().PlayerEntity.Value();
  // One scene short of the required 3.
  player.SceneCountForReview = 2;
  EXPECT_FALSE(common.ShouldShowReview());
  player.SceneCountForReview = 3;
  EXPECT_TRUE(common.ShouldShowReview());
  // Showing the prompt uses up both flags and records the time.
  EXPECT_FALSE(player.CanReview);
  EXPECT_FALSE(player.CanShowFirstReview);
  EXPECT_EQ(player.LastReviewAppealedAt, now);
  EXPECT_FALSE(common.ShouldShowReview());  // one prompt per version
}

}  // namespace
}  // namespace Lark::test
