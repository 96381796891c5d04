// The story select screen: the managed brother's picture, name and Neet/Star gauge, the
// synopsis of the chapter he is reading, and his nine chapter buttons. After a story it shows
// the points earned, then offers, in this order, to resume an interrupted scene, a new lap once
// both endings are cleared, the ending choice after chapter 7 and the other ending. It takes no
// input until its buttons have shown and the screen switch has finished.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "outgame/screen/ScreenBase.h"
#include "platform/core/RoutineRunner.h"
#include "platform/ui/Forward.h"

namespace Lark {

class ChapterSelectButton;
class CharmPointUI;
class CharaNameView;

class StorySelectScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "StorySelectScreen";
  static constexpr int ButtonCount = 9;
  static constexpr const char* TitleTemplate = "第{0}話のお話";
  static constexpr const char* ResumeText =
      "再生途中のストーリーが\nあるため、\n続きから再開します";
  static constexpr double FullScreenAdDelay = 1;
  const char* TypeName() const override { return kTypeName; }
  StorySelectScreen() : ScreenBase(OutgameScreenDef::StorySelect) {}

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void OnPrepareShow() override;
  void OnShown() override;
  void OnChangeScenePostProcessFinished() override;
  void OnPrepareHide() override;

  // "第3話のお話", "ニートED", "スターED".
  static std::string DescriptionTitle(int chapter);
  // The resume popup's title: "2話4シーン", "ニート1シーン".
  static std::string ResumeTitle(int chapter, int scene);

  const std::vector<ChapterSelectButton*>& Buttons() const { return buttons_; }
  // Both signals of a showing have come: the screen takes input.
  bool AcceptsInput() const { return accepting_; }

 private:
  plat::Routine BuildButtons();
  void Signal();
  plat::Routine AfterShow();
  plat::Routine WaitForFullScreenAd();
  void StopFullScreenAdWait();
  void SetInput(bool on);
  void OnChapterClicked(ChapterSelectButton& button);
  // The outgame scene loads anew on this screen.
  static void ReloadOnThisScreen();

  plat::ui::Button* _backToHomeButton = nullptr;
  std::string _chapterButtonTemplate;
  plat::ui::Node* _chapterContainer = nullptr;
  int _gridColumns = 3;
  std::vector<float> _gridCell{230, 220};
  plat::ui::Image* _charaImage = nullptr;
  plat::ui::Image* _bgImage = nullptr;
  CharmPointUI* _charmPoint = nullptr;
  CharaNameView* _charaName = nullptr;
  plat::ui::Text* _descriptionTitle = nullptr;
  plat::ui::Text* _descriptionText = nullptr;
  plat::ui::Node* _tutorialArrow = nullptr;
  plat::ui::Node* _inputBlocker = nullptr;

  std::vector<ChapterSelectButton*> buttons_;
  int chara_id_ = 1;
  std::pair<int, int> gauge_start_{0, 0};
  bool posted_ = false;
  bool changed_ = false;
  bool accepting_ = false;
  plat::RoutineRunner::Id ad_wait_ = 0;
  bool ad_waiting_ = false;
};

}  // namespace Lark
