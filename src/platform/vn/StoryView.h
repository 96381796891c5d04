// The engine's views on the UI node tree: background and character layers, the message window
// with its name plate and page mark, the choice list, the backlog and the menu buttons (auto,
// skip, backlog). One behaviour on the view template "Prefabs/Vn/Story"; options, backlog
// entries and characters are instantiated from their own templates, so the game's layout lives
// in the templates.
//
// The scenario engine keeps a reference to its presentation: its owner destroys the engine
// before the view.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/vn/Presentation.h"

namespace plat::vn {

class ScenarioEngine;

class StoryView final : public ui::Behaviour, public Presentation {
 public:
  static constexpr const char* kTemplate = "Prefabs/Vn/Story";
  static constexpr const char* kOptionTemplate = "Prefabs/Vn/ChoiceOption";
  static constexpr const char* kBacklogEntryTemplate = "Prefabs/Vn/BacklogEntry";
  static constexpr const char* kCharacterTemplate = "Prefabs/Vn/Character";
  // Registers the behaviour's type name for templates; call once at start-up.
  static void Register();

  const char* TypeName() const override { return "VnStoryView"; }
  void Bind(ui::Fields& f) override;

  // Wires the buttons to the engine.
  void Attach(ScenarioEngine& engine);

  // Fills a character's node; the skeletal runtime or the game returns true when it drew the
  // character itself, otherwise the character is the image.
  using CharacterBuilder = std::function<bool(ui::Node& node, const CharacterShow& show)>;
  void SetCharacterBuilder(CharacterBuilder b) { builder_ = std::move(b); }
  // The pictures a character shown from `path` is drawn with (an animated character's parts);
  // empty when `path` is a picture itself. Lets the view announce them before the entrance.
  using CharacterPictures = std::function<std::vector<std::string>(const std::string& path)>;
  void SetCharacterPictures(CharacterPictures p) { pictures_ = std::move(p); }
  // The layer that shows the named character (the node named after it), or null.
  ui::Node* CharacterNode(const std::string& name) const;

  // Presentation.
  void ShowMessage(const std::string& speaker, const std::string& text, int visible) override;
  void SetVisibleChars(int count) override;
  void SetPageWaiting(bool waiting) override;
  void HideMessage() override;
  void ShowChoices(const std::vector<ChoiceOption>& options) override;
  void HideChoices() override;
  void ShowBacklog(bool shown, const std::vector<BacklogEntry>& entries) override;
  void SetBackground(const Asset& image, double fade) override;
  void ShowCharacter(const CharacterShow& show) override;
  void HideCharacter(const std::string& name, double fade) override;
  void SetButtonsEnabled(bool enabled) override;
  void PreparePictures(const std::vector<std::string>& paths) override;
  void Update() override;
  void SetAutoPageAdvance(bool on) override;

 private:
  void Fade(ui::Node& node, float from, float to, double seconds, std::function<void()> done);
  void ShowSkipHint(bool on);
  float InsideScreen(float x, float width) const;
  static constexpr double kSkipHintSeconds = 2.0;

  ScenarioEngine* engine_ = nullptr;
  CharacterBuilder builder_;
  CharacterPictures pictures_;
  std::deque<std::string> announced_;  // pictures announced, not yet passed on
  ui::Image* background_ = nullptr;
  ui::Node* characters_ = nullptr;
  ui::Node* message_window_ = nullptr;
  ui::Button* tap_area_ = nullptr;
  ui::Node* name_plate_ = nullptr;
  ui::Text* speaker_ = nullptr;
  ui::Text* message_ = nullptr;
  ui::Node* page_mark_ = nullptr;
  ui::Node* choices_ = nullptr;
  ui::Node* backlog_ = nullptr;
  ui::Node* backlog_content_ = nullptr;
  ui::Button* backlog_button_ = nullptr;
  ui::Button* backlog_close_ = nullptr;
  ui::Toggle* auto_toggle_ = nullptr;
  ui::Toggle* skip_toggle_ = nullptr;
  ui::CanvasGroup* menu_ = nullptr;
  ui::Node* skip_hint_ = nullptr;
  bool backlog_shown_ = false;
};

}  // namespace plat::vn
