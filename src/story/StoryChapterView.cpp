/*
 * Fills the title card and runs its fades. TitleCoroutine switches the node on, takes the place
 * from StoryStarter, passes it to Fill and then fades two canvas groups in and out together.
 * FadeGroup starts a tween without waiting for it, so the coroutine waits out the time itself: one
 * second each for fade in, hold and fade out.
 */
#include "story/StoryChapterView.h"

#include "common/Service.h"
#include "data/MasterEntities.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "game/BrotherDefExt.h"
#include "game/StoryProgressService.h"
#include "outgame/storyselect/LabelChapterView.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/Tween.h"
#include "platform/ui/World.h"
#include "story/StoryStarter.h"

namespace Lark {

void StoryChapterView::Bind(plat::ui::Fields& f) {
  f.Ref("_chapterLabel", _chapterLabel);
  f.Ref("_charaName", _charaName);
  f.Ref("_sceneName", _sceneName);
  f.Ref("_slider", _slider);
  f.Ref("_mask", _mask);
  f.Ref("_fader", _fader);
  f.Ref("_chapterPart", _chapterPart);
  f.Ref("_prologuePart", _prologuePart);
  f.Ref("_progressBg", _progressBg);
}

void StoryChapterView::Awake() {
  if (_fader) _fader->alpha = 0;
}

void StoryChapterView::Fill(bool prologue, int charaId, int chapterId, int sceneId) {
  if (prologue) {
    // The prologue returns early and uses none of the IDs. The chapter branch below switches these
    // same nodes back, so one card can serve both.
    if (_chapterPart) _chapterPart->SetActive(false);
    if (_charaName) _charaName->GetNode().SetActive(false);
    if (_prologuePart) _prologuePart->SetActive(true);
    return;
  }
  const ChapterType type = StoryProgressService::GetChapterType(chapterId);
  if (_chapterLabel) {
    _chapterLabel->SetChapter(chapterId);
    _chapterLabel->SwitchView(type);
  }
  if (_charaName) {
    _charaName->GetNode().SetActive(true);
    _charaName->text = std::string(BrotherDefExt::Name(static_cast<BrotherDef>(charaId)));
  }
  if (_sceneName) _sceneName->text = "シーン" + std::to_string(sceneId);
  // Runs backwards: scene 1 gives 0.8, scene 3 gives 0.4 and scene 5 gives 0.
  if (_slider) _slider->SetValue(1.0f - static_cast<float>(sceneId) / 5.0f, false);
  const SummaryType summary = type == ChapterType::NeetEnding   ? SummaryType::Neet
                              : type == ChapterType::StarEnding ? SummaryType::Star
                                                                : SummaryType::Normal;
  auto* story = Service::StoryProgress();
  const SummaryEntity* s = story ? story->GetStorySummary(charaId, summary, chapterId) : nullptr;
  // The sprite changes only when a summary with a path exists and its picture loads; otherwise the
  // previous one stays.
  if (_progressBg && s && !s->StoryBgPath.empty() &&
      KTResourceCommon::LoadStoryBg(s->StoryBgPath, AssetLoadType::DL)) {
    _progressBg->sprite = ResourceData::Image::StoryBg + s->StoryBgPath;
  }
  if (_chapterPart) _chapterPart->SetActive(true);
  if (_prologuePart) _prologuePart->SetActive(false);
}

void StoryChapterView::FadeGroup(plat::ui::CanvasGroup* group, float from, float to) {
  if (!group) return;
  group->alpha = from;
  plat::ui::World* world = GetNode().GetWorld();
  // Without a world there is nothing to run a tween, so the group jumps to its end value.
  if (!world) {
    group->alpha = to;
    return;
  }
  world->GetTweens().Fade(*group, to, FadeDuration)->SetTarget(group->GetNode());
}

plat::Routine StoryChapterView::TitleCoroutine() {
  GetNode().SetActive(true);
  Fill(StoryStarter::IsPrologue(), StoryStarter::CharaId(), StoryStarter::ChapterId(),
       StoryStarter::SceneId());
  FadeGroup(_fader, 0, 1);
  FadeGroup(_mask, 0, 1);
  // Covers the fade in; the next wait is the time at full opacity.
  co_await plat::Seconds(FadeDuration);
  co_await plat::Seconds(TitleShowTime);
  FadeGroup(_fader, 1, 0);
  FadeGroup(_mask, 1, 0);
  co_await plat::Seconds(FadeDuration);
  GetNode().SetActive(false);
}

}  // namespace Lark
