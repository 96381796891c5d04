// Switching outgame screens: the order a switch tells the screens in, the guards (same screen,
// a switch running, a missing screen, a day change) and the back key on every screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KTGameManager.h"
#include "data/KTDataManager.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "outgame/screen/ScreenBase.h"
#include "platform/ui/Components.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/Templates.h"
#include "support/OutgameFixture.h"

namespace Lark::test {
namespace {

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Names itself from the layout and records what the holder tells it.
class RecordingScreen final : public ScreenBase {
 public:
  const char* TypeName() const override { return "RecordingScreen"; }
  void Bind(plat::ui::Fields& f) override { f.Value("_screenName", screen_name_); }
  void OnPrepareShow() override { Record("prepareShow"); }
  void OnShown() override { Record("shown"); }
  void OnChangeScenePostProcessFinished() override { Record("finished"); }
  void OnPrepareHide() override { Record("prepareHide"); }
  void OnHidden() override { Record("hidden"); }

 private:
  void Record(const char* what) { Events().push_back(screen_name_ + " " + what); }
};

std::string Screen(const std::string& name) {
  return "{\"name\": \"" + name +
         "\", \"components\": [{\"type\": \"RecordingScreen\", \"fields\": {\"_screenName\": \"" +
         name + "\"}}]}";
}

class ScreenSwitch : public OutgameFixture {
 protected:
  void SetUp() override {
    OutgameFixture::SetUp();
    Events().clear();
    plat::ui::Templates::RegisterBehaviour<RecordingScreen>("RecordingScreen");
    // Collect is listed by the holder but not in the layout.
    AddView(R"({"name": "Scene", "components": [{"type": "OutgameScreenHolder", "fields": {
                  "_screens": ["Home", "Menu", "Loading"]}}],
                "children": [)" +
            Screen("Home") + "," + Screen("Menu") + "," + Screen("Loading") + "]}");
    holder_ = OutgameScreenHolder::Existing();
    ASSERT_NE(holder_, nullptr);
    Settle();
    Events().clear();
  }
  void Settle() { Run(1.0); }
  ScreenBase& Of(OutgameScreenDef s) { return *holder_->Find(s); }
  float Alpha(OutgameScreenDef s) { return Of(s).ScreenCanvas()->alpha; }

  OutgameScreenHolder* holder_ = nullptr;
};

TEST_F(ScreenSwitch, OpensOnTheCurrentScreenAndCrossFadesInOrder) {
  EXPECT_EQ(holder_->Shown(), &Of(OutgameScreenDef::Home));
  EXPECT_FALSE(Of(OutgameScreenDef::Menu).GetNode().ActiveSelf());

  holder_->GoTo(OutgameScreenDef::Menu);
  EXPECT_TRUE(holder_->IsSceneChangeInProgress);
  Run(0.25);
  EXPECT_LT(Alpha(OutgameScreenDef::Home), 1) << "fading out";
  EXPECT_FALSE(Of(OutgameScreenDef::Home).ScreenCanvas()->interactable);
  EXPECT_FALSE(Of(OutgameScreenDef::Menu).GetNode().ActiveSelf()) << "not before the fade-out";
  Settle();
  EXPECT_FALSE(holder_->IsSceneChangeInProgress);
  EXPECT_EQ(holder_->Shown(), &Of(OutgameScreenDef::Menu));
  EXPECT_EQ(OutgameScreenHolder::CurrentScreen(), OutgameScreenDef::Menu);
  EXPECT_FALSE(Of(OutgameScreenDef::Home).GetNode().ActiveSelf());
  EXPECT_FLOAT_EQ(Alpha(OutgameScreenDef::Menu), 1);
  EXPECT_TRUE(Of(OutgameScreenDef::Menu).ScreenCanvas()->interactable);
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"Home prepareHide", "Home hidden", "Menu prepareShow",
                                      "Menu shown", "Menu finished"}));
}

TEST_F(ScreenSwitch, ToTheShownScreenDoesNothing) {
  holder_->GoTo(OutgameScreenDef::Home);
  EXPECT_FALSE(holder_->IsSceneChangeInProgress);
  Settle();
  EXPECT_TRUE(Events().empty());
}

// A double tap lands in the frames before the fade: the second request must not start a
// second switch over the first.
TEST_F(ScreenSwitch, ASecondRequestDuringASwitchIsIgnored) {
  holder_->GoTo(OutgameScreenDef::Menu);
  Frames(1);
  holder_->GoTo(OutgameScreenDef::Loading);
  holder_->GoTo(OutgameScreenDef::Menu);
  Settle();
  EXPECT_EQ(holder_->Shown(), &Of(OutgameScreenDef::Menu));
  EXPECT_FALSE(Of(OutgameScreenDef::Loading).GetNode().ActiveSelf());
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "Menu shown"), 1);
  // Once it has ended, the next request switches.
  holder_->GoTo(OutgameScreenDef::Loading);
  Settle();
  EXPECT_EQ(holder_->Shown(), &Of(OutgameScreenDef::Loading));
}

TEST_F(ScreenSwitch, AMissingScreenLeavesTheShownOneWorking) {
  holder_->GoTo(OutgameScreenDef::Collect);
  Settle();
  EXPECT_FALSE(holder_->IsSceneChangeInProgress);
  EXPECT_EQ(holder_->Shown(), &Of(OutgameScreenDef::Home));
  EXPECT_TRUE(Of(OutgameScreenDef::Home).ScreenCanvas()->interactable);
  EXPECT_FLOAT_EQ(Alpha(OutgameScreenDef::Home), 1);
  EXPECT_TRUE(Events().empty());
  ASSERT_FALSE(Problems().empty());
  EXPECT_NE(Problems().back().find("Collect"), std::string::npos);
}

