/*
 * Checks the path of an announcement from a master row to a popup and on to a stored read mark.
 * The fixture builds five rows and a service whose clock the tests control. One test plays the
 * start-up sequence, another opens the same rows from the info screen, and both then act out a
 * restart to see what was written. Having been read and having been ticked away are two separate
 * states, and these tests hold them apart. The last test covers how a row becomes the texts and
 * view path of a popup.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/Service.h"
#include "data/KTDataManager.h"
#include "outgame/info/AnnounceService.h"
#include "outgame/info/InfoScreen.h"
#include "outgame/info/PopupAnnounce.h"
#include "outgame/popup/PopupController.h"
#include "platform/core/RoutineRunner.h"
#include "platform/ui/Components.h"
#include "support/HomeFixture.h"

namespace Lark::test {
namespace {

AnnounceEntity Row(int id, const char* popup, int startup, const char* start = "null",
                   const char* end = "") {
  AnnounceEntity a;
  a.Id = id;
  a.TabType = "Notice";
  a.PopupType = popup;
  a.IsStartup = startup;
  a.DisplayDate = "2024-4-1";
  a.StartDate = start;
  a.EndDate = end;
  a.Title = "お知らせ" + std::to_string(id);
  a.Words = "本文" + std::to_string(id);
  a.Image = "announce_01";
  return a;
}

class AnnounceTest : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    now_ = 1'717'200'000;  // 2024-06-01
    // Ids run from 1 in list order, which the info screen test relies on. Only rows 1 and 3 can
    // show at start-up: 2 has an unknown type, 4 ended two months before now_ and 5 is not flagged
    // for start-up.
    M().AnnounceList = {
        Row(1, "InfoM", 1),
        Row(2, "Sideways", 1),  // a popup type this build does not know
        Row(3, "Image", 1),
        Row(4, "InfoS", 1, "2024-1-1 0:00:00", "2024-3-31 23:59:59"),  // over
        Row(5, "InfoLScroll", 0),
    };
    InstallOutgame();
  }
  // The services of a new start: the start-up announcements are due again.
  void InstallOutgame() {
    // The service reads now_ through the lambda at each call, so a test may move the clock after
    // this. The table below holds a bare pointer, so each replacement of announce_ must be
    // followed by a new Install.
    announce_ = std::make_unique<AnnounceService>([this] { return now_; });
    ServiceTable t;
    rules_.FillTable(t);
    t.announce = announce_.get();
    Service::Install(t);
  }
  // Acts out a restart. The master rows are made in memory by the test and are carried over Reload
  // by hand, while the player's rows are read back by table name, so checks after this prove that
  // the marks were really stored.
  void NewRun() {
    auto masters = M().AnnounceList;
    Reload();
    KD::I().GetAllPlayerEntityDataList(M().PlayerAnnounceList, PlayerAnnounceEntity::TableName);
    M().AnnounceList = masters;
    InstallOutgame();
  }
  // The announcement popups a player could still answer. One that is closing stays in the
  // controller's list until its animation ends, so it is left out here; otherwise PlayStartup
  // could count it twice.
  std::vector<PopupAnnounceBase*> Open() {
    std::vector<PopupAnnounceBase*> out;
    if (auto* pc = PopupController::Instance())
      for (auto* p : pc->Popups())
        if (auto* a = dynamic_cast<PopupAnnounceBase*>(p); a && !a->IsClosing()) out.push_back(a);
    return out;
  }
  // Plays the start-up announcements; `tick` says which ones to tick "do not show again" on.
  std::vector<int> PlayStartup(const std::set<int>& tick = {}) {
    std::vector<int> shown;
    plat::RoutineRunner runner;
    const auto id = runner.Start(announce_->ShowBootAnnouncesIfNeed());
    // The guard stops a sequence that never ends after 20 turns of half a second; the check after
    // the loop then reports it.
    for (int guard = 0; guard < 20 && runner.IsRunning(id); ++guard) {
      Run(0.5);
      auto open = Open();
      if (open.empty()) continue;
      EXPECT_EQ(open.size(), 1u) << "one at a time";
      auto* p = open.front();
      shown.push_back(p->Context().Id);
      // Only the start-up form has the toggle. It is set both ways, on or off, and before Hide, as
      // a player would do it.
      if (auto* b = dynamic_cast<PopupBootAnnounceBase*>(p))
        b->NeverViewToggle()->SetIsOn(tick.count(p->Context().Id) > 0);
      p->Hide();
    }
    EXPECT_FALSE(runner.IsRunning(id)) << "the sequence ended";
    Run(1);
    return shown;
  }
  std::unique_ptr<AnnounceService> announce_;
};

TEST_F(AnnounceTest, StartUpAnnouncementsShowOneAfterAnotherOncePerRunUntilTicked) {
  M().AnnounceList.push_back(Row(7, "InfoS", 1, "2024/13/40"));  // a period that does not parse
  // Six rows give two popups: 7 drops out for its unreadable start date, and 2, 4 and 5 for the
  // reasons given at the list.
  EXPECT_EQ(PlayStartup({3}), (std::vector<int>{1, 3}));
  EXPECT_GE(ErrorCount(), 1);  // the unknown popup type, told and passed over
  EXPECT_FALSE(announce_->IsNeedAnnounceOnBoot);
  EXPECT_TRUE(PlayStartup().empty()) << "not again in the same run";
  // All were read but 2 and 5, which never showed.
  EXPECT_TRUE(announce_->HasNotify());
  EXPECT_TRUE(announce_->IsConfirmation(1));
  EXPECT_FALSE(announce_->IsConfirmation(5));

  NewRun();
  EXPECT_TRUE(announce_->IsConfirmation(1)) << "written before the restart";
  EXPECT_TRUE(announce_->IsConfirmation(3));
  // Both 1 and 3 are read by now, but only 3 was ticked, so only 3 has lost its place at start-up.
  EXPECT_FALSE(announce_->FetchBootViewState(3));
  EXPECT_TRUE(announce_->FetchBootViewState(1));
  EXPECT_EQ(PlayStartup(), (std::vector<int>{1})) << "3 was ticked";
}

TEST_F(AnnounceTest, ReadFromTheListStillShowsAtStartUpAndTheMarksFollowTheReadState) {
  auto& root = View("Prefabs/UI/Outgame/InfoScreen");
  Frames(2);
  std::vector<AnnounceContent*> rows;
  root.GetInChildren(rows);
  // Asserted, not just expected, because the rows are indexed below.
  ASSERT_EQ(rows.size(), 5u) << "every announcement, whatever its period";
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->Context().Id, static_cast<int>(i) + 1);
    EXPECT_EQ(rows[i]->Notify->alpha, 1.f);
    EXPECT_EQ(rows[i]->Category->text, "告知");
  }
  EXPECT_TRUE(announce_->HasNotify());
  rows[0]->openAnnounce->Press();
  Run(0.5);
  auto open = Open();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_NE(dynamic_cast<PopupBootAnnounceBase*>(open[0]), nullptr) << "start-up form";
  open[0]->Hide();
  Run(0.5);
  // The mark goes from the row that was opened and from no neighbour.
  EXPECT_EQ(rows[0]->Notify->alpha, 0.f);
  EXPECT_EQ(rows[1]->Notify->alpha, 1.f);
  rows[1]->openAnnounce->Press();  // unknown popup type: nothing opens, nothing breaks
  Run(0.5);
  EXPECT_TRUE(Open().empty());
  root.Get<InfoScreen>()->OnPrepareHide();  // written when the screen goes

  NewRun();
  EXPECT_TRUE(announce_->IsConfirmation(1));
  EXPECT_EQ(PlayStartup(), (std::vector<int>{1, 3})) << "reading it does not stop it at start-up";
  // 3 was never opened from the list; the start-up run just above marked it as read. 4 and 5 did
  // not show there and stay unread.
  for (int id : {1, 3, 4, 5}) {
    if (id == 4 || id == 5) {
      EXPECT_FALSE(announce_->IsConfirmation(id)) << id;
      continue;
    }
    EXPECT_TRUE(announce_->IsConfirmation(id)) << id;
  }
}

TEST(AnnounceContextTest, CategoryAndPopupFromTheRowsTypes) {
  struct Case {
    const char* tab;
    const char* popup;
    int startup;
    const char* category;
    const char* path;  // "" when the popup type is unknown
  };
  // The start-up flag adds "_Boot" to the path of a known type. The last row has it set too, yet
  // its unknown type still gives no path.
  const Case cases[] = {
      {"Notice", "InfoS", 0, "告知", "Prefabs/UI/Popup/Info/PopupInfoS"},
      {"New", "InfoM", 1, "新着", "Prefabs/UI/Popup/Info/PopupInfoM_Boot"},
      {"Fix", "InfoL", 0, "不具合", "Prefabs/UI/Popup/Info/PopupInfoLText"},
      {"Fix", "InfoLScroll", 1, "不具合", "Prefabs/UI/Popup/Info/PopupInfoLScrollText_Boot"},
      {"New", "Image", 0, "新着", "Prefabs/UI/Popup/Info/PopupInfoLImg"},
      {"Other", "text", 1, "", ""},
  };
  for (const auto& c : cases) {
    AnnounceEntity e = Row(7, c.popup, c.startup);
    e.TabType = c.tab;
    const auto ctx = AnnounceContext::From(e);
    EXPECT_EQ(ctx.Category, c.category) << c.tab;
    EXPECT_EQ(ctx.PopupPath, c.path) << c.popup;
    EXPECT_EQ(ctx.HasImage, std::string(c.popup) == "Image");
    EXPECT_EQ(ctx.ImagePath, "Images/Announce/announce_01");
  }
  // A runaway text is cut, at a character boundary.
  AnnounceEntity e = Row(8, "InfoS", 0);
  e.Title.clear();
  // 200 characters of three bytes each make 600 bytes. The expected size shows that kMaxTitle
  // counts characters, and that the ellipsis comes on top of that limit.
  for (int i = 0; i < 200; ++i) e.Title += "長";
  const auto ctx = AnnounceContext::From(e);
  EXPECT_EQ(ctx.Title.size(), AnnounceContext::kMaxTitle * 3 + std::string("…").size());
}

}  // namespace
}  // namespace Lark::test
