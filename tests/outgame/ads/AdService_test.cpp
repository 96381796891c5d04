// The advertising service against a scripted network: when a full-screen advert may show, the
// first network tried before the second, and rewarded chips paid exactly once per watched video,
// up to the daily limit, across reboots and restarts.
#include "outgame/ads/AdService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/KTGameManager.h"
#include "app/KTTimeUtil.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/ads/FirstNetworkAds.h"
#include "outgame/ads/SecondNetworkAds.h"
#include "platform/ads/Networks.h"
#include "platform/ads/ScriptedBackend.h"
#include "platform/core/Clock.h"
#include "support/RulesFixture.h"

namespace Lark::test {
namespace {

using plat::ads::Format;
using plat::ads::Network;
using plat::ads::Outcome;
using plat::ads::ScriptedBackend;

// 2023-11-15 00:00 on the game's clock (local seconds, no zone).
constexpr int64_t kMidnight = 1'700'006'400;

// Counts how often each of a request's two callbacks has run. A request answered once leaves 1 in
// one field and 0 in the other, a double answer would show as 2, and a request dropped in silence
// leaves both at 0.
struct Ends {
  int ok = 0, failed = 0;
};

// Fixture that puts an AdService between recording hooks above it and a ScriptedBackend below. The
// player and the parameters outlive a service, so a test can replace the service, the networks or
// both and see what carries over.
class AdServiceTest : public RulesFixture {
 protected:
  // The order matters: the clock must be in the engine and the networks installed before
  // NewService builds on them. The defaults let an advert through: interval 0, rate 1, the
  // tutorial finished, and chips at 0, far under the maximum of 99.
  void SetUp() override {
    RulesFixture::SetUp();
    auto clock = std::make_unique<plat::ManualClock>(kMidnight + 12 * 3600, 0);
    // Taken before the move, because the engine owns the clock afterwards. The raw pointer is good
    // only as long as the engine keeps this clock.
    clock_ = clock.get();
    engine_->SetClock(std::move(clock));
    now_ = kMidnight + 12 * 3600;
    NewNetworks();
    params_ = {{"first_network_banner_ad_enabled", 1},
               {"first_network_rectangle_ad_enabled", 1},
               {"first_network_interstitial_ad_enabled", 1},
               {"first_network_video_ad_enabled", 1},
               {"second_network_interstitial_ad_enabled", 1},
               {"second_network_video_ad_enabled", 1},
               {"max_chip_count", 99},
               {"daily_video_ad_count", 3},
               {"chip_count_by_video_ad", 2},
               {"fullscreen_ad_rate", 1},
               {"fullscreen_ad_interval", 0}};
    int id = 1;
    // Each network and format finds its ad unit through a keyword row here. Emptying this list is
    // how a later test takes the unit ids away.
    for (const char* key :
         {"first_network_banner_id", "first_network_rectangle_id", "first_network_interstitial_id",
          "first_network_video_id", "second_network_interstitial_id", "second_network_video_id"}) {
      SdkIdsEntity row;
      row.Id = id++;
      row.Keyword = key;
      row.Android = std::string("unit-") + key;
      M().SdkIdsList.push_back(row);
    }
    Player().SetTutorialPhase(TutorialPhase::Finish);
    Player().SetChipCount(0);
    NewService();
  }
  void TearDown() override {
    // The service was built from the fixture's context and player, so it goes before the base
    // class takes those down.
    service_.reset();
    RulesFixture::TearDown();
  }

