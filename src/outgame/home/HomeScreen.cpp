/*
 * Runs the home screen: it wires the buttons once in Awake, refreshes the player's values before
 * each show, and starts the timed routines when the screen is shown. The chosen brother is the
 * state most of the view hangs on: his story status, ending buttons and background colour are
 * worked out anew when the selector reports a change. Notices and BannerRotation keep their
 * handles in members so that OnHidden can stop them. Services and layout parts are tested for null
 * before use, so a lacking one costs only its own part of the screen.
 */
#include "outgame/home/HomeScreen.h"

#include <memory>

#include "app/KTGameManager.h"
#include "common/KTUtil.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "game/BrotherDefExt.h"
#include "game/CharaService.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/ads/OutgameAds.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/SoundNames.h"
#include "outgame/chara/CharaNameView.h"
#include "outgame/chara/CharaStoryStatus.h"
#include "outgame/chara/HomeCharaSelector.h"
#include "outgame/home/TutorialMessageView.h"
#include "outgame/info/AnnounceService.h"
#include "outgame/info/EventBannerService.h"
#include "outgame/popup/CommonMPopup.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/storyselect/PopupReadAgain.h"
#include "outgame/widgets/BaseAnimator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/Tween.h"
#include "platform/ui/World.h"

namespace Lark {

namespace {
// A missing tutorial service counts as unfinished, which keeps the ad, menu and ending buttons
// locked and the notices from starting.
bool TutorialFinished() {
  auto* t = Service::Tutorial();
  return t && t->IsFinishTutorial();
}

// OnStoryButton and ShowTutorialIfNeeded compare phases with < and >, so the order of the enum's
// values matters here.
TutorialPhase Phase() {
  auto* t = Service::Tutorial();
  return t ? t->MainPhase() : TutorialPhase::None;
}

// Falls back to brother 1 when the character service is missing, so callers always have an index
// to work with.
int CurrentBrother() {
  auto* c = Service::Chara();
  return c ? c->CurrentCharaIndex() : 1;
}

// An unavailable button stays visible at half opacity instead of being hidden. The dimming needs a
// CanvasGroup on the button's node; without one only the tapping is switched off.
void SetGroupState(plat::ui::Button* b, bool on) {
  if (!b) return;
  b->interactable = on;
  if (auto* g = b->GetNode().Get<plat::ui::CanvasGroup>()) g->alpha = on ? 1.f : 0.5f;
}
}  // namespace

void HomeScreen::Bind(plat::ui::Fields& f) {
  f.Ref("_toStorySelect", _toStorySelect);
  f.Ref("_toMenuButton", _toMenuButton);
  f.Ref("_adMovieButton", _adMovieButton);
  f.Ref("_adMovieLabel", _adMovieLabel);
  f.Ref("_neetEDButton", _neetEDButton);
  f.Ref("_starEDButton", _starEDButton);
  f.Ref("_selector", _selector);
  f.Ref("_chipCountText", _chipCountText);
  f.Ref("_adText", _adText);
  f.Ref("_charaName", _charaName);
  f.Ref("_polygon", _polygon);
  f.Refs("_partsAnimators", _partsAnimators);
  f.Ref("_toStoryAnimator", _toStoryAnimator);
  f.Ref("_movieRestLabel", _movieRestLabel);
  f.Ref("_charaStoryStatus", _charaStoryStatus);
  f.Ref("_menuNotify", _menuNotify);
  f.Ref("_filter", _filter);
  f.Ref("_bannerImg", _bannerImg);
  f.Ref("_banner", _banner);
  f.Ref("_bannerAnim", _bannerAnim);
}

void HomeScreen::Awake() {
  ScreenBase::Awake();
  // PlayPartsAnim uses each entry without a null check, so empty references from the layout must
  // be dropped before any animation is played.
  std::erase(_partsAnimators, nullptr);
  auto on = [](plat::ui::Button* b, std::function<void()> fn) {
    if (b) b->on_click.AddListener(std::move(fn));
  };
  on(_toStorySelect, [this] { OnStoryButton(); });
  on(_toMenuButton, [this] { OnMenuButton(); });
  on(_adMovieButton, [this] { ShowPlayAdPopup(); });
  on(_neetEDButton, [this] { ShowPopupReadAgainED(ToInt(ChapterType::NeetEnding)); });
  on(_starEDButton, [this] { ShowPopupReadAgainED(ToInt(ChapterType::StarEnding)); });
  // The link is read at the time of the tap, so this one listener serves every banner in the
  // rotation.
  on(_banner, [this] { OpenBannerUrl(banner_url_); });
  // The tutorial orders this screen's own children, bringing the brother arrows above its
  // filter: the selector's arrows move up here, just in front of the brother.
  if (_selector) {
    if (auto* arrows = _selector->GetNode().FindDeep(TutorialMessageView::kCharaChange)) {
      arrows->SetParent(GetNode());
      arrows->SetSiblingIndex(1);
    }
  }
  UpdateEDButton(CurrentBrother());
  OutgameAds::ShowBanner();
  if (auto* a = Service::Announce()) a->SysncAnnounceState();
  RefreshMenuBadge();
  const bool finished = TutorialFinished();
  if (_adMovieButton) _adMovieButton->interactable = finished;
  if (_toMenuButton) _toMenuButton->interactable = finished;
}

// The selector is set up while inactive and switched on in OnShown. Initialising it on each show
// brings it back to the current brother.
void HomeScreen::OnPrepareShow() {
  SelectorSetActive(false);
  if (_selector) _selector->Init(CurrentBrother(), [this](int i) { OnCharaChanged(i); });
  RefreshPlayerUI();
  RefreshMenuBadge();
  // Arms the story button again, after OnStoryButton switched it off on the way out.
  _enableToStorySelect = true;
}

void HomeScreen::OnShown() {
  SelectorSetActive(true);
  if (_selector) {
    _selector->FadeIn();
    _selector->PlayDefaultCharaAction();
  }
  if (_polygon) {
    // Switched off and on so it is drawn anew.
    _polygon->GetNode().SetActive(false);
    _polygon->GetNode().SetActive(true);
  }
  PlayPartsAnim("Default", nullptr);
  SetCharacterColor();
  // The notices wait for a finished tutorial, so their popups do not cover its messages.
  if (TutorialFinished()) announce_view_ = StartRoutine(Notices());
  StartRoutine(TutorialLater());
  banner_rotation_ = StartRoutine(BannerRotation());
}

void HomeScreen::OnPrepareHide() {
  SelectorSetActive(false);
  (void)KD::M().SavePlayerEntity();  // logged; the next save writes it again
}

// The banner loop has no end of its own: if it were not stopped here, each new show would add
// another one beside it. Stopping the notices also keeps their remaining steps from appearing over
// another screen.
void HomeScreen::OnHidden() {
  if (announce_view_) StopRoutine(announce_view_);
  announce_view_ = 0;
  if (banner_rotation_) StopRoutine(banner_rotation_);
  banner_rotation_ = 0;
}

// ---- the player's values ----

void HomeScreen::RefreshPlayerUI() {
  const int brother = CurrentBrother();
  if (auto* story = Service::StoryProgress())
    ApplyStoryStatus(brother, story->GetClearedChapterId(brother));
  if (auto* p = Service::Player(); p && _chipCountText)
    _chipCountText->text = std::to_string(p->ChipCount());
  SetAdMovieButtonUI();
  if (_movieRestLabel) _movieRestLabel->SetActive(false);
}

// Three outcomes: at the chip maximum both the button and its label are hidden, when an ad can be
// shown only the button is visible, and otherwise only the label is. The early return leaves the
// remaining count as it was, since nothing showing it is needed then.
void HomeScreen::SetAdMovieButtonUI() {
  auto* p = Service::Player();
  if (p && p->HasMaxChip()) {
    if (_adMovieButton) _adMovieButton->GetNode().SetActive(false);
    if (_adMovieLabel) _adMovieLabel->SetActive(false);
    return;
  }
  const bool can = OutgameAds::CanShowVideoAd();
  if (_adMovieButton) _adMovieButton->GetNode().SetActive(can);
  if (_adMovieLabel) _adMovieLabel->SetActive(!can);
  if (_adText) _adText->text = std::to_string(OutgameAds::GetRemainingDailyVideoAdCount());
}

void HomeScreen::RefreshMenuBadge() {
  auto* a = Service::Announce();
  // Hidden through its opacity, so the badge's node stays active.
  if (_menuNotify) _menuNotify->alpha = (a && a->HasNotify()) ? 1.f : 0.f;
}

void HomeScreen::UpdateEDButton(int charaId) {
  const bool finished = TutorialFinished();
  bool neet = false, star = false;
  auto& states = KD::M().PlayerStoryStateList;
  // A brother without a stored state row leaves both flags false, so both ending buttons are
  // dimmed.
  if (auto i = states.IndexOf(
          [charaId](const PlayerStoryStateEntity& s) { return s.CharaId == charaId; })) {
    const auto& s = states[*i];
    neet = s.CanShowNeetEDFromHome;
    star = s.CanShowStarEDFromHome;
  }
  SetGroupState(_neetEDButton, finished && neet);
  SetGroupState(_starEDButton, finished && star);
}

void HomeScreen::SelectorSetActive(bool active) {
  if (_selector) _selector->GetNode().SetActive(active);
}

void HomeScreen::ApplyStoryStatus(int charaIndex, int progress) {
  if (_charaStoryStatus) _charaStoryStatus->Apply(charaIndex, progress);
}

void HomeScreen::OnCharaChanged(int newIndex) {
  // Only the entity in memory is changed here; OnPrepareHide saves it, so flicking through the
  // brothers does not write each time.
  KD::M().PlayerEntity.Value().SelectedCharaIndex = newIndex;
  if (_charaName) _charaName->Apply(newIndex);
  // Takes no index: it asks for the current brother itself, while the calls around it are given
  // the new one.
  SetCharacterColor();
  if (auto* story = Service::StoryProgress())
    ApplyStoryStatus(newIndex, story->GetClearedChapterId(newIndex));
  UpdateEDButton(newIndex);
}

void HomeScreen::SetCharacterColor() {
  if (!_polygon) return;
  auto* w = GetNode().GetWorld();
  const Color c = BrotherDefExt::GetColor(static_cast<BrotherDef>(CurrentBrother()), 0.5f);
  const plat::ui::Color to{c.r, c.g, c.b, c.a};
  // Without a world there are no tweens to run, so the colour is set in one step.
  if (!w) {
    _polygon->color = to;
    return;
  }
  // Ends a blend still running from an earlier change, which would otherwise write the same colour
  // in turn with the new one. It is found by the image's node, which is why the new tween is given
  // that node as its target.
  w->GetTweens().KillTarget(_polygon->GetNode());
  plat::ui::Image* img = _polygon;
  // Read after the old blend is ended, so a quick second change goes on from the colour now on
  // screen without a jump. Halfway, at k = 0.5, a channel going from 0.2 to 0.8 stands at 0.5.
  const plat::ui::Color from = img->color;
  w->GetTweens()
      .Value(0, 1, 0.5,
             [img, from, to](float k) {
               img->color = {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k,
                             from.b + (to.b - from.b) * k, from.a + (to.a - from.a) * k};
             })
      ->SetTarget(img->GetNode());
}

// Plays one state on all the parts but ties the callback to the first alone, so it runs once
// however many parts there are. The first part thus sets when the screen moves on, even if others
// take longer.
void HomeScreen::PlayPartsAnim(const std::string& stateName, std::function<void()> onFinished) {
  if (_partsAnimators.empty() || !_partsAnimators.front()->Animator) {
    // Nothing to wait for: a layout without parts still moves on.
    KTUtil::SafeCall(onFinished);
    for (auto* a : _partsAnimators) a->Play(stateName, nullptr);
    return;
  }
  for (size_t i = 0; i < _partsAnimators.size(); ++i)
    _partsAnimators[i]->Play(stateName, i == 0 ? std::move(onFinished) : nullptr);
}

// ---- buttons ----

void HomeScreen::OnStoryButton() {
  // During the earlier tutorial phases the button does nothing at all.
  if (Phase() < TutorialPhase::StorySelect) return;
  const int brother = CurrentBrother();
  auto* story = Service::StoryProgress();
  // Tested before the button is disarmed, so after closing the popup the player can choose another
  // brother and tap again.
  if (story && !story->IsOpenedStory(brother, 1)) {
    ShowPopupComingSoon(brother);
    return;
  }
  if (!_enableToStorySelect) return;
  // Further taps during the one-second wait stop at the check above, so only one screen change is
  // started.
  _enableToStorySelect = false;
  PlayPartsAnim("Off", nullptr);
  if (_toStoryAnimator) _toStoryAnimator->Play("StoryOn", nullptr);
  // The lambda captures nothing on purpose to keep: the closure is gone once this statement ends,
  // while the routine is still waiting, so anything captured would be read after its end. Values
  // it needs should be passed as parameters.
  StartRoutine([]() -> plat::Routine {
    co_await plat::Seconds(1);
    GoToScreen(OutgameScreenDef::StorySelect);
  }());
}

void HomeScreen::ShowPopupComingSoon(int charaId) {
  auto* story = Service::StoryProgress();
  CommonSPopup::Show(PopButtonType::SingleButton, "配信準備中",
                     story ? story->GetStoryComingSoonMessage(charaId, 1) : "", "とじる");
}

void HomeScreen::OnMenuButton() {
  if (auto* am = KAM::I()) am->PlaySE(SeName::Button, false);
  // The menu opens from the animation's callback, so the parts have left first. If the first part
  // has no animator, PlayPartsAnim calls it at once.
  PlayPartsAnim("Off", [] { GoToScreen(OutgameScreenDef::Menu); });
}

void HomeScreen::ShowPlayAdPopup() {
  // The flag keeps a second tap from stacking another popup. It is cleared by either answer, and
  // at the end if the popup could not be made, since then no answer will come.
  if (!OutgameAds::CanShowVideoAd() || _showingAdPop) return;
  _showingAdPop = true;
  const int n = OutgameAds::GetVideoAdRewardChipCount();
  const std::string count = std::to_string(n);
  // The popup and the ad can outlast this screen, so each callback tests this reference before
  // touching a member.
  plat::ui::NodeRef self = GetNode().Ref();
  const int chips = Service::Player() ? Service::Player()->ChipCount() : 0;
  auto* p = CommonMPopup::Show(
      PopButtonType::YesNoButton, "アイテムゲット！",
      "動画広告視聴で\n<color=#ff0029>スターチップ" + count + "個</color>ゲット!\n視聴しますか？",
      "",
      [this, self, count] {
        if (self) _showingAdPop = false;
        OutgameAds::ShowRewardVideoAd(
            [this, self, count] {
              // The chips are not added here: this only redraws the count and reports the reward,
              // and both are skipped if the screen is gone.
              if (!self) return;
              RefreshPlayerUI();
              CommonSPopup::Show(PopButtonType::SingleButton, "視聴完了",
                                 "スターチップを" + count + "個ゲットしました", "とじる");
            },
            nullptr);
      },
      [this, self] {
        if (self) _showingAdPop = false;
      });
  // A preview of the reward: with 2 chips and a reward of 3 it is given 2 and 5.
  if (p) p->ShowChipCount(chips, chips + n);
  if (!p) _showingAdPop = false;
}

void HomeScreen::ShowPopupReadAgainED(int chapter) {
  // The chosen scene plays without progress and the outgame reopens here afterwards.
  auto* chara = Service::Chara();
  if (chara) PopupReadAgain::ShowForHomeEnding(chara->CurrentCharaIndex(), chapter);
}

// ---- tutorial ----

plat::Routine HomeScreen::TutorialLater() {
  co_await plat::Seconds(1);
  ShowTutorialIfNeeded();
}

void HomeScreen::ShowTutorialIfNeeded() {
  auto* tutorial = Service::Tutorial();
  // Phase Home itself passes this test, so the message appears again if the player returns before
  // the tutorial has gone further.
  if (!tutorial || tutorial->MainPhase() > TutorialPhase::Home) return;
  // Done before the view is built, so a missing filter or prefab is logged but does not hold the
  // tutorial's phase back.
  tutorial->ProceedTutorial(TutorialPhase::Home);
  if (!_filter) {
    plat::log::Warn("home: no place for the tutorial message");
    return;
  }
  auto view = KTResourceCommon::InstantiatePrefab(
      ResourceData::Prefab::UI::Root + TutorialMessageView::kResourceName, AssetLoadType::DL,
      *_filter);
  if (!view) {
    plat::log::Warn("home: " + view.error());
    return;
  }
  auto* message = (*view)->Get<TutorialMessageView>();
  if (!message) {
    plat::log::Warn("home: the tutorial view has no TutorialMessage");
    return;
  }
  std::vector<TutorialEntity> rows;
  // The rows are copied out of the service's list and moved into the message, which then does not
  // depend on that list.
  for (const auto* r : tutorial->GetTutorialEntityList("Home")) rows.push_back(*r);
  plat::ui::NodeRef self = GetNode().Ref();
  // The message can call back later, so the screen is checked before its selector is used.
  message->Init(std::move(rows), [this, self] {
    if (self && _selector) _selector->UpdateArrowAlpha(false);
  });
  message->Show();
}

}  // namespace Lark
