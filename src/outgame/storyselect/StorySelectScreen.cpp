/*
 * Shows one brother's chapters as a grid of buttons with his picture, synopsis and point gauge,
 * then runs the events due after a visit to the stories. OnPrepareShow fills the screen and starts
 * BuildButtons; input stays blocked until both the buttons have played in and the screen change
 * has ended. Signal waits for these two, in either order, then starts AfterShow and the
 * full-screen ad delay and lets input through. AfterShow goes through its events in a fixed order,
 * and some of them end it by leaving or reloading the screen.
 */
#include "outgame/storyselect/StorySelectScreen.h"

#include <algorithm>
#include <memory>

#include "app/SceneLoader.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "data/MasterEntities.h"
#include "data/PlayerEntities.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "game/CharaService.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/ads/OutgameAds.h"
#include "outgame/chara/CharaNameView.h"
#include "outgame/chara/CharmPointUI.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "outgame/storyselect/ChapterSelectButton.h"
#include "outgame/storyselect/PopupSelectChara.h"
#include "outgame/storyselect/PopupSelectEnding.h"
#include "outgame/storyselect/StoryResultPointPopup.h"
#include "outgame/storyselect/StoryTexts.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"
#include "story/StoryStarter.h"

namespace Lark {

namespace {

// A missing tutorial service counts as finished, so the way home is not locked without it.
bool TutorialFinished() {
  const auto* t = Service::Tutorial();
  return !t || t->IsFinishTutorial();
}

SummaryType SummaryTypeOf(int chapter) {
  switch (StoryProgressService::GetChapterType(chapter)) {
    case ChapterType::NeetEnding:
      return SummaryType::Neet;
    case ChapterType::StarEnding:
      return SummaryType::Star;
    default:
      return SummaryType::Normal;
  }
}

// Waits until the flag is set (by a popup's close).
plat::Routine WaitFor(std::shared_ptr<bool> flag) {
  // The popup's close callback and this routine share the flag, so it lives on whichever of the
  // two goes first.
  plat::Until until([flag] { return *flag; });  // named: see OutgameScreenHolder::CrossFade
  co_await until;
}

}  // namespace

void StorySelectScreen::Bind(plat::ui::Fields& f) {
  f.Ref("_backToHomeButton", _backToHomeButton);
  f.Value("_chapterButtonTemplate", _chapterButtonTemplate);
  f.Ref("_chapterContainer", _chapterContainer);
  f.Value("_gridColumns", _gridColumns);
  f.Value("_gridCell", _gridCell);
  f.Ref("_charaImage", _charaImage);
  f.Ref("_bgImage", _bgImage);
  f.Ref("_charmPoint", _charmPoint);
  f.Ref("_charaName", _charaName);
  f.Ref("_descriptionTitle", _descriptionTitle);
  f.Ref("_descriptionText", _descriptionText);
  f.Ref("_tutorialArrow", _tutorialArrow);
  f.Ref("_inputBlocker", _inputBlocker);
}

// The two endings are chapters with numbers of their own, and they show a name in place of the
// number.
std::string StorySelectScreen::DescriptionTitle(int chapter) {
  if (chapter == ToInt(ChapterType::StarEnding)) return "スターED";
  if (chapter == ToInt(ChapterType::NeetEnding)) return "ニートED";
  return StoryTexts::Format(TitleTemplate, {std::to_string(chapter)});
}

std::string StorySelectScreen::ResumeTitle(int chapter, int scene) {
  return StoryTexts::Format("{0}{1}シーン",
                            {StoryTexts::ChapterName(chapter), std::to_string(scene)});
}

void StorySelectScreen::Awake() {
  ScreenBase::Awake();
  SetInput(false);
  if (_backToHomeButton) {
    _backToHomeButton->on_click.AddListener([this] {
      if (accepting_) GoToScreen(OutgameScreenDef::Home);
    });
  }
  // The back key presses the button rather than changing the screen itself, so it is refused too
  // while the tutorial keeps the button disabled.
  OnPressBackKey = [this] {
    if (accepting_ && _backToHomeButton && _backToHomeButton->IsInteractable())
      _backToHomeButton->Press();
  };
  if (auto* story = Service::StoryProgress()) story->CanAddPoint = true;
}

void StorySelectScreen::SetInput(bool on) {
  accepting_ = on;
  if (_inputBlocker) _inputBlocker->SetActive(!on);
}

void StorySelectScreen::OnPrepareShow() {
  SetInput(false);
  // Both marks belong to one visit. Left over from the last one, they would open the input before
  // the new buttons are ready.
  posted_ = changed_ = false;
  auto* chara = Service::Chara();
  auto* story = Service::StoryProgress();
  chara_id_ = chara ? chara->CurrentCharaIndex() : 1;
  if (_backToHomeButton) _backToHomeButton->interactable = TutorialFinished();

  if (story && _charmPoint) {
    int neet = story->GetTotalPoints(chara_id_, PointType::Neet);
    int star = story->GetTotalPoints(chara_id_, PointType::Star);
    // The gauge starts where it stood before the story, and moves after the result popup.
    if (story->IsAddedPoint()) {
      // The totals already contain the gain: with a total of 12 and 3 just earned, the gauge
      // starts at 9 and later moves to 12.
      neet -= story->AddedNeetPoint;
      star -= story->AddedStarPoint;
    }
    // Kept for OnShown, which sets the gauge again from the same start once the layout is known.
    gauge_start_ = {neet, star};
    _charmPoint->Init(neet, star, StoryProgressService::MaxPoint);
  }
  if (_charaImage) {
    const std::string path =
        ResourceData::Image::Common + "charaImg_" + StoryTexts::TwoDigits(chara_id_);
    _charaImage->sprite = KTResourceCommon::LoadSprite(path, AssetLoadType::DL) ? path : "";
    _charaImage->GetNode().SetActive(true);
  }
  if (story) {
    const auto* reading = story->GetNowReadingChapterEntity(chara_id_);
    // With no chapter being read, the screen describes chapter 1.
    const int chapter = reading ? reading->ChapterId : 1;
    if (_descriptionTitle) _descriptionTitle->text = DescriptionTitle(chapter);
    const auto* summary = story->GetStorySummary(chara_id_, SummaryTypeOf(chapter), chapter);
    if (!summary) {
      plat::log::Warn("story select: brother " + std::to_string(chara_id_) + " chapter " +
                      std::to_string(chapter) + " has no synopsis; the last one stays");
    } else {
      if (_descriptionText) _descriptionText->text = summary->Text;
      if (_bgImage && !summary->StoryBgPath.empty() &&
          KTResourceCommon::LoadStoryBg(summary->StoryBgPath, AssetLoadType::DL))
        _bgImage->sprite = ResourceData::Image::StoryBg + summary->StoryBgPath;
    }
  }
  // The routine waits a frame before it touches the buttons, so the rest of this method is done by
  // then.
  StartRoutine(BuildButtons());
  if (_tutorialArrow) _tutorialArrow->SetActive(false);
  if (_charaName) _charaName->Apply(chara_id_);
}

plat::Routine StorySelectScreen::BuildButtons() {
  co_await plat::NextFrame();
  // The buttons are made on the first visit and kept. Later visits give them new data and play
  // their animation again.
  if (buttons_.empty() && _chapterContainer) {
    for (int i = 0; i < ButtonCount; ++i) {
      auto made = plat::ui::Templates::Instantiate(_chapterButtonTemplate, *_chapterContainer);
      if (!made) {
        plat::log::Error("story select: chapter button: " + made.error());
        break;
      }
      plat::ui::Node* n = made.value();
      n->SetName("chapter" + std::to_string(i + 1));
      // A grid of _gridColumns, centred, rows downwards.
      const int cols = std::max(1, _gridColumns);
      // A cell size that is not given counts as 0, which puts the buttons on top of each other
      // along that axis. The column count is at least 1, so the division and remainder below are
      // defined.
      const float cw = _gridCell.size() > 0 ? _gridCell[0] : 0;
      const float ch = _gridCell.size() > 1 ? _gridCell[1] : 0;
      // With 3 columns of width 200, the button at i = 3 is in column 0 of row 1: x is (0 - 1) *
      // 200 = -200, y is one cell height. With 4 columns the middle lies between two buttons, and
      // x runs from -300 to 300.
      n->Transform().position = {(static_cast<float>(i % cols) - (cols - 1) / 2.0f) * cw,
                                 static_cast<float>(i / cols) * ch};
      n->Transform().scale = {1, 1};
      n->SetActive(true);
      if (auto* b = n->Get<ChapterSelectButton>()) buttons_.push_back(b);
    }
  }
  if (auto* story = Service::StoryProgress()) {
    for (size_t i = 0; i < buttons_.size(); ++i) {
      // Position i shows chapter i + 1. The data is asked for anew on each visit, as reading or a
      // change of brother alters it.
      buttons_[i]->ApplyData(story->GetChapterOpenData(chara_id_, static_cast<int>(i) + 1));
      buttons_[i]->SetClickHandler([this](ChapterSelectButton& b) { OnChapterClicked(b); });
    }
  }
  for (auto* b : buttons_) b->PlayAnimation();
  // Gives the show animation a second before the buttons count as ready.
  co_await plat::Seconds(1);
  posted_ = true;
  Signal();
}

void StorySelectScreen::OnShown() {
  if (_charmPoint) {
    _charmPoint->RebuildBg();
    // Its bars take their width from the laid-out gauge, which the hidden screen was not.
    if (auto* world = GetNode().GetWorld()) world->Layout();
    // Repeats the start values from OnPrepareShow, not the totals, so that the gain can still be
    // animated afterwards.
    _charmPoint->Init(gauge_start_.first, gauge_start_.second, StoryProgressService::MaxPoint);
  }
  OutgameAds::ShowBanner();
}

void StorySelectScreen::OnChangeScenePostProcessFinished() {
  changed_ = true;
  Signal();
}

void StorySelectScreen::Signal() {
  // Called from both ends, it acts on the second call, when both marks are set. Once input is
  // open, a further call does nothing, so AfterShow is not started twice in a visit.
  if (!posted_ || !changed_ || accepting_) return;
  StartRoutine(AfterShow());
  // A wait still running from before is dropped, leaving one ad pending at most.
  StopFullScreenAdWait();
  ad_waiting_ = true;
  ad_wait_ = StartRoutine(WaitForFullScreenAd());
  SetInput(true);
}

plat::Routine StorySelectScreen::WaitForFullScreenAd() {
  co_await plat::Seconds(FullScreenAdDelay);
  // Cleared before the ad is shown: the wait is over, and StopFullScreenAdWait must not stop this
  // routine any more.
  ad_waiting_ = false;
  OutgameAds::ShowFullScreenAd(nullptr, nullptr);
}

void StorySelectScreen::StopFullScreenAdWait() {
  if (ad_waiting_) StopRoutine(ad_wait_);
  ad_waiting_ = false;
}

void StorySelectScreen::OnPrepareHide() {
  if (_charaImage) _charaImage->GetNode().SetActive(false);
  // Leaving before the delay has passed cancels the ad, which would otherwise come up over the
  // next screen.
  StopFullScreenAdWait();
}

void StorySelectScreen::OnChapterClicked(ChapterSelectButton& button) {
  // Nothing before the screen has settled, nor once it is being left.
  auto* holder = OutgameScreenHolder::Existing();
  if (!accepting_ || (holder && holder->IsSceneChangeInProgress)) return;
  // AfterShow may have put a popup up while input is already open; a chapter tap must not place
  // another over it.
  if (auto* pc = PopupController::Existing(); pc && pc->HasPopup()) return;
  button.OnClick(chara_id_);
}

void StorySelectScreen::ReloadOnThisScreen() {
  // Set before the load, so that the newly loaded scene finds this screen as the current one.
  OutgameScreenHolder::CurrentScreen() = OutgameScreenDef::StorySelect;
  LarkSceneLoader::Load(SceneDef::Outgame);
}

// Runs the events due on arrival, one popup at a time. Continuing a scene and starting a new lap
// end the routine, because their buttons lead away; the points and the ending chooser wait for
// their popup to close and then go on.
plat::Routine StorySelectScreen::AfterShow() {
  auto* story = Service::StoryProgress();
  auto* pc = PopupController::Instance();
  if (!story || !pc) co_return;
  // A copy, as the routine pauses between its steps and chara_id_ is set anew by the next
  // OnPrepareShow.
  const int chara = chara_id_;

  // 1.
  if (_tutorialArrow) _tutorialArrow->SetActive(!TutorialFinished());

  // 2. The points of the visit, once.
  if (story->IsAddedPoint()) {
    auto closed = std::make_shared<bool>(false);
    auto* p = pc->Create<StoryResultPointPopup>({}, [closed] { *closed = true; });
    const int neet = story->GetTotalPoints(chara, PointType::Neet);
    const int star = story->GetTotalPoints(chara, PointType::Star);
    if (p) p->Init(story->AddedNeetPoint, story->AddedStarPoint);
    // The gains have been handed to the popup and the totals read by now. They are cleared even
    // when the popup could not be made, so the same gain is not shown again on the next visit.
    story->ResetAdded();
    if (p) {
      plat::Routine wait = WaitFor(closed);
      co_await wait;
    }
    // Moves the gauge from the start value to the full total, after the popup has closed and left
    // it in view.
    if (_charmPoint) _charmPoint->ApplyWithTween(neet, star, StoryProgressService::MaxPoint);
  }

  // 3. A scene started and not finished plays on, without chips.
  auto& state = story->GetPlayerStoryStateEntity(chara);
  // Both numbers must be set; a chapter without a scene, or the reverse, does not count as
  // something to continue.
  if (state.ContinueChapterId > 0 && state.ContinueSceneId > 0) {
    // Copied out of the state, since the button's handler runs after this routine has ended.
    const int chapter = state.ContinueChapterId, scene = state.ContinueSceneId;
    CommonSPopup::Show(PopButtonType::SingleButton, ResumeTitle(chapter, scene), ResumeText, "読む",
                       [chara, chapter, scene] {
                         StoryStarter::SetChapter(chara, chapter, scene, true);
                         GoToScreen(OutgameScreenDef::Loading);
                       });
    co_return;
  }

  // 4. Both endings cleared: a new lap, and the brother to manage in it.
  if (story->GetClearState(chara) == Ending::All) {
    // The reset comes before the choice of brother, so the new lap has begun even if the popup is
    // then cancelled.
    story->ResetStory(chara);
    auto confirmed = std::make_shared<bool>(false);
    // The close callback runs for both ways out. Confirm calls OnTapYesCB before it hides the
    // popup, so the flag is already set after a choice; without one, the player goes to the home
    // screen.
    auto* p = pc->Create<PopupSelectChara>({}, [confirmed] {
      if (!*confirmed) GoToScreen(OutgameScreenDef::Home);
    });
    if (!p) co_return;
    p->Init(false);
    p->OnTapYesCB = [confirmed](PopupSelectChara&) {
      *confirmed = true;
      (void)KD::M().SavePlayerEntity();  // logged; the next save writes it again
      ReloadOnThisScreen();
    };
    co_return;
  }

  // 5. Chapter 7 read and the points reach an ending.
  if (story->CanShowSelectEnding(chara)) {
    auto closed = std::make_shared<bool>(false);
    auto* p = pc->Create<PopupSelectEnding>({}, [closed] { *closed = true; });
    if (p) {
      p->Init(chara);
      // Reloading builds the screen again with the chosen ending opened, in place of changing the
      // buttons one by one.
      p->OnChosen = [](Ending) { ReloadOnThisScreen(); };
      // Holds back the check for the other ending until the chooser has closed.
      plat::Routine wait = WaitFor(closed);
      co_await wait;
    }
  }

  // 6. The first ending cleared: the other one opens, no points needed.
  if (story->OpenOtherEndingIfNeeded(chara)) ReloadOnThisScreen();
}

}  // namespace Lark