  // A new process's networks: nothing loaded, every slot fills until told otherwise.
  void NewNetworks() {
    // A service holds slots on the installed networks, so it must not outlive them. After this
    // call service_ is null, and the test has to call NewService before it uses the service.
    service_.reset();
    auto backend = std::make_unique<ScriptedBackend>();
    // The engine takes the backend over below; this pointer is kept for setting outcomes and
    // reading the call log.
    backend_ = backend.get();
    plat::ads::Networks::InstallInto(*engine_, std::move(backend));
  }
  // What the game manager makes at every start-up; the previous service goes first.
  void NewService() {
    // Without this reset, the assignment below would build the new service first and destroy the
    // old one only afterwards, so both would be alive for a moment.
    service_.reset();
    AdService::Outside o;
    // Reads where_ at the time of the call, so a test can change the screen after a request has
    // been made.
    o.where = [this] { return where_; };
    // Only the BGM value is recorded. That is enough to tell the mute (0) from the return to the
    // player's setting.
    o.set_volumes = [this](float bgm, float, float) { volumes_.push_back(bgm); };
    o.delay_master_check = [this](int64_t s) { master_delays_.push_back(s); };
    o.draw = [this] { return draw_; };
    service_ = std::make_unique<AdService>(Context(), Player(), Story(), Tutorial(), o);
  }
  void SetTime(int64_t local) {
    // now_ repeats the clock's value so that expectations can compare saved times with it. Set
    // both through this method or they drift apart.
    now_ = local;
    clock_->Set(local);
  }
  // Twelve frames let a scripted advert load, open, reward and close. Tests that want to stop in
  // the middle pass 1 or 2.
  void Run(int frames = 12) { engine_->StepFrames(frames); }
  void Boot() {
    service_->LoadAdOnBoot();
    Run();
  }
  // Asks for a video and plays it to its end. The callbacks write into a local variable, so the
  // frames must run before the function returns.
  Ends WatchVideo() {
    Ends e;
    service_->ShowRewardVideoAd([&e] { ++e.ok; }, [&e] { ++e.failed; });
    Run();
    return e;
  }
  Ends FullScreen() {
    Ends e;
    service_->ShowFullScreenAd([&e] { ++e.ok; }, [&e] { ++e.failed; });
    Run();
    return e;
  }
  int Shows(const std::string& slot) {
    int n = 0;
    // rfind with position 0 matches only at the start of the entry, so this is a prefix test:
    // "first.video" counts the entries that begin with "first.video show" and passes over other
    // calls on that slot.
    for (const auto& c : backend_->calls) n += c.rfind(slot + " show", 0) == 0;
    return n;
  }

