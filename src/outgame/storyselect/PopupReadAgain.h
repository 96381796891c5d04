// The scene chooser of a chapter read to its end: five toggles, one on at a time, the first at
// the start. Yes hands the chosen scene on and closes; the popup can be closed without a choice.
// The select screen rereads a chapter with it, the home screen its cleared endings.
#pragma once

#include <functional>
#include <vector>

#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class PopupReadAgain final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "PopupReadAgain";
  static constexpr const char* Title = "シーンを選んでください";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  void Init(int chapterId);
  std::function<void(int sceneId)> OnTapYesCB;
  // The number in the name of the toggle that is on; 1 when none is.
  int SelectedScene() const;

  // The home screen's ending re-read: the scene chosen for chapter 8 or 9 of the managed brother
  // plays without progress, and the outgame reopens on the home screen afterwards.
  static PopupReadAgain* ShowForHomeEnding(int charaId, int chapter);

 private:
  void OnToggle(plat::ui::Toggle* toggle, bool on);

  plat::ui::Text* _title = nullptr;
  plat::ui::Text* _chapterText = nullptr;
  plat::ui::Button* _yesButton = nullptr;
  std::vector<plat::ui::Node*> _toggles;
  bool answered_ = false;
};

}  // namespace Lark
