// The home screen after a real start-up: the notices each showing runs, in their order, and the
// event banner with rows that lack a picture or a link.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/KTGameManager.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "game/CharaService.h"
#include "game/PlayerService.h"
#include "outgame/chara/HomeCharaSelector.h"
#include "outgame/home/HomeScreen.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "support/StartupFixture.h"

namespace Lark::test {
namespace {

// Each case starts from a launched game whose home screen has already run through its first
// notices. The holder and screen pointers belong to that launch and are not owned here.
class Home : public ::testing::Test {
 protected:
  // Everything the start-up reads must be in place before Launch: the app list and whatever
  // BeforeLaunch publishes. The log sink also goes in first, so warnings from the start-up itself
  // are caught.
  void SetUp() override {
    std::filesystem::create_directories(f.DataDir());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game starts.
    std::ofstream(f.DataDir() + "/installed_apps.txt") << "jp.example.lark.sister\n";
    BeforeLaunch();
    old_sink_ = plat::log::SetSink([this](plat::log::Level l, std::string_view m) {
      if (l >= plat::log::Level::Warn) warnings_.emplace_back(m);
    });
    f.Launch();
    ASSERT_TRUE(f.StartHome());
    holder_ = OutgameScreenHolder::Existing();
    home_ = static_cast<HomeScreen*>(holder_->Find(OutgameScreenDef::Home));
    // The first showing's notices are answered; each case sets its own and shows home again.
    Notices();
    ASSERT_FALSE(home_->NoticesRunning());
  }
  // The sink captures this fixture, so the old one has to return before the fixture is destroyed.
  void TearDown() override { plat::log::SetSink(old_sink_); }
  // Runs before Launch, so a derived fixture can supply master data for the start-up.
  virtual void BeforeLaunch() {}
  // Returns a copy, empty while there is no controller, so callers can hold it while popups close.
  std::vector<PopupBase*> Popups() {
    auto* pc = PopupController::Existing();
    return pc ? pc->Popups() : std::vector<PopupBase*>{};
  }
  // The title of the last popup in the list, under either spelling of the node's name. An empty
  // string means no popup, while "?" means a popup without a title text, so an unexpected popup
  // still shows up in a comparison.
  std::string TopTitle() {
    auto p = Popups();
    if (p.empty()) return "";
    for (const char* name : {"title", "Title"}) {
      if (auto* n = p.back()->GetNode().FindDeep(name))
        if (auto* t = n->Get<plat::ui::Text>()) return t->text;
    }
    return "?";
  }
  // Goes by way of the menu, because the notices start when home is shown. Each change must finish
  // before the next begins, and the method returns while the notices are still running. A failed
  // ASSERT here leaves only this helper, not the calling test.
  void ShowHomeAgain() {
    holder_->GoTo(OutgameScreenDef::Menu, true);
    ASSERT_TRUE(f.Pump([this] {
      return OutgameScreenHolder::CurrentScreen() == OutgameScreenDef::Menu &&
             !holder_->IsSceneChangeInProgress;
    }));
    holder_->GoTo(OutgameScreenDef::Home);
    ASSERT_TRUE(
        f.Pump([this] { return home_->NoticesRunning() && !holder_->IsSceneChangeInProgress; }));
  }
  // The popups the notices open, in order, each answered with its close button.
  std::vector<std::string> Notices() {
    std::vector<std::string> seen;
    // Waits for a popup or for the end of the run, whichever comes first. A timeout also ends the
    // loop, so the list may then be incomplete; callers check NoticesRunning afterwards.
    while (f.Pump([this] { return !Popups().empty() || !home_->NoticesRunning(); }, 10)) {
      if (Popups().empty()) break;
      // The condition never holds, so Pump runs for its full time and acts as a plain wait.
      f.Pump([] { return false; }, 0.5);  // open
      seen.push_back(TopTitle());
      auto* p = Popups().back();
      // A popup without a usable close button is hidden directly, so the run can go on.
      if (!f.Press("closeButton")) p->Hide();
      // Without this wait the same popup could be recorded twice. The pointer is only compared,
      // never followed, so it may already be dead.
      f.Pump([this, p] {
        auto now = Popups();
        return std::find(now.begin(), now.end(), p) == now.end();
      });
    }
    return seen;
  }

