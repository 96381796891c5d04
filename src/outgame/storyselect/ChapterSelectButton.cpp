/*
 * Shows one chapter of the story select list and decides what a tap on it leads to. ApplyData
 * stores the chapter's state and redraws each bound part from it; PlayAnimation and OnClick later
 * read that stored state, so ApplyData comes first. The button's own listener only calls the
 * handler; OnClick is a separate call that needs the brother's id.
 */
#include "outgame/storyselect/ChapterSelectButton.h"

#include <string>

#include "common/Service.h"
#include "data/MasterEntities.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "game/CharaService.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/SoundNames.h"
#include "outgame/storyselect/LabelChapterView.h"
#include "outgame/storyselect/SceneOpening.h"
#include "platform/core/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void SceneBarView::Bind(plat::ui::Fields& f) {
  f.Ref("_background", _background);
  f.Ref("_slider", _slider);
  f.Ref("_readFill", _readFill);
}

// `value` is the unread share, from 1 for nothing read to 0 for all read.
void SceneBarView::Apply(bool showBackground, float value) {
  if (_background) _background->SetActive(showBackground);
  if (_slider) _slider->SetValue(value, false);
  // The bar fills with what has been read, from the left: the share the slider leaves.
  if (_readFill) {
    // The fill is sized by anchors alone, so it follows its parent's width. A value of 0.75 puts
    // the right anchor at 0.25, a quarter of the bar.
    auto& t = _readFill->Transform();
    t.anchor_min = {0, 0};
    t.anchor_max = {1.0f - value, 1};
    t.size = {0, 0};
    t.position = {0, 0};
  }
}

void ChapterSelectButton::Bind(plat::ui::Fields& f) {
  f.Ref("_label", _label);
  f.Ref("_button", _button);
  f.Ref("_canvasGroup", _canvasGroup);
  f.Ref("_background", _background);
  f.Ref("_sceneBar", _sceneBar);
  f.Ref("_progressBg", _progressBg);
  f.Ref("_animator", _animator);
  f.Ref("_newMark", _newMark);
}

void ChapterSelectButton::Awake() {
  if (!_canvasGroup) _canvasGroup = GetNode().Get<plat::ui::CanvasGroup>();
  if (!_canvasGroup) _canvasGroup = &GetNode().Add<plat::ui::CanvasGroup>();
  // Kept so that a button reused for a normal chapter after an ending gets its own picture back.
  if (_background) normal_background_ = _background->sprite;
  if (_button) {
    _button->on_click.AddListener([this] {
      // The handler is looked up at each tap, so it can be set or replaced after Awake.
      if (handler_) handler_(*this);
    });
  }
}

// Decides three things: full or faded alpha, which animation plays, and whether a tap goes beyond
// its sound.
bool ChapterSelectButton::IsActive() const {
  return data_.State == ChapterState::Cleared || data_.State == ChapterState::NowReading;
}

void ChapterSelectButton::SetClickHandler(std::function<void(ChapterSelectButton&)> handler) {
  handler_ = std::move(handler);
}

void ChapterSelectButton::ApplyData(const ChapterOpenData& data) {
  data_ = data;
  if (_label) {
    _label->SetChapter(data.ChapterId);
    _label->SwitchView(data.Type);
  }
  const bool active = IsActive();
  const auto* tutorial = Service::Tutorial();
  if (_newMark) {
    // The mark waits for the end of the tutorial, and stays off when there is no tutorial service.
    _newMark->SetActive(data.State == ChapterState::NowReading && tutorial &&
                        tutorial->IsFinishTutorial());
  }
  if (_canvasGroup) _canvasGroup->alpha = active ? 1.0f : ClosedAlpha;
  if (_sceneBar) {
    // The cast avoids integer division. If a chapter had 8 scenes, 2 read ones would leave 0.75.
    const float left = 1.0f - static_cast<float>(data.ReadScene) /
                                  static_cast<float>(StoryProgressService::SceneCountPerChapter);
    // Ending chapters show the bar's background even when closed; normal ones only when active.
    _sceneBar->Apply(data.Type != ChapterType::Normal || active, left);
  }
  if (_background) {
    if (data.Type == ChapterType::NeetEnding)
      _background->sprite = ResourceData::Image::Outgame + "btn_storyP";
    else if (data.Type == ChapterType::StarEnding)
      _background->sprite = ResourceData::Image::Outgame + "btn_storyO";
    else
      _background->sprite = normal_background_;
  }
  if (_progressBg) {
    auto* story = Service::StoryProgress();
    const int chara = Service::Chara() ? Service::Chara()->CurrentCharaIndex() : 0;
    SummaryType type = SummaryType::Normal;
    if (data.Type == ChapterType::NeetEnding) type = SummaryType::Neet;
    if (data.Type == ChapterType::StarEnding) type = SummaryType::Star;
    // The summary is looked up by brother, type and chapter, so an ending gets its own row rather
    // than the normal one.
    const auto* summary = story ? story->GetStorySummary(chara, type, data.ChapterId) : nullptr;
    if (!summary) {
      plat::log::Info("story select: chapter " + std::to_string(data.ChapterId) + " of brother " +
                      std::to_string(chara) + " has no synopsis row; its button keeps its picture");
    } else if (!summary->StoryBgPath.empty()) {
      const std::string path = ResourceData::Image::StoryBg + summary->StoryBgPath;
      // The sprite changes only if the picture loads; otherwise the previous one stays.
      if (KTResourceCommon::LoadStoryBg(summary->StoryBgPath, AssetLoadType::DL))
        _progressBg->sprite = path;
    }
  }
}

void ChapterSelectButton::PlayAnimation() {
  if (!_animator) return;
  _animator->Play(IsActive() ? "Show" : "Show_closed");
}

// The sound plays even for a closed chapter. The checks then run in order: story not opened,
// chapter read to the end, next scene already open, next scene still to be unlocked with a star
// chip.
void ChapterSelectButton::OnClick(int charaId) {
  if (auto* am = KAM::I()) am->PlaySE(SeName::Button, false);
  if (!IsActive()) return;
  auto* story = Service::StoryProgress();
  if (!story) return;
  const int chapter = data_.ChapterId;
  if (!story->IsOpenedStory(charaId, chapter)) {
    SceneOpening::ShowPopupComingSoon(charaId, chapter);
    return;
  }
  // Must come before the next scene is worked out, which would otherwise lie past the chapter's
  // last one.
  if (data_.ReadScene >= StoryProgressService::SceneCountPerChapter) {
    SceneOpening::ShowPopupReadAgain(charaId, chapter);
    return;
  }
  // ReadScene counts finished scenes and scenes are numbered from 1: after 2 read scenes, scene 3
  // is next.
  const int scene = data_.ReadScene + 1;
  if (story->IsAlreadyOpenScene(charaId, chapter, scene)) {
    SceneOpening::MoveToStoryScene(charaId, chapter, scene);
  } else {
    SceneOpening::ShowUseStarChipPop(charaId, chapter, scene);
  }
}

}  // namespace Lark
