// The title card at the start of a chapter (or of the prologue): the chapter label, the
// brother's name, the scene, how far into the chapter it is and the chapter's picture. It fades
// in, stays and fades out in about three seconds.
#pragma once

#include "platform/core/Routine.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

class LabelChapterView;

class StoryChapterView final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "StoryChapterView";
  static constexpr double FadeDuration = 1.0;
  static constexpr double TitleShowTime = 1.0;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  // Shows the card for the scene being read, holds it and hides it again.
  plat::Routine TitleCoroutine();
  // Fills the card for a scene, or for the prologue.
  void Fill(bool prologue, int charaId, int chapterId, int sceneId);

 private:
  void FadeGroup(plat::ui::CanvasGroup* group, float from, float to);

  LabelChapterView* _chapterLabel = nullptr;
  plat::ui::Text* _charaName = nullptr;
  plat::ui::Text* _sceneName = nullptr;
  plat::ui::Slider* _slider = nullptr;
  plat::ui::CanvasGroup* _mask = nullptr;
  plat::ui::CanvasGroup* _fader = nullptr;
  plat::ui::Node* _chapterPart = nullptr;
  plat::ui::Node* _prologuePart = nullptr;
  plat::ui::Image* _progressBg = nullptr;
};

}  // namespace Lark
