#include "outgame/widgets/BaseButton.h"

#include <gtest/gtest.h>

#include <string>

#include "outgame/audio/KTAudioManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Templates.h"
#include "support/OutgameFixture.h"

namespace Lark::test {
namespace {

using Lark::BaseButton;
using plat::ui::Node;

class WidgetTest : public Lark::test::OutgameFixture {};

constexpr const char* kAnimated = R"({"name": "v", "components": [
  {"type": "Image"}, {"type": "Button"},
  {"type": "Animator", "states": {"Show": {"duration": 0.5, "tracks": [
      {"prop": "alpha", "keys": [[0, 0], [0.5, 1]]}]}}},
  {"type": "BaseButton", "fields": {"IsOnce": true}}]})";

TEST_F(WidgetTest, BaseAnimatorCallsBackWhenTheStateHasPlayedOnce) {
  auto& v = AddView(kAnimated);
  auto* b = v.Get<BaseButton>();
  int done = 0;
  b->Show([&] { ++done; });
  EXPECT_EQ(b->PlayingName, "Show");
  Run(0.4);
  EXPECT_EQ(done, 0);
  Run(0.2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(b->PlayingName, "");
  Run(1);
  EXPECT_EQ(done, 1);

  b->Show([&] { ++done; });
  b->Stop();
  Run(1);
  EXPECT_EQ(done, 1) << "a stopped sequence does not call back";

  v.SetActive(false);
  b->Show([&] { ++done; });
  EXPECT_EQ(done, 2) << "an inactive object calls back at once";
}

TEST_F(WidgetTest, ViewsAnimateWhileTheGameIsPaused) {
  engine_->SetTimeScale(0);
  auto& v = AddView(kAnimated);
  int done = 0;
  v.Get<BaseButton>()->Show([&] { ++done; });
  Run(0.6);
  EXPECT_EQ(done, 1);
}

TEST_F(WidgetTest, AnOnceButtonWorksOnceAndPlaysTheButtonSe) {
  auto& v = AddView(kAnimated);
  auto* b = v.Get<BaseButton>();
  int events = 0;
  b->Event = [&] { ++events; };
  for (int i = 0; i < 3; ++i) v.Get<plat::ui::Button>()->Press();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(audio_->Playing(std::string(Lark::KTAudioManager::SePath) + "button").size(), 1u);
}

TEST_F(WidgetTest, CommonButtonFollowsThePointer) {
  auto& v = AddView(R"({"name": "v", "rect": {"anchor": "stretch"},
      "components": [{"type": "Image"}, {"type": "Button"},
      {"type": "CommonButton", "fields": {"IsPlayTapSe": false}}]})");
  auto* b = v.Get<Lark::CommonButton>();
  int events = 0;
  b->Event = [&] { ++events; };
  world_->PointerDown({375, 667});
  Frames(1);
  EXPECT_FALSE(b->Untapped());
  world_->PointerUp({375, 667});
  Frames(1);
  EXPECT_TRUE(b->Untapped());
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(audio_->Log().empty()) << "IsPlayTapSe off";
}

}  // namespace
}  // namespace Lark::test
