/*
 * Checks how the main tutorial phase moves and where it is kept. Proceeding only goes forward, a
 * reset falls back to the last point that can be resumed, and setting the phase directly goes
 * either way. Each phase must match in the player record and, after a reload, in the stored
 * parameter too.
 */
#include "game/TutorialService.h"

#include <gtest/gtest.h>

#include "common/EventName.h"
#include "data/LarkStoreParam.h"
#include "support/RulesFixture.h"

namespace Lark::test {
namespace {

using TutorialServiceTest = RulesFixture;

TEST_F(TutorialServiceTest, TutorialOnlyMovesForward) {
  using P = TutorialPhase;
  const std::tuple<P, P, P> proceed[] = {{P::None, P::Prologue, P::Prologue},
                                         {P::StorySelect, P::Home, P::StorySelect},
                                         {P::Home, P::Home, P::Home},
                                         {P::Story, P::Finish, P::Finish}};
  for (auto [from, to, after] : proceed) {
    Tutorial().SetMainPhase(from);
    // Cleared after the starting phase is set, so only events from proceeding are counted.
    events_.clear();
    Tutorial().ProceedTutorial(to);
    EXPECT_EQ(Tutorial().MainPhase(), after);
    EXPECT_EQ(events_.size(), after == P::Finish ? 1u : 0u);
  }
  EXPECT_EQ(events_.back(), (SentEvent{"FinishedTutorial", "FinishedTutorial", "1"}));
  // Finishing twice sends nothing more, since the phase no longer changes.
  Tutorial().ProceedTutorial(P::Finish);
  EXPECT_EQ(events_.size(), 1u);

  // Prologue starts over from None, StorySelect and Story return to Home, and None, Home and
  // Finish stay.
  const std::pair<P, P> reset[] = {{P::None, P::None},  {P::Prologue, P::None},
                                   {P::Home, P::Home},  {P::StorySelect, P::Home},
                                   {P::Story, P::Home}, {P::Finish, P::Finish}};
  for (auto [from, after] : reset) {
    Tutorial().SetMainPhase(from);
    Tutorial().ResetTutorialIfNeeded();
    EXPECT_EQ(Tutorial().MainPhase(), after);
    EXPECT_EQ(M().PlayerEntity.Value().TutorialPhase, ToInt(after));
  }
  Tutorial().SetMainPhase(P::Story);
  Reload();
  EXPECT_EQ(LarkStoreParam::TutorialPhase(), ToInt(P::Story));
  EXPECT_EQ(M().PlayerEntity.Value().TutorialPhase, ToInt(P::Story));
}

}  // namespace
}  // namespace Lark::test