  plat::ManualClock* clock_ = nullptr;
  ScriptedBackend* backend_ = nullptr;
  std::unique_ptr<AdService> service_;
  std::string where_ = "Outgame/Home";
  // BGM volumes in the order they were set: a completed full-screen advert leaves exactly two, 0
  // and then the player's own.
  std::vector<float> volumes_;
  std::vector<int64_t> master_delays_;
  // Compared with the rate in percent. At rate 1 the default of 50 passes, so tests that don't
  // care about chance leave it alone.
  int draw_ = 50;
};

// One row of the decision table: the state before the question, and the answer expected.
struct FullScreenCase {
  const char* what;
  bool tutorial_done;
  bool first_request;
  bool first_story;
  int64_t shown_ago;  // seconds since the last advert; -1: never shown
  float interval, rate;
  int draw;
  bool expected;
};

// Walks the conditions in order of strength: the unfinished tutorial and the first request refuse,
// the first story overrides rate and interval, then the interval is checked and last the rate
// against the draw. Each row changes what it tests and leaves the weaker conditions favourable, so
// a wrong answer points at one rule.
TEST_F(AdServiceTest, WhenAFullScreenAdvertMayShow) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The limits lie next to each other. With an interval of 600, an advert 599 seconds ago refuses
  // and one 600 seconds ago allows. Rate 0.3 allows a draw of 30 and refuses 31. The interval 1e30
  // is far beyond what int64_t can hold, about 9.2e18, so turning it into whole seconds without a
  // check would be undefined; with the last advert 8,640,000 seconds ago the answer must still be
  // no.
  const FullScreenCase cases[] = {
      {"tutorial not finished", false, false, false, -1, 0, 1, 1, false},
      {"first request after a start-up, even at rate 1", true, true, false, -1, 0, 1, 1, false},
      {"first story watched beats rate and interval", true, false, true, 1, 600, 0, 99, true},
      {"one second inside the interval", true, false, false, 599, 600, 1, 1, false},
      {"interval over: the rate decides", true, false, false, 600, 600, 1, 99, true},
      {"never shown: no interval", true, false, false, -1, 600, 1, 99, true},
      {"rate 0.3 against a draw of 30", true, false, false, -1, 0, 0.3f, 30, true},
      {"rate 0.3 against a draw of 31", true, false, false, -1, 0, 0.3f, 31, false},
      {"rate 0 never shows", true, false, false, -1, 0, 0, 1, false},
      {"negative rate shows nothing", true, false, false, -1, 0, -0.5f, 1, false},
      {"rate above 1 reads as 1", true, false, false, -1, 0, 7, 99, true},
      {"rate NaN shows nothing", true, false, false, -1, 0, nan, 1, false},
      {"negative interval reads as none", true, false, false, 1, -5, 1, 99, true},
      {"zero interval", true, false, false, 0, 0, 1, 99, true},
      {"huge interval does not overflow", true, false, false, 100 * 86400, 1e30f, 1, 1, false},
      {"interval NaN reads as none", true, false, false, 1, nan, 1, 99, true},
  };
  for (const auto& c : cases) {
    params_["fullscreen_ad_interval"] = c.interval;
    params_["fullscreen_ad_rate"] = c.rate;
    draw_ = c.draw;
    Player().SetTutorialPhase(c.tutorial_done ? TutorialPhase::Finish : TutorialPhase::Story);
    // A saved time of 0 means that no advert was ever shown, which is why -1 maps to 0 and not to
    // now_ + 1.
    Player().SetLastDisplayedFullScreenAdAt(c.shown_ago < 0 ? 0 : now_ - c.shown_ago);
    Story().IsFirstStoryWatchedForFirstTime = c.first_story;
    // A fresh service for each row, so that no state inside it leaks from the row before. The
    // first-request flag is then forced to the row's value, whatever a new service starts with.
    NewService();
    service_->IsFirstFullScreenAdRequest = c.first_request;
    EXPECT_EQ(service_->CanShowFullScreenAd(), c.expected) << c.what;
    // The question itself uses the flag up, even when the answer is no: the second row sets it, is
    // refused, and must find it cleared.
    EXPECT_FALSE(service_->IsFirstFullScreenAdRequest) << c.what;
    if (c.tutorial_done) {
      // The story bonus works once. The third row raises this flag, gets its advert, and must find
      // it lowered, so the next request goes through interval and rate again.
      EXPECT_FALSE(Story().IsFirstStoryWatchedForFirstTime) << c.what;
    }
  }
}

// Each row counts the shows on both networks, which proves that the second is used only when the
// first has nothing, and that one request never shows two adverts.
TEST_F(AdServiceTest, AFullScreenAdvertFallsBackToTheSecondNetwork) {
  struct Case {
    Outcome first, second;
    int first_shows, second_shows;
    Ends ends;
  };
  const Case cases[] = {
      {Outcome::Fill, Outcome::Fill, 1, 0, {1, 0}},
      {Outcome::NoFill, Outcome::Fill, 0, 1, {1, 0}},
      {Outcome::NoFill, Outcome::NoFill, 0, 0, {0, 1}},
      // Shown but failed on the second network: the sound comes back and the caller goes on.
      {Outcome::NoFill, Outcome::FailOnShow, 0, 1, {1, 0}},
  };
  for (const auto& c : cases) {
    // A new backend brings an empty call log, so Shows counts this row alone. The outcomes are set
    // on it before any request is made.
    NewNetworks();
    backend_->Set(Network::First, Format::Interstitial, c.first);
    backend_->Set(Network::Second, Format::Interstitial, c.second);
    NewService();
    // Otherwise the first request after a start-up would be refused and no network would be asked.
    service_->IsFirstFullScreenAdRequest = false;
    volumes_.clear();
    const Ends e = FullScreen();
    EXPECT_EQ(Shows("first.interstitial"), c.first_shows);
    EXPECT_EQ(Shows("second.interstitial"), c.second_shows);
    EXPECT_EQ(e.ok, c.ends.ok);
    EXPECT_EQ(e.failed, c.ends.failed);
    // With no fill on either network nothing takes the screen, so there is no mute to check.
    if (c.first_shows + c.second_shows > 0) {
      // Muted for the advert (the player's BGM is on), then back to the settings.
      ASSERT_EQ(volumes_.size(), 2u);
      EXPECT_EQ(volumes_[0], 0);
      EXPECT_EQ(volumes_[1], Player().BGMVolume());
      // master_delays_ is not cleared between rows, so only its last entry is looked at.
      EXPECT_EQ(master_delays_.back(), 60);
    }
  }
  // A closed advert starts the interval.
  EXPECT_EQ(Player().LastDisplayedFullScreenAdAt(), now_);
}

TEST_F(AdServiceTest, AFullScreenAdvertLoadedAfterTheScreenChangedIsNotShown) {
  service_->IsFirstFullScreenAdRequest = false;
  Ends e;
  service_->ShowFullScreenAd([&e] { ++e.ok; }, [&e] { ++e.failed; });
  // The change falls between the request and the frames in which the advert loads, so the screen
  // at the request and the screen at loading differ. Neither callback may run, since both belong
  // to the screen that was left.
  where_ = "Outgame/Menu";
  Run();
  EXPECT_EQ(Shows("first.interstitial"), 0);
  EXPECT_EQ(e.ok + e.failed, 0);
}

TEST_F(AdServiceTest, AFullScreenAdvertTakenAwayByAScreenSwitchGivesTheSoundBack) {
  service_->IsFirstFullScreenAdRequest = false;
  Ends e;
  service_->ShowFullScreenAd([&e] { ++e.ok; }, [&e] { ++e.failed; });
  Run(1);  // loaded and on screen, muted
  ASSERT_EQ(volumes_, std::vector<float>{0});
  // The checks below follow without a frame in between, so hiding must restore the volume and save
  // the time by itself, not wait for the network's close answer.
  service_->HideFullScreenAd();
  EXPECT_EQ(volumes_.back(), Player().BGMVolume());
  EXPECT_EQ(Player().LastDisplayedFullScreenAdAt(), now_);
  // Gives answers still on their way the frames they would need to arrive.
  Run();
  EXPECT_EQ(e.ok + e.failed, 0) << "nothing answers into the next screen";
}

// Chips, daily count, callbacks and the recorded ending must agree for each outcome. A paid video
// gives 2 chips, raises the daily count by 1 and runs the first callback; every other ending
// leaves chips and count alone and runs the second.
TEST_F(AdServiceTest, RewardedVideoEndings) {
  struct Case {
    const char* what;
    Outcome first, second;
    int chips;  // after the video
    Ends ends;
    AdService::VideoEnd end;
  };
  const Case cases[] = {
      {"first network rewards",
       Outcome::Fill,
       Outcome::Fill,
       2,
       {1, 0},
       AdService::VideoEnd::Rewarded},
      {"first has no video: the second plays",
       Outcome::NoFill,
       Outcome::Fill,
       2,
       {1, 0},
       AdService::VideoEnd::Rewarded},
      {"closed before the reward",
       Outcome::CloseEarly,
       Outcome::Fill,
       0,
       {0, 1},
       AdService::VideoEnd::NotCompleted},
      {"second fails on show",
       Outcome::NoFill,
       Outcome::FailOnShow,
       0,
       {0, 1},
       AdService::VideoEnd::NotCompleted},
      {"neither has a video",
       Outcome::NoFill,
       Outcome::NoFill,
       0,
       {0, 1},
       AdService::VideoEnd::Unavailable},
      {"the network answers twice",
       Outcome::Twice,
       Outcome::Fill,
       2,
       {1, 0},
       AdService::VideoEnd::Rewarded},
  };
  for (const auto& c : cases) {
    NewNetworks();
    backend_->Set(Network::First, Format::RewardedVideo, c.first);
    backend_->Set(Network::Second, Format::RewardedVideo, c.second);
    // The player is shared by the rows. Without these resets the rewards would add up: 2 after the
    // first row, 4 after the second, and 6 in the last, where 2 are expected.
    Player().SetChipCount(0);
    Player().ResetDailyVideoAdWatchedCount();
    NewService();
    // Videos are loaded ahead at start-up, so the outcomes above have to be set before this.
    Boot();
    // Drops what start-up may have recorded. The check below then needs a volume set by this very
    // request, even in the row where neither network has a video.
    volumes_.clear();
    const Ends e = WatchVideo();
    EXPECT_EQ(Player().ChipCount(), c.chips) << c.what;
    EXPECT_EQ(Player().DailyVideoAdWatchedCount(), c.chips ? 1 : 0) << c.what;
    EXPECT_EQ(e.ok, c.ends.ok) << c.what;
    EXPECT_EQ(e.failed, c.ends.failed) << c.what;
    EXPECT_EQ(service_->LastVideoEnd(), c.end) << c.what;
    // Whatever happened, the sound is back at the end.
    ASSERT_FALSE(volumes_.empty()) << c.what;
    EXPECT_EQ(volumes_.back(), Player().BGMVolume()) << c.what;
  }
}

// Each reboot adds exactly one reward: 2 chips, then 4, then 6. A handler left over from an older
// service would pay again and break the total. The backend stays the same throughout, so old and
// new slots talk to one network.
TEST_F(AdServiceTest, OneRewardPerVideoAcrossReboots) {
  Boot();
  EXPECT_EQ(WatchVideo().ok, 1);
  EXPECT_EQ(Player().ChipCount(), 2);
  for (int reboot = 0; reboot < 2; ++reboot) {
    // What the game manager does: the old slots let go, a new service loads its own.
    service_->DisposeAll();
    NewService();
    Boot();
    ASSERT_TRUE(service_->FirstVideoAdInstance->IsValid) << "videos load again after a reboot";
    const Ends e = WatchVideo();
    EXPECT_EQ(e.ok, 1);
    EXPECT_EQ(e.failed, 0);
  }
  EXPECT_EQ(Player().ChipCount(), 6);
  // Three videos just reach the daily limit of 3, so none of the watches above was refused by it.
  EXPECT_EQ(Player().DailyVideoAdWatchedCount(), 3);
}

TEST_F(AdServiceTest, ARebootMidVideoKeepsTheRewardAndTheSound) {
  Boot();
  Ends e;
  service_->ShowRewardVideoAd([&e] { ++e.ok; }, [&e] { ++e.failed; });
  Run(2);  // opened and rewarded, not yet closed
  ASSERT_EQ(Player().ChipCount(), 2);
  service_->DisposeAll();
  NewService();
  // Plays out the rest of the video against the disposed slot. The chips must stay at 2, neither
  // taken back nor paid again, and the sound must return although the old service never saw the
  // close.
  Run();
  EXPECT_EQ(Player().ChipCount(), 2);
  EXPECT_EQ(volumes_.back(), Player().BGMVolume());
}

TEST_F(AdServiceTest, AnswersAfterTheSlotWasDisposedAreIgnored) {
  // Set before Boot, so that the slot already loads with this outcome.
  backend_->Set(Network::First, Format::RewardedVideo, Outcome::Late);
  Boot();
  Ends e;
  service_->ShowRewardVideoAd([&e] { ++e.ok; }, [&e] { ++e.failed; });
  // No frame has run since the request, so the network's answer arrives only when the new service
  // is in place. It must not pay, nor call back into the old request.
  service_->DisposeAll();
  NewService();
  Run();
  EXPECT_EQ(Player().ChipCount(), 0);
  EXPECT_EQ(e.ok + e.failed, 0);
}

TEST_F(AdServiceTest, DailyLimitHoldsAcrossARestartAndResetsAt0400) {
  SetTime(kMidnight + 22 * 3600);
  KM::I().HasMasterCashe = true;
  // Fixes the next change of day from the current clock, so the time has to be set to 22:00 first.
  KM::I().SetNextDate();
  Boot();
  // Three rewards of 2 chips use up the limit. The fourth request must fail and leave the total at
  // 6.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WatchVideo().ok, 1);
  EXPECT_FALSE(service_->CanShowVideoAd());
  EXPECT_EQ(service_->GetRemainingDailyVideoAdCount(), 0);
  EXPECT_EQ(WatchVideo().failed, 1);
  EXPECT_EQ(Player().ChipCount(), 6);

  // Stands for the restart: the new service gets the reloaded player, so the count it refuses on
  // must come from saved data, not from the old service's memory.
  Reload();
  NewService();
  Boot();
  EXPECT_FALSE(service_->CanShowVideoAd());
  EXPECT_EQ(WatchVideo().failed, 1);
  EXPECT_EQ(Player().ChipCount(), 6);

  // At 04:00 exactly the day has not changed yet; a second later it has.
  KM::I().HasMasterCashe = true;
  // Midnight, plus a day, plus 14,400 seconds is 04:00:00 on the next day. The comparison is
  // strict, so that second still belongs to the old day.
  SetTime(kMidnight + 86400 + 4 * 3600);
  EXPECT_FALSE(KM::I().IsDateUpdated(false));
  SetTime(kMidnight + 86400 + 4 * 3600 + 1);
  ASSERT_TRUE(KM::I().IsDateUpdated(false));
  // The service is not built again here; it must see the reset count through the player.
  KM::I().OnDateUpdated();
  EXPECT_TRUE(service_->CanShowVideoAd());
  EXPECT_EQ(service_->GetRemainingDailyVideoAdCount(), 3);
}

TEST_F(AdServiceTest, NoVideoAtTheChipMaximum) {
  // The service already exists at this point, so the maximum must not be fixed at its
  // construction.
  params_["max_chip_count"] = 10;
  Player().SetChipCount(10);
  Boot();
  EXPECT_FALSE(service_->CanShowVideoAd());
  // The chip maximum and the daily count are separate limits: the video is refused although three
  // are left for the day.
  EXPECT_EQ(service_->GetRemainingDailyVideoAdCount(), 3);
  EXPECT_EQ(WatchVideo().failed, 1);
  EXPECT_EQ(Shows("first.video"), 0);
}

// Two ways to have no video: both networks switched off, then the first switched on again but with
// no unit id to load. In both the caller still gets its failure answer, so it is not left waiting.
TEST_F(AdServiceTest, SwitchedOffOrWithoutUnitIdsNothingIsShown) {
  params_["first_network_video_ad_enabled"] = 0;
  params_["second_network_video_ad_enabled"] = 0;
  NewService();
  Boot();
  EXPECT_EQ(WatchVideo().failed, 1);
  params_["first_network_video_ad_enabled"] = 1;
  M().SdkIdsList.clear();
  // Built after the list is emptied, so the service cannot have picked up the ids earlier.
  NewService();
  Boot();
  EXPECT_EQ(WatchVideo().failed, 1);
  EXPECT_EQ(Player().ChipCount(), 0);
}

TEST_F(AdServiceTest, BannersShowOnceLoadedAndHideAgain) {
  // Asked for before anything is loaded; the request is remembered and met once the frames have
  // run.
  service_->ShowBanner();
  Run();
  EXPECT_EQ(backend_->VisibleBanners(Network::First, Format::Banner), 1);
  service_->HideBanner();
  // No frame runs after the hide, so the banner must be gone at once.
  EXPECT_EQ(backend_->VisibleBanners(Network::First, Format::Banner), 0);
  // Hidden before it loaded: it stays hidden.
  service_->ShowRectangleBanner();
  service_->HideRectangleBanner();
  Run();
  EXPECT_EQ(backend_->VisibleBanners(Network::First, Format::Rectangle), 0);
}

TEST_F(AdServiceTest, PauseReachesOnlyTheSecondNetwork) {
  Boot();
  service_->OnAppPause(true);
  service_->OnAppPause(false);
  // The second network's slots pass it on to their one SDK, which hears each change once.
  EXPECT_EQ(backend_->pauses, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace Lark::test
