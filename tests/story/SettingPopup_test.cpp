// The story's settings popup: what it opens with, when the volumes apply, and what it stores.
#include "story/SettingPopup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/LarkStoreParam.h"
#include "game/PlayerService.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"
#include "platform/vn/ScenarioEngine.h"
#include "story/StoryCustomUI.h"
#include "story/StoryStarter.h"
#include "support/StoryFixture.h"

namespace Lark::test {
namespace {

// Opens the settings popup over a short scene and follows its values into the player's settings
// and the engine. Volumes and text speed take different paths: a volume applies while its slider
// moves and on release, the speed only with the apply button. SetUp prepares the scene but does
// not open it, so a test can first store the values the popup should start from.
class SettingPopupTest : public StoryFixture {
 protected:
  void SetUp() override {
    StoryFixture::SetUp();
    WriteScenario({{"1_c1", "Command|Arg1|Text\n*1_c1_s5\n||一\n||二\n||三\nEnd\n"}});
    OpenScene(1, 1, 5);
    StoryStarter::SetChapter(1, 1, 5, true);
  }
  // Needs an open story, since the popup belongs to the story's interface.
  SettingPopup& Popup() { return *UI()->Settings(); }
  plat::ui::Slider& SliderNamed(const std::string& name) {
    return *FindAny(name)->Get<plat::ui::Slider>();
  }
};

TEST_F(SettingPopupTest, OpensWithTheStoredValuesAndStopsAuto) {
  // A volume outside 0..1 in storage (an older build, a hand-edited file) opens within it.
  LarkStoreParam::SetBGMVolume(1.7f);
  LarkStoreParam::SetSEVolume(-2.0f);
  // NaN compares false with both bounds, so clamping alone would let it through; it has to become
  // the default 0.5.
  LarkStoreParam::SetVoiceVolume(std::nanf(""));
  Player().SetTextSpeed(3);
  OpenStory();
  FindAny("autoToggle")->Get<plat::ui::Toggle>()->SetIsOn(true);
  EXPECT_TRUE(Vn()->AutoPageAdvance());
  ASSERT_TRUE(Press("settingButton"));
  EXPECT_TRUE(Popup().GetNode().ActiveSelf());
  EXPECT_FALSE(Vn()->AutoPageAdvance());
  EXPECT_FALSE(FindAny("autoToggle")->Get<plat::ui::Toggle>()->IsOn());
  const StorySetting opening = Popup().Opening();
  EXPECT_EQ(opening.BgmVolume, 1.0f);
  EXPECT_EQ(opening.SeVolume, 0.0f);
  EXPECT_EQ(opening.VoiceVolume, 0.5f);
  EXPECT_EQ(opening.TextSpeedIndex, 3);
  EXPECT_EQ(SliderNamed("bgmSlider").Value(), 1.0f);
}

TEST_F(SettingPopupTest, ASlidingVolumeAppliesEveryElevenChangesAndOnRelease) {
  OpenStory();
  ASSERT_TRUE(Press("settingButton"));
  auto& bgm = SliderNamed("bgmSlider");
  const float se = Player().SEVolume();
  // Ten changes, from 0.49 down to 0.40, stay one short of the number that applies.
  for (int i = 1; i <= 10; ++i) bgm.SetValue(0.5f - 0.01f * static_cast<float>(i));
  EXPECT_FLOAT_EQ(Player().BGMVolume(), 0.5f);  // nothing yet
  bgm.SetValue(0.39f);                          // the eleventh
  EXPECT_FLOAT_EQ(Player().BGMVolume(), 0.39f);
  EXPECT_FLOAT_EQ(Vn()->Volume(plat::vn::Channel::Bgm), 0.39f);
  // The count starts over after the eleventh change, so this single one waits until the release
  // below.
  bgm.SetValue(0.3f);
  EXPECT_FLOAT_EQ(Player().BGMVolume(), 0.39f);
  bgm.OnPointerUp({});
  EXPECT_FLOAT_EQ(Player().BGMVolume(), 0.3f);
  // Moving one slider must leave the other channel as it was.
  EXPECT_FLOAT_EQ(Player().SEVolume(), se);
  EXPECT_EQ(Player().TextSpeed(), 2);
}

TEST_F(SettingPopupTest, TheSpeedStaysInItsRangeAndAppliesWithTheApplyButton) {
  Player().SetTextSpeed(4);
  OpenStory();
  const float started = Vn()->MessageSpeed();
  EXPECT_FLOAT_EQ(started, 1.0f);  // index 4 at the start: 4 × 0.25
  ASSERT_TRUE(Press("settingButton"));
  // 4 is the top index, so plus changes nothing here and the two minus presses below lead to 2.
  ASSERT_TRUE(Press("plusButton"));
  EXPECT_EQ(Popup().Current().TextSpeedIndex, 4);
  ASSERT_TRUE(Press("minusButton"));
  ASSERT_TRUE(Press("minusButton"));
  EXPECT_EQ(Popup().Current().TextSpeedIndex, 2);
  // Index 2 out of a top of 4 puts the slider halfway.
  EXPECT_FLOAT_EQ(FindAny("speedSlider")->FindDeep("slider")->Get<plat::ui::Slider>()->Value(),
                  0.5f);
  EXPECT_EQ(Player().TextSpeed(), 4);  // not before the apply button
  EXPECT_FLOAT_EQ(Vn()->MessageSpeed(), started);
  ASSERT_TRUE(Press("applyButton"));
  Frames(20);
  EXPECT_EQ(Player().TextSpeed(), 2);
  EXPECT_EQ(LarkStoreParam::TextSpeed(), 2);
  // Applying uses another formula than the start of the story: index 2 gives 0.36 here, where the
  // starting rule would give 2 × 0.25 = 0.5.
  EXPECT_FLOAT_EQ(Vn()->MessageSpeed(), 2.0f / 5.0f * 0.9f);
  EXPECT_FALSE(Popup().GetNode().ActiveSelf());
  // Reused on the next opening.
  ASSERT_TRUE(Press("settingButton"));
  // The popup takes its opening values anew each time, so it shows the applied 2 and not the 4
  // from the first opening.
  EXPECT_EQ(Popup().Opening().TextSpeedIndex, 2);
}

TEST_F(SettingPopupTest, TheBackKeyClosesItKeepingWhatWasApplied) {
  OpenStory();
  ASSERT_TRUE(Press("settingButton"));
  auto& voice = SliderNamed("voiceSlider");
  voice.SetValue(0.8f);
  // The release is what applies the volume; one change alone would still be waiting when the popup
  // closes.
  voice.OnPointerUp({});
  // Raises the speed to 3 in the popup only, and closing with the back key drops it.
  ASSERT_TRUE(Press("plusButton"));
  world_->BackKey();
  Frames(20);
  EXPECT_FALSE(Popup().GetNode().ActiveSelf());
  EXPECT_FLOAT_EQ(Player().VoiceVolume(), 0.8f);
  EXPECT_EQ(Player().TextSpeed(), 2);  // the speed was not applied
  EXPECT_EQ(Shown(), "一");            // and the story is still there
}

}  // namespace
}  // namespace Lark::test
