/*
 * Connects the scenario engine to the game's services and the scene's own views. Awake registers
 * this object as the current interface and hides the popups, the title card and the end mark; Init
 * then installs the hooks through which the engine drives the rest. For a choice, options are
 * marked from the player's record, a tap asks for confirmation, and the selected option is
 * recorded. Settings go from the player service to the popup and return through StoreSettings.
 * Views and services may be null, and the code goes on without them.
 */
#include "story/StoryCustomUI.h"

#include <algorithm>

#include "common/GlobalParam.h"
#include "common/Service.h"
#include "common/SingletonRegistry.h"
#include "game/CharaService.h"
#include "game/CharaUtil.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/popup/PopupController.h"
#include "outgame/widgets/BaseAnimator.h"
#include "platform/core/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/vn/ScenarioEngine.h"
#include "story/MessageTalkerView.h"
#include "story/SelectConfirmPopup.h"
#include "story/SettingPopup.h"
#include "story/StoryChapterView.h"
#include "story/StoryCutin.h"
#include "story/StoryStarter.h"

namespace Lark {

namespace {

struct CurrentSlot {
  StoryCustomUI* ui = nullptr;
};

CurrentSlot& Slot() {
  return SingletonRegistry::Get().Slot<CurrentSlot>();
}

// The brother and the scene a choice belongs to.
struct ChoicePlace {
  int brother = 1;
  ChapterChunk chunk;
};

// Used for both looking up and storing, so a choice is found again under the same place. Without
// the services it falls back to brother 1 and a default chunk.
ChoicePlace PlaceOfChoice() {
  ChoicePlace p;
  if (auto* chara = Service::Chara()) p.brother = chara->CurrentCharaIndex();
  if (auto* story = Service::StoryProgress()) p.chunk = story->CurrentChapterChunk;
  return p;
}

}  // namespace

StoryCustomUI* StoryCustomUI::Current() {
  return Slot().ui;
}

void StoryCustomUI::Bind(plat::ui::Fields& f) {
  f.Ref("_autoToggle", _autoToggle);
  f.Ref("_settingButton", _settingButton);
  f.Ref("_settingPopup", _settingPopup);
  f.Ref("_cutin", _cutin);
  f.Ref("_chapterView", _chapterView);
  f.Ref("_talkerView", _talkerView);
  f.Ref("_endMark", _endMark);
}

void StoryCustomUI::Awake() {
  Slot().ui = this;
  for (PopupBase* p : {static_cast<PopupBase*>(_settingPopup), static_cast<PopupBase*>(_cutin)}) {
    if (!p) continue;
    p->GetNode().SetActive(false);
    // The settings popup loses this listener at its first OpenSettings, so from then on the
    // closing routine serves the cut-in.
    p->OnHidden().AddListener([this](PopupBase& hidden) { OnHidePopup(hidden); });
  }
  if (_chapterView) _chapterView->GetNode().SetActive(false);
  if (_endMark) _endMark->SetActive(false);
}

void StoryCustomUI::OnDestroy() {
  // Another interface may have woken before this one goes; its entry must stay.
  if (Slot().ui == this) Slot().ui = nullptr;
}

void StoryCustomUI::Update() {
  if (!_settingButton || !engine_) return;
  const bool shown = !engine_->BacklogOpen();
  if (_settingButton->GetNode().ActiveSelf() != shown) _settingButton->GetNode().SetActive(shown);
}

void StoryCustomUI::Init(plat::vn::ScenarioEngine& engine) {
  engine_ = &engine;
  if (_autoToggle) {
    _autoToggle->SetIsOn(false, false);
    _autoToggle->on_value_changed.AddListener([this](bool on) {
      // Passes on only a real difference, so a toggle set to match the engine does not write back.
      if (engine_ && engine_->AutoPageAdvance() != on) engine_->SetAutoPageAdvance(on);
    });
  }
  engine.SetAutoPageAdvance(false);
  if (_settingButton) _settingButton->on_click.AddListener([this] { OpenSettings(); });
  if (_settingPopup) _settingPopup->SetEngine(&engine);

  // Hooks that capture this must not run after the interface is destroyed.
  auto& h = engine.GetHooks();
  h.on_title_card = [this] { StartRoutine(TitleCard()); };
  h.on_message_changed = [this](const std::string& speaker, const std::string&) {
    if (_talkerView) _talkerView->Apply(speaker);
  };
  h.on_backlog_entry = [](plat::vn::BacklogEntry& entry) {
    if (!entry.speaker.empty()) entry.speaker_color = CharaUtil::GetColorCodeByName(entry.speaker);
  };
  h.on_choices_built = [this](std::vector<plat::vn::ChoiceOption>& options) {
    MarkChosenBefore(options);
  };
  h.on_option_tapped = [this](const plat::vn::ChoiceOption& option, std::function<void()> take) {
    ConfirmOption(option, std::move(take));
  };
  h.on_option_selected = [this](const plat::vn::ChoiceOption& option) { RecordOption(option); };
  h.on_choices_shown = [this](const std::vector<plat::vn::ChoiceOption>&) { StartStoryTutorial(); };
}

plat::Routine StoryCustomUI::TitleCard() {
  // Buttons stay off from before the first wait until the card is gone, so the player cannot use
  // them over it.
  if (engine_) engine_->SetButtonsEnabled(false);
  co_await plat::NextFrame();
  if (_chapterView) co_await _chapterView->TitleCoroutine();
  if (engine_) engine_->SetButtonsEnabled(true);
}

bool StoryCustomUI::OnCancelPopup() {
  // False means there was nothing to close, so the caller can handle the key itself.
  if (!_settingPopup || !_settingPopup->GetNode().ActiveSelf()) return false;
  _settingPopup->CancelClose();
  return true;
}

void StoryCustomUI::OnBackKey() {
  if (engine_) engine_->BackKey();
}

void StoryCustomUI::OpenSettings() {
  if (!_settingPopup) return;
  // Keeps the defaults of StorySetting when there is no player service: volumes 0.5, speed index
  // 2.
  StorySetting s;
  if (auto* player = Service::Player()) {
    s.SeVolume = player->SEVolume();
    s.BgmVolume = player->BGMVolume();
    s.VoiceVolume = player->VoiceVolume();
    s.TextSpeedIndex = player->TextSpeed();
  }
  _settingPopup->Show(nullptr);
  _settingPopup->Init(s);
  if (_autoToggle) _autoToggle->SetIsOn(false);
  if (engine_) engine_->SetAutoPageAdvance(false);
  _settingPopup->OnApply = [this](const StorySetting& setting) { StoreSettings(setting); };
  // From now on hiding only puts it away, to be shown again.
  _settingPopup->OnHidden().RemoveAllListeners();
  // The old listeners are removed first, so opening again still leaves one, and this one does not
  // play the PopupClose animation that Awake's listener would.
  _settingPopup->OnHidden().AddListener([](PopupBase& p) { p.GetNode().SetActive(false); });
}

void StoryCustomUI::StoreSettings(const StorySetting& setting) {
  auto* player = Service::Player();
  if (player) player->SetTextSpeed(setting.TextSpeedIndex);
  if (engine_) {
    // Index 0 gives speed 0 and an index at the limit gives 0.9; the casts keep the division from
    // cutting to whole numbers.
    engine_->SetMessageSpeed(static_cast<float>(setting.TextSpeedIndex) /
                             static_cast<float>(GlobalParam::Limit::TextSpeedLimit) * 0.9f);
  }
  if (player) {
    player->SetSEVolume(setting.SeVolume);
    player->SetBGMVolume(setting.BgmVolume);
    player->SetVoiceVolume(setting.VoiceVolume);
  }
  if (auto* am = KAM::I()) {
    am->SetSEVolume(setting.SeVolume);
    am->SetBGMVolume(setting.BgmVolume);
    am->SetVoiceVolume(setting.VoiceVolume);
  }
}

void StoryCustomUI::ShowCutin(const std::string& name) {
  // A cut-in without its picture shows nothing; the scenario goes on either way.
  if (!_cutin || !_cutin->SetPicture(name)) {
    plat::log::Warn("story: no cut-in picture '" + name + "'");
    return;
  }
  _cutin->GetNode().SetAsLastSibling();
  _cutin->Show(nullptr);
  if (auto* a = _cutin->GetNode().Get<plat::ui::Animator>(); a && a->HasState("PopupOpen")) {
    a->Play("PopupOpen");
  }
}

void StoryCustomUI::HideCutin() {
  // Invokes the hidden report itself, which leads through Awake's listener to OnHidePopup and the
  // closing animation. An inactive cut-in is left alone.
  if (_cutin && _cutin->GetNode().ActiveSelf()) _cutin->OnHidden().Invoke(*_cutin);
}

void StoryCustomUI::OnHidePopup(PopupBase& popup) {
  if (popup.IsDisableHide) return;
  auto* animator = popup.GetNode().Get<plat::ui::Animator>();
  if (!animator) return;
  PopupBase* p = &popup;
  // The popup may be destroyed while its animation runs; the ref tells so, and the callback checks
  // it before touching the raw pointer.
  plat::ui::NodeRef ref = popup.GetNode().Ref();
  Play(animator, "PopupClose", [p, ref] {
    if (!ref) return;
    p->Dispose();
    p->GetNode().SetActive(false);
  });
}

void StoryCustomUI::Play(plat::ui::Animator* animator, const std::string& stateName,
                         std::function<void()> afterCB) {
  if (!animator) return;
  // When the state cannot be played there is nothing to wait for, so the callback runs at once and
  // a closing popup is still put away.
  if (!animator->Play(stateName)) {
    if (afterCB) afterCB();
    return;
  }
  StartRoutine(CloseAnimated(animator->GetNode().Ref(), std::move(afterCB)));
}

plat::Routine StoryCustomUI::CloseAnimated(plat::ui::NodeRef node, std::function<void()> after) {
  // Gives the animator a frame to enter the state just started before its end is awaited.
  co_await plat::NextFrame();
  co_await WaitForAnimation(node);
  if (after) after();
}

void StoryCustomUI::ShowEndMark() {
  if (!_endMark) return;
  _endMark->SetActive(true);
  _endMark->SetAsLastSibling();
}

void StoryCustomUI::MarkChosenBefore(std::vector<plat::vn::ChoiceOption>& options) {
  auto* player = Service::Player();
  if (!player) return;
  const ChoicePlace at = PlaceOfChoice();
  for (auto& o : options) {
    // The label identifies the option, not its shown text; RecordOption stores under the same four
    // values.
    o.chosen_before = player->GetPlayerStorySelectEntity(at.brother, at.chunk.ChapterId,
                                                         at.chunk.SceneId, o.label) != nullptr;
  }
}

void StoryCustomUI::ConfirmOption(const plat::vn::ChoiceOption& option,
                                  std::function<void()> take) {
  auto* pc = PopupController::Instance();
  auto* popup = pc ? pc->Create<SelectConfirmPopup>() : nullptr;
  // Without a popup the choice is taken unasked, so the story does not stall. With one, take waits
  // for yes and does not run if the popup is closed another way.
  if (!popup) {
    take();
    return;
  }
  popup->Init(option.text, std::move(take));
}

void StoryCustomUI::RecordOption(const plat::vn::ChoiceOption& option) {
  auto* player = Service::Player();
  if (!player) return;
  const ChoicePlace at = PlaceOfChoice();
  player->UpdatePlayerStorySelectList(at.brother, at.chunk.ChapterId, at.chunk.SceneId,
                                      option.label);
}

void StoryCustomUI::StartStoryTutorial() {
  auto* tutorial = Service::Tutorial();
  // The prologue's own choice comes before the home screen's part of the tutorial: it must not
  // finish the tutorial.
  if (!tutorial || StoryStarter::IsPrologue() || tutorial->MainPhase() > TutorialPhase::Story) {
    return;
  }
  // Phases past Story returned above, so showing later choices does not move the tutorial back.
  tutorial->ProceedTutorial(TutorialPhase::Story);
  // The tutorial message of the story joins here once its view exists: the "Story" rows at the
  // choice list, and the tutorial finishes when the message hides.
  plat::log::Info("story: the story's tutorial message has no view yet; the tutorial finishes");
  tutorial->ProceedTutorial(TutorialPhase::Finish);
}

}  // namespace Lark
