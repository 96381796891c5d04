// One chapter button of the story select screen, drawn from its chapter open data: the chapter
// label, the scene bar, the chapter's picture, the new-chapter mark, dimmed when the chapter
// cannot be read. A tap opens the scene to read next (for chips when it is not yet opened), the
// scene chooser of a chapter read to its end, or the coming-soon text of an unreleased one.
#pragma once

#include <functional>

#include "game/StoryDefs.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

class LabelChapterView;

// The chapter's progress: a slider at 1 − cleared scenes / 5 over a background part; the read
// share shows as a fill from the left.
class SceneBarView final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "SceneBarView";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Apply(bool showBackground, float value);

 private:
  plat::ui::Node* _background = nullptr;
  plat::ui::Slider* _slider = nullptr;
  plat::ui::Node* _readFill = nullptr;
};

class ChapterSelectButton final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "ChapterSelectButton";
  static constexpr float ClosedAlpha = 0.6f;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  void ApplyData(const ChapterOpenData& data);
  // "Show" for a chapter that can be read, "Show_closed" otherwise.
  void PlayAnimation();
  // Replaces the earlier handler.
  void SetClickHandler(std::function<void(ChapterSelectButton&)> handler);

  const ChapterOpenData& Data() const { return data_; }
  // Cleared or being read.
  bool IsActive() const;
  plat::ui::Button* GetButton() const { return _button; }

  // The tap on the button: brother charaId's chapter of this button.
  void OnClick(int charaId);

 private:
  LabelChapterView* _label = nullptr;
  plat::ui::Button* _button = nullptr;
  plat::ui::CanvasGroup* _canvasGroup = nullptr;
  plat::ui::Image* _background = nullptr;
  SceneBarView* _sceneBar = nullptr;
  plat::ui::Image* _progressBg = nullptr;
  plat::ui::Animator* _animator = nullptr;
  plat::ui::Node* _newMark = nullptr;
  std::string normal_background_;
  ChapterOpenData data_;
  std::function<void(ChapterSelectButton&)> handler_;
};

}  // namespace Lark
