// The game's own interface inside the story, around the engine's views: the auto toggle, the
// settings button and popup, the cut-in, the chapter title card, the speaker's name plate, the
// speakers' colours in the backlog, the marks on options chosen before, the confirmation before
// a choice and the story part of the tutorial. The engine calls it at its hook points; the game
// manager hands it the back key while a story is shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Node.h"
#include "platform/vn/Presentation.h"

namespace Lark {

class MessageTalkerView;
class PopupBase;
class SettingPopup;
class StoryChapterView;
class StoryCutin;
struct StorySetting;

class StoryCustomUI final : public plat::ui::Behaviour, public plat::vn::CustomInterface {
 public:
  static constexpr const char* kTypeName = "StoryCustomUI";
  // The interface of the story being shown, or null.
  static StoryCustomUI* Current();

  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  // The settings button stays out of the backlog's way.
  void Update() override;

  // CustomInterface.
  void Init(plat::vn::ScenarioEngine& engine) override;
  bool OnCancelPopup() override;

  void ShowCutin(const std::string& name);
  void HideCutin();
  // A popup of the scene reported itself hidden: its closing animation, then it goes away.
  void OnHidePopup(PopupBase& popup);
  void Play(plat::ui::Animator* animator, const std::string& stateName,
            std::function<void()> afterCB);
  // The back key: the settings popup, then the engine's own (the backlog).
  void OnBackKey();
  // The mark that the scene has ended.
  void ShowEndMark();

  void OpenSettings();
  SettingPopup* Settings() const { return _settingPopup; }
  StoryCutin* Cutin() const { return _cutin; }
  plat::vn::ScenarioEngine* Engine() const { return engine_; }

 private:
  plat::Routine TitleCard();
  plat::Routine CloseAnimated(plat::ui::NodeRef node, std::function<void()> after);
  void StoreSettings(const StorySetting& setting);
  void MarkChosenBefore(std::vector<plat::vn::ChoiceOption>& options);
  void ConfirmOption(const plat::vn::ChoiceOption& option, std::function<void()> take);
  void RecordOption(const plat::vn::ChoiceOption& option);
  void StartStoryTutorial();

  plat::ui::Toggle* _autoToggle = nullptr;
  plat::ui::Button* _settingButton = nullptr;
  SettingPopup* _settingPopup = nullptr;
  StoryCutin* _cutin = nullptr;
  StoryChapterView* _chapterView = nullptr;
  MessageTalkerView* _talkerView = nullptr;
  plat::ui::Node* _endMark = nullptr;
  plat::vn::ScenarioEngine* engine_ = nullptr;
};

}  // namespace Lark
