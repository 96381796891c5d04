// The visual-novel scenario engine: plays a loaded scenario from a label, one command at a time,
// driven by the engine's frames. It owns the state of the message window (typewriter text at
// the message speed, tap to finish, tap to go on, automatic page advance, skipping of read
// lines), the choice list, the backlog and the parameters, and offers the game its operations
// and hook points. What it shows goes through Presentation and Sound.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Forward.h"
#include "platform/core/Result.h"
#include "platform/core/Subject.h"
#include "platform/vn/Presentation.h"
#include "platform/vn/Scenario.h"

namespace plat::vn {

class TextCommand;

// The places where the game's behaviour enters the engine. Each is called only when set.
struct Hooks {
  std::function<void()> on_title_card;
  std::function<void(const std::string& speaker, const std::string& text)> on_message_changed;
  std::function<void(BacklogEntry& entry)> on_backlog_entry;
  std::function<void(std::vector<ChoiceOption>& options)> on_choices_built;
  std::function<void(const std::vector<ChoiceOption>& options)> on_choices_shown;
  // The game may confirm first; calling `take` selects the option (later calls do nothing).
  std::function<void(const ChoiceOption& option, std::function<void()> take)> on_option_tapped;
  std::function<void(const ChoiceOption& option)> on_option_selected;
  // Replaces the plain end (mark ended): the game sets the waiting-for-input flag and later
  // either jumps on or ends the scenario.
  std::function<void(ScenarioEngine& engine)> on_scenario_end;
  // Loads scenario sheets and assets by resource path without extension.
  std::function<std::optional<res::Bytes>(const std::string& path, res::AssetType type)> load;
  std::function<void(const Diagnostic& problem)> on_error;
};

class ScenarioEngine {
 public:
  ScenarioEngine(Engine& engine, Presentation& view, Sound& sound);
  ~ScenarioEngine();
  ScenarioEngine(const ScenarioEngine&) = delete;
  ScenarioEngine& operator=(const ScenarioEngine&) = delete;

  Hooks& GetHooks() { return hooks_; }
  void AddCustomCommandFactory(CommandFactory factory);
  // The player's read lines; without one nothing counts as read.
  void SetReadStore(ReadStore* store) { read_store_ = store; }

  // Loading. A failed load reports every problem through on_error and leaves the engine at the
  // end of the scenario, so a game waiting for the end does not hang.
  Result<void> Load(const std::string& index_path);
  Result<void> LoadSet(const ScenarioSet& set);
  bool Loaded() const { return scenario_ != nullptr; }

  // Operations for the game.
  Result<void> JumpToLabel(std::string_view label);
  bool HasLabel(std::string_view label) const {
    return scenario_ && scenario_->FindLabel(label) != nullptr;
  }
  // True once a playback began, and also when the engine gave up on a broken scenario, so a
  // game waiting for the start never waits for ever.
  bool IsStarted() const { return started_ || state_ == State::Ended; }
  bool IsEndScenario() const { return state_ == State::Ended; }
  // False while the engine cannot take it (nothing loaded or playing yet); an undeclared name
  // or a value of the wrong kind is an error.
  Result<bool> TrySetParameter(std::string_view name, const Value& value);
  std::optional<Value> GetParameter(std::string_view name) const;
  // 0 is slowest, 1 and above show a line at once.
  void SetMessageSpeed(float speed) { message_speed_ = speed; }
  float MessageSpeed() const { return message_speed_; }
  double CharsPerSecond() const;
  void SetBgmVolume(float v);
  void SetSeVolume(float v);
  void SetVoiceVolume(float v);
  float Volume(Channel c) const { return volume_[static_cast<int>(c)]; }
  void InitCustomInterface(CustomInterface& ui);
  CustomInterface* GetCustomInterface() const { return custom_; }
  void ClearBacklog();
  void SetWaitingForInput(bool waiting) { waiting_for_input_ = waiting; }
  bool IsWaitingForInput() const { return waiting_for_input_; }
  void EndScenario();

  // Page behaviour.
  void SetAutoPageAdvance(bool on);
  bool AutoPageAdvance() const { return auto_; }
  // Seconds a finished page stays before the automatic advance (after the voice ends).
  void SetAutoAdvanceDelay(double s) { auto_delay_ = s; }
  void SetSkipRead(bool on) { skip_read_ = on; }
  bool SkipRead() const { return skip_read_; }
  // While a custom command holds the page (a popup is open), taps do not reach the text.
  void SetWaitingForCommand(bool waiting) { waiting_for_command_ = waiting; }
  bool IsWaitingForCommand() const { return waiting_for_command_; }
  void ClearPointerDown() { advance_requested_ = false; }
  void RequestTitleCard();
  void SetButtonsEnabled(bool enabled);