TEST_F(ScreenSwitch, ShownAtOnceIsOpaqueWhenTheFadeOutEnds) {
  holder_->GoTo(OutgameScreenDef::Menu, true);
  // Two frames of pre-step, then the 0.3 s fade-out.
  Run(OutgameScreenHolder::kFadeDuration + 0.1);
  EXPECT_TRUE(Of(OutgameScreenDef::Menu).GetNode().ActiveSelf());
  EXPECT_FLOAT_EQ(Alpha(OutgameScreenDef::Menu), 1);
}

// After the daily boundary a switch becomes the restart popup; a story start still goes on.
TEST_F(ScreenSwitch, ADayChangeStopsSwitchesButNotTheStoryStart) {
  KM::I().HasMasterCashe = true;
  auto& player = KD::M().PlayerEntity.Value();
  player.TutorialPhase = 5;
  player.NextDateUpdateAt = 1;
  holder_->GoTo(OutgameScreenDef::Menu);
  Settle();
  EXPECT_EQ(holder_->Shown(), &Of(OutgameScreenDef::Home));
  auto* pc = PopupController::Existing();
  ASSERT_TRUE(pc && pc->HasPopup()) << "the restart popup";
  holder_->GoTo(OutgameScreenDef::Loading);
  Settle();
  EXPECT_EQ(holder_->Shown(), &Of(OutgameScreenDef::Loading));
}

using UnknownNames = OutgameFixture;

// A layout naming a screen the game does not know, or a way back to one, is told; the screens
// it does know still switch.
TEST_F(UnknownNames, AreToldAndTheKnownScreensStillSwitch) {
  AddView(R"({"name": "Scene", "components": [{"type": "OutgameScreenHolder", "fields": {
                "_screens": ["Home", "Shop", "Menu"]}}],
              "children": [
                {"name": "Home", "components": [{"type": "PlaceholderScreen",
                   "fields": {"_screenName": "Home"}}]},
                {"name": "Shop", "components": [{"type": "PlaceholderScreen",
                   "fields": {"_screenName": "Shop", "_backTo": "Home"}}]},
                {"name": "Menu", "components": [{"type": "PlaceholderScreen",
                   "fields": {"_screenName": "Menu", "_backTo": "Nowhere"}},
                  {"type": "Button"}]}]})");
  auto* holder = OutgameScreenHolder::Existing();
  Run(1.0);
  auto told = [this](const char* part) {
    for (const auto& p : Problems())
      if (p.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(told("unknown name 'Shop'"));
  holder->GoTo(OutgameScreenDef::Menu);
  Run(1.0);
  EXPECT_EQ(OutgameScreenHolder::CurrentScreen(), OutgameScreenDef::Menu);
  EXPECT_TRUE(told("unknown screen 'Nowhere'"));
  EXPECT_FALSE(holder->OnPressBackKey()) << "no way back was given";
}

// The real scene: where the back key leads from each screen.
class OutgameBackKey : public OutgameFixture {
 protected:
  void SetUp() override {
    OutgameFixture::SetUp();
    KM::I();  // listens to the back key
    ASSERT_TRUE(world_->Scenes().LoadNow("Outgame"));
    holder_ = OutgameScreenHolder::Existing();
    ASSERT_NE(holder_, nullptr);
    Run(1.0);
  }
  OutgameScreenHolder* holder_ = nullptr;
};

TEST_F(OutgameBackKey, LeadsBackTowardsHomeAndHomeOffersToQuit) {
  struct Case {
    OutgameScreenDef from;
    OutgameScreenDef to;  // `from` itself: the key does nothing there
  };
  const Case cases[] = {
      {OutgameScreenDef::StorySelect, OutgameScreenDef::Home},
      {OutgameScreenDef::Menu, OutgameScreenDef::Home},
      {OutgameScreenDef::Collect, OutgameScreenDef::Menu},
      {OutgameScreenDef::StillView, OutgameScreenDef::StillView},
      {OutgameScreenDef::Anounce, OutgameScreenDef::Menu},
      {OutgameScreenDef::Loading, OutgameScreenDef::Loading},
      {OutgameScreenDef::HelpTop, OutgameScreenDef::Menu},
      {OutgameScreenDef::HelpDetail, OutgameScreenDef::HelpTop},
  };
  for (const auto& c : cases) {
    const std::string name(ScreenName(c.from));
    holder_->GoTo(c.from, true);
    // The story select screen takes keys once its chapter buttons have shown (a second).
    Run(1.5);
    ASSERT_EQ(OutgameScreenHolder::CurrentScreen(), c.from) << name;
    world_->BackKey();
    EXPECT_TRUE(holder_->IsSceneChangeInProgress || c.to == c.from) << name;
    // During the switch the key is ignored.
    world_->BackKey();
    Run(1.0);
    EXPECT_EQ(OutgameScreenHolder::CurrentScreen(), c.to) << name;
    auto* pc = PopupController::Existing();
    EXPECT_FALSE(pc && pc->HasPopup()) << name;
  }
  holder_->GoTo(OutgameScreenDef::Home, true);
  Run(1.0);
  world_->BackKey();
  Run(0.5);
  auto* pc = PopupController::Existing();
  ASSERT_TRUE(pc && pc->HasPopup()) << "the quit question";
  EXPECT_EQ(OutgameScreenHolder::CurrentScreen(), OutgameScreenDef::Home);
}

}  // namespace
}  // namespace Lark::test