  StartupFixture f;
  OutgameScreenHolder* holder_ = nullptr;
  HomeScreen* home_ = nullptr;
  std::vector<std::string> warnings_;
  plat::log::Sink old_sink_;
};

// All cases share one launch and one player, so every field that decides a notice is set again for
// each row. With everything due, the reward, the introduction and the review appear in that order.
// With the reward taken and 5 chips, only the review is left.
TEST_F(Home, TheNoticesComeInTheirOrderAndAtMostOneFinalOne) {
  struct Case {
    const char* what;
    bool reward_taken;
    int chips;
    bool review_due;
    std::vector<std::string> popups;
    bool push_due = false;
  };
  // In the last row both the push opt-in and the review are due, and the empty popup list shows
  // that the opt-in takes the review's place.
  const Case cases[] = {
      {"everything due",
       false,
       0,
       true,
       {"アイテムゲット！", "姉妹アプリのご紹介", "レビューのお願い"}},
      {"the reward once only", true, 0, true, {"姉妹アプリのご紹介", "レビューのお願い"}},
      {"chips: no introduction", true, 5, true, {"レビューのお願い"}},
      {"nothing due: the advert request", true, 5, false, {}},
      // The opt-in has no popup of its own: it subscribes and switches notifications on.
      {"the push opt-in before the review", true, 5, true, {}, true},
  };
  KM::I().ParameterDictionary["installed_app_reward_count"] = 0;  // keeps the chips at 0
  for (const auto& c : cases) {
    auto& p = KD::M().PlayerEntity.Value();
    p.IsGetInstalledAppReward = c.reward_taken;
    p.ChipCount = c.chips;
    // The times and counts are put back too, since an earlier case may have changed them by
    // showing its notices.
    p.LastIntroduceAppAt = 0;
    p.CanReview = c.review_due;
    p.CanShowFirstReview = true;
    p.LastReviewAppealedAt = 0;
    p.SceneCountForReview = 100;
    p.IsPushOnAppealed = !c.push_due;
    p.EnableNoti = false;
    ShowHomeAgain();
    EXPECT_EQ(Notices(), c.popups) << c.what;
    EXPECT_TRUE(KD::M().PlayerEntity.Peek().IsPushOnAppealed) << c.what;
    // Notifications start switched off in every case, so they may be on afterwards only where the
    // opt-in was due.
    EXPECT_EQ(KD::M().PlayerEntity.Peek().EnableNoti, c.push_due) << c.what;
    EXPECT_FALSE(home_->NoticesRunning()) << c.what;
  }
  EXPECT_TRUE(KD::M().PlayerEntity.Peek().IsGetInstalledAppReward);
}

// With 8 chips and a reward of 10 the player ends at 18, although the maximum is 12. The sum must
// not be cut to the limit.
TEST_F(Home, TheSisterAppRewardAddsChipsOnceEvenAboveTheMaximum) {
  KM::I().ParameterDictionary["installed_app_reward_count"] = 10;
  KM::I().ParameterDictionary["max_chip_count"] = 12;
  auto& p = KD::M().PlayerEntity.Value();
  p.IsGetInstalledAppReward = false;
  Service::Player()->SetChipCount(8);
  ShowHomeAgain();
  ASSERT_TRUE(f.Pump([this] { return TopTitle() == "アイテムゲット！"; }));
  // The chips are already added while the popup is still open; only the label on the screen waits
  // for the answer.
  EXPECT_EQ(Service::Player()->ChipCount(), 18);
  f.Pump([] { return false; }, 0.5);
  ASSERT_TRUE(f.Press("closeButton"));
  f.Pump([] { return false; }, 0.5);
  auto* chips = f.Find("chipCountText")->Get<plat::ui::Text>();
  EXPECT_EQ(chips->text, "18") << "refreshed when the popup is answered";
  // A second showing must not pay again, so the count stays at 18.
  ShowHomeAgain();
  f.Pump([this] { return !home_->NoticesRunning(); });
  EXPECT_EQ(Service::Player()->ChipCount(), 18);
}

TEST_F(Home, LeavingStopsTheNoticesAndTheNextShowingStartsThemAgain) {
  KD::M().PlayerEntity.Value().IsGetInstalledAppReward = false;
  KM::I().ParameterDictionary["installed_app_reward_count"] = 0;
  ShowHomeAgain();
  holder_->GoTo(OutgameScreenDef::Menu);
  // Gives a late popup time to appear over the menu, so that an empty list means something.
  f.Pump([] { return false; }, 2);
  EXPECT_TRUE(Popups().empty()) << "the reward waits for the home screen";
  EXPECT_FALSE(home_->NoticesRunning());
  holder_->GoTo(OutgameScreenDef::Home);
  ASSERT_TRUE(f.Pump([this] { return TopTitle() == "アイテムゲット！"; }));
}

// The brother the player manages stands on home with his name; the arrows change him, the
// change is kept, and the next start shows him again.
TEST_F(Home, TheArrowsChangeTheManagedBrotherAndTheNextStartKeepsHim) {
  auto* selector = home_->GetNode().FindDeep("selector")->Get<HomeCharaSelector>();
  ASSERT_NE(selector, nullptr);
  // Reads the sprite anew on each call, so the same helper serves before and after the change.
  auto plate = [this] {
    return f.Find("charaName")->FindDeep("name")->Get<plat::ui::Image>()->sprite;
  };
  EXPECT_EQ(selector->SelectedIndex(), Service::Chara()->CurrentCharaIndex());
  ASSERT_NE(selector->Selected(), nullptr) << "his figure is drawn";
  EXPECT_NE(plate().find("charaName_01"), std::string::npos) << plate();
  ASSERT_TRUE(f.Press("nextRight"));
  // The index alone is not enough: the slide has to end as well before the plate is checked.
  ASSERT_TRUE(f.Pump([&] { return !selector->Tweening() && selector->SelectedIndex() == 2; }));
  EXPECT_EQ(KD::M().PlayerEntity.Peek().SelectedCharaIndex, 2);
  EXPECT_NE(plate().find("charaName_02"), std::string::npos) << plate();
  // The tutorial brings the arrows above its filter: they are the screen's own child.
  EXPECT_EQ(f.Find("nextRight")->Parent()->Parent(), &home_->GetNode());

  holder_->GoTo(OutgameScreenDef::Menu);  // hiding home saves the player
  // The relaunch waits until home is fully left, because the choice must be saved before the next
  // start reads it.
  ASSERT_TRUE(f.Pump([this] { return !holder_->IsSceneChangeInProgress; }));
  f.Launch();
  ASSERT_TRUE(f.StartHome());
  // Found again through the fixture, since the earlier selector belongs to the previous launch.
  auto* again = f.Find("selector")->Get<HomeCharaSelector>();
  EXPECT_EQ(again->SelectedIndex(), 2);
}

// Three banners from the master data: one without a picture, one whose link is "null".
class HomeBanners : public Home {
 protected:
  void BeforeLaunch() override {
    f.Table("event_banner").rows_json = {
        R"([1, "banner_01", "https://lark.example.invalid/1", "2000-1-1 0:00:00", "", "", ""])",
        R"([2, "", "https://lark.example.invalid/2", "", "", "", ""])",
        R"([3, "banner_03", "null", "", "", "", ""])"};
    // Publishing here puts the rows in place before Launch, which SetUp calls right after this
    // hook.
    f.Publish();
  }
};

TEST_F(HomeBanners, RotateAndRowsWithoutAPictureOrLinkStillWork) {
  ShowHomeAgain();
  auto* img = f.Find("bannerImg")->Get<plat::ui::Image>();
  // The first, slid in as the screen shows, then every picture it changes to.
  auto& engine = f.GetEngine();
  // Lets the first banner finish sliding in before its changes are recorded.
  engine.StepFrames(30);
  std::vector<std::string> shown;
  // Only changes are recorded, so a banner that stays for many frames counts once. The loop stops
  // at the fourth picture, which proves the return to the first, or after 960 frames if the
  // rotation stalls.
  for (int frame = 0; frame < 60 * 16 && shown.size() < 4; ++frame) {
    if (shown.empty() || shown.back() != img->sprite) shown.push_back(img->sprite);
    engine.StepFrames(1);
  }
  // The row without a picture still takes its turn: its path is the bare folder with no name after
  // it.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Images/Banner/banner_01", "Images/Banner/",
                                      "Images/Banner/banner_03", "Images/Banner/banner_01"}));
  auto warned = [&](const std::string& part) {
    return std::any_of(warnings_.begin(), warnings_.end(),
                       [&](const std::string& w) { return w.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(warned("event banner 2: no picture"));
  EXPECT_TRUE(warned("event banner 3 has no link"));
  EXPECT_TRUE(f.Find("banner")->ActiveInHierarchy());
  EXPECT_TRUE(f.Press("toMenuButton")) << "the screen still works";
}

}  // namespace
}  // namespace Lark::test