  // Input from the views (or a test).
  void Tap();
  void TapOption(size_t index);
  // The back key: the custom interface first, then the engine's backlog. True when handled.
  bool BackKey();
  void OpenBacklog();
  void CloseBacklog();
  bool BacklogOpen() const { return backlog_open_; }
  void ReplayVoice(size_t backlog_index);

  // State for the views and tests.
  struct Message {
    std::string speaker;
    std::string text;  // the whole page
    int total = 0;     // code points
    double shown = 0;
    bool complete = false;
    bool active = false;
  };
  const Message& CurrentMessage() const { return message_; }
  int VisibleChars() const { return static_cast<int>(message_.shown); }
  const std::vector<BacklogEntry>& Backlog() const { return backlog_; }
  const std::vector<ChoiceOption>& Choices() const { return choices_; }
  bool ChoicesShown() const { return choices_shown_; }
  const std::string& CurrentLabel() const { return current_label_; }
  Presentation& View() { return view_; }
  plat::vn::Sound& GetSound() { return sound_; }
  Engine& GetEngine() { return engine_; }
  Params& GetParams();
  // Scaled seconds of the frame loop, for waits.
  double GetEngineTime() const;

  // For commands.
  Asset LoadAsset(const std::string& path, res::AssetType type, const RowRef& where, Column column);
  // A character is a picture or a character template (an animated character's view).
  Asset LoadCharacter(const std::string& path, const RowRef& where, Column column);
  void Report(Diagnostic d);
  void PlayVoice(const std::string& path, const RowRef& where);
  void BeginText(TextCommand& line);
  bool TextWait(TextCommand& line);
  void AddOption(ChoiceOption option);
  void ShowChoices();
  bool ChoicePending() const { return choices_shown_; }
  void RunEnd();
  static constexpr size_t kBacklogLimit = 200;
  // At most this many pictures are announced to the view when a label starts.
  static constexpr size_t kPicturesAhead = 8;

 private:
  enum class State { Idle, Playing, Ended };
  void Tick();
  void Fail(const std::vector<Diagnostic>& problems);
  void TakeOption(size_t index, uint64_t generation);
  void FinishPage(TextCommand& line);
  void SetVisible(double shown);
  std::vector<std::string> UpcomingPictures() const;
  Asset LoadAssetOf(const std::string& path, std::initializer_list<res::AssetType> types,
                    const RowRef& where, Column column);

  Engine& engine_;
  Presentation& view_;
  plat::vn::Sound& sound_;
  Hooks hooks_;
  std::vector<CommandFactory> factories_;
  ReadStore* read_store_ = nullptr;
  CustomInterface* custom_ = nullptr;
  std::unique_ptr<Scenario> scenario_;
  Params no_params_;  // what commands see before anything is loaded
  Subscription tick_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  State state_ = State::Idle;
  bool started_ = false;
  size_t pc_ = 0;
  Command* waiting_ = nullptr;
  std::string current_label_;
  bool waiting_for_input_ = false;
  bool waiting_for_command_ = false;

  float message_speed_ = 0.5f;
  float volume_[3] = {1, 1, 1};
  bool auto_ = false;
  double auto_delay_ = 1.5;
  double auto_elapsed_ = 0;
  bool skip_read_ = false;
  bool advance_requested_ = false;
  bool continue_page_ = false;  // the previous line asked for the next one on the same page
  std::string loose_voice_;     // started by the Voice command, not yet given to a line
  std::string join_;            // put between the page and the next line
  int64_t text_frame_ = -1;     // the frame the current line began in
  bool line_read_ = false;
  bool page_waiting_shown_ = false;
  uint64_t jumps_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const res::Bytes>> asset_cache_;
  Message message_;

  std::vector<ChoiceOption> pending_options_;
  std::vector<ChoiceOption> choices_;
  bool choices_shown_ = false;
  uint64_t choice_generation_ = 0;

  std::vector<BacklogEntry> backlog_;
  bool backlog_open_ = false;
};

}  // namespace plat::vn
