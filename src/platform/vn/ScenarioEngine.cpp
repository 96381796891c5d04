/*
 * Plays a loaded scenario as a small interpreter. On each Update phase Tick runs commands from pc_
 * until one asks to wait, and the commands call back into the engine to show text, offer choices,
 * play sound or jump. Taps and option picks change engine state, which a later Tick acts on.
 * JumpToLabel is both the way to start and the way to move, and it bumps jumps_ so that Tick can
 * tell that a command it was calling has been left behind.
 */
#include "platform/vn/ScenarioEngine.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/vn/BuiltinCommands.h"

namespace plat::vn {

namespace {

// Commands run in one frame before the engine lets the frame end; a loop of jumps without a
// wait then runs on over frames instead of freezing the game.
constexpr int kCommandsPerFrame = 2000;
// Counted in assets, not bytes.
constexpr size_t kAssetCacheLimit = 64;

// Counts the bytes that are not UTF-8 continuation bytes: "é" is 0xC3 0xA9, of which only the
// first counts, giving 1.
int CodePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}

}  // namespace

ScenarioEngine::ScenarioEngine(Engine& engine, Presentation& view, plat::vn::Sound& sound)
    : engine_(engine), view_(view), sound_(sound) {
  tick_ = engine_.OnPhase(Phase::Update, [this] { Tick(); });
}

// An option hook may keep its continuation longer than the engine lives; the flag turns a late
// call into a no-op.
ScenarioEngine::~ScenarioEngine() {
  *alive_ = false;
}

// Factories are consulted only while LoadSet builds the commands, so add them before loading.
void ScenarioEngine::AddCustomCommandFactory(CommandFactory factory) {
  factories_.push_back(std::move(factory));
}

// The reference belongs to the current scenario, so do not keep it across a load.
Params& ScenarioEngine::GetParams() {
  return scenario_ ? scenario_->params : no_params_;
}

double ScenarioEngine::GetEngineTime() const {
  return engine_.Time();
}

Result<void> ScenarioEngine::Load(const std::string& index_path) {
  std::vector<Diagnostic> problems;
  auto read = [this](const std::string& path) -> std::optional<std::string> {
    // The loader takes paths without extension, while the index names its sheets as files. A load
    // hook replaces the resource system entirely; there is no fallback when it fails.
    auto bytes = hooks_.load ? hooks_.load(StripExtension(path), res::AssetType::Text)
                             : res::Load(StripExtension(path), res::AssetType::Text);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  };
  ScenarioSet set = ReadScenarioSet(index_path, read, problems);
  if (!problems.empty()) {
    Fail(problems);
    return plat::Fail(problems.front().ToString());
  }
  return LoadSet(set);
}

// Success leaves the engine Idle: nothing plays until JumpToLabel. Failure also drops the scenario
// loaded before, through Fail.
Result<void> ScenarioEngine::LoadSet(const ScenarioSet& set) {
  LoadOutput out = LoadScenario(set, factories_);
  asset_cache_.clear();
  if (!out.problems.empty()) {
    Fail(out.problems);
    std::string msg =
        out.problems.empty() ? "the scenario did not load" : out.problems.front().ToString();
    // Three problems give the first one's text followed by " (and 2 more)".
    if (out.problems.size() > 1) {
      msg += " (and " + std::to_string(out.problems.size() - 1) + " more)";
    }
    return plat::Fail(msg);
  }
  scenario_ = std::move(out.scenario);
  state_ = State::Idle;
  started_ = false;
  waiting_ = nullptr;
  return {};
}

// EndScenario has to follow the reset: Tick uses scenario_ without a null check while the state is
// Playing.
void ScenarioEngine::Fail(const std::vector<Diagnostic>& problems) {
  for (const auto& d : problems) Report(d);
  scenario_.reset();
  EndScenario();
}

void ScenarioEngine::Report(Diagnostic d) {
  log::Error("scenario: " + d.ToString());
  if (hooks_.on_error) hooks_.on_error(d);
}

// Works from any state, so it also starts an idle scenario and resumes an ended one. An unknown
// label is reported and ends the story, so a caller may ignore the result.
Result<void> ScenarioEngine::JumpToLabel(std::string_view label) {
  const size_t* at = scenario_ ? scenario_->FindLabel(label) : nullptr;
  if (!at) {
    std::string msg = scenario_ ? "no label '" + std::string(label) + "' in the scenario"
                                : "no scenario is loaded to jump to '" + std::string(label) + "'";
    Report({"", 0, 0, "", msg});
    EndScenario();
    return plat::Fail(msg);
  }
  pc_ = *at;
  waiting_ = nullptr;
  // A counter, because comparing pc_ would miss a jump that lands on the very next command.
  ++jumps_;
  current_label_ = std::string(label);
  state_ = State::Playing;
  started_ = true;
  if (choices_shown_) {
    choices_shown_ = false;
    view_.HideChoices();
  }
  // Options gathered before the jump must not turn up in the next choice.
  pending_options_.clear();
  view_.PreparePictures(UpcomingPictures());
  return {};
}

std::vector<std::string> ScenarioEngine::UpcomingPictures() const {
  // Up to the next label: a jump elsewhere hints again when it lands.
  size_t end = scenario_->commands.size();
  // The labels are unordered, so all are scanned for the nearest one after pc_. With pc_ at 10 and
  // labels at 10, 14 and 30, commands 10 to 13 are looked at.
  for (const auto& [name, at] : scenario_->labels) {
    if (at > pc_ && at < end) end = at;
  }
  std::vector<std::string> paths;
  for (size_t i = pc_; i < end && paths.size() < kPicturesAhead; ++i) {
    const std::string* p = scenario_->commands[i]->Picture();
    if (p && !p->empty() && std::find(paths.begin(), paths.end(), *p) == paths.end())
      paths.push_back(*p);
  }
  return paths;
}

// False means the value was not set because no scenario is loaded or it has not started yet. The
// name is checked before the Idle test, so an undeclared one is reported even before the start. A
// value that does not convert is returned as an error but not reported.
Result<bool> ScenarioEngine::TrySetParameter(std::string_view name, const Value& value) {
  if (!scenario_) return false;
  if (!scenario_->params.Declared(name)) {
    std::string msg = "the scenario declares no parameter '" + std::string(name) + "'";
    Report({"", 0, 0, "", msg});
    return plat::Fail(msg);
  }
  if (state_ == State::Idle) return false;
  if (auto r = scenario_->params.Set(name, value); !r) return plat::Fail(r.error());
  return true;
}

std::optional<Value> ScenarioEngine::GetParameter(std::string_view name) const {
  if (!scenario_) return std::nullopt;
  const Value* v = scenario_->params.Get(name);
  return v ? std::optional<Value>(*v) : std::nullopt;
}

// From 10 characters a second at 0 to 120 just below 1; 0 means the whole line at once.
double ScenarioEngine::CharsPerSecond() const {
  // Speed 0.5 gives 10 + 55 = 65 characters a second; negative speeds count as 0.
  float s = std::max(0.f, message_speed_);
  return s >= 1 ? 0 : 10.0 + 110.0 * s;
}

void ScenarioEngine::SetBgmVolume(float v) {
  volume_[0] = Clamp01(v);
  sound_.SetVolume(Channel::Bgm, volume_[0]);
}
void ScenarioEngine::SetSeVolume(float v) {
  volume_[1] = Clamp01(v);
  sound_.SetVolume(Channel::Se, volume_[1]);
}
void ScenarioEngine::SetVoiceVolume(float v) {
  volume_[2] = Clamp01(v);
  sound_.SetVolume(Channel::Voice, volume_[2]);
}

// Only a pointer is kept, and BackKey calls through it, so the interface must stay alive as long
// as the engine can get a back key.
void ScenarioEngine::InitCustomInterface(CustomInterface& ui) {
  custom_ = &ui;
  ui.Init(*this);
}

void ScenarioEngine::ClearBacklog() {
  backlog_.clear();
  if (backlog_open_) view_.ShowBacklog(true, backlog_);
}

void ScenarioEngine::EndScenario() {
  state_ = State::Ended;
  waiting_ = nullptr;
  waiting_for_input_ = false;
  if (choices_shown_) {
    choices_shown_ = false;
    view_.HideChoices();
  }
}

// The hook replaces the default ending. Unless it calls EndScenario or jumps, the state stays
// Playing, and at the end of the command list Tick calls it again on the next frame.
void ScenarioEngine::RunEnd() {
  if (hooks_.on_scenario_end) {
    hooks_.on_scenario_end(*this);
  } else {
    EndScenario();
  }
}

void ScenarioEngine::SetAutoPageAdvance(bool on) {
  auto_ = on;
  // The delay counts anew from the switch, not from time gathered earlier on this page.
  auto_elapsed_ = 0;
  view_.SetAutoPageAdvance(on);
}

void ScenarioEngine::RequestTitleCard() {
  if (hooks_.on_title_card) hooks_.on_title_card();
}

void ScenarioEngine::SetButtonsEnabled(bool enabled) {
  view_.SetButtonsEnabled(enabled);
}

void ScenarioEngine::Tick() {
  if (state_ != State::Playing) return;
  if (waiting_) {
    Command* w = waiting_;
    uint64_t jumps = jumps_;
    bool hold = w->Wait(*this);
    // If Wait jumped, JumpToLabel has already cleared waiting_ and the answer concerns a command
    // that was left, so play goes on at the new place in this same frame.
    if (jumps_ == jumps) {
      if (hold) return;
      waiting_ = nullptr;
    }
  }
  for (int budget = kCommandsPerFrame; budget > 0; --budget) {
    if (state_ != State::Playing || waiting_for_input_) return;
    if (pc_ >= scenario_->commands.size()) {
      RunEnd();
      return;
    }
    // pc_ moves on before Execute so that a jump inside it stands: the command at 7 leaves pc_ at
    // 8, and a jump to 20 then makes 20 the next one.
    Command* cmd = scenario_->commands[pc_++].get();
    uint64_t jumps = jumps_;
    cmd->Execute(*this);
    // A load inside Execute may have destroyed the command, so the state and the jump count are
    // checked before cmd is used again.
    if (state_ != State::Playing) return;
    if (jumps_ != jumps) continue;
    // Wait is asked at once, so a command with nothing to wait for lets the next run in the same
    // frame.
    if (cmd->Wait(*this) && jumps_ == jumps && state_ == State::Playing) {
      waiting_ = cmd;
      return;
    }
  }
}

Asset ScenarioEngine::LoadAsset(const std::string& path, res::AssetType type, const RowRef& where,
                                Column column) {
  return LoadAssetOf(path, {type}, where, column);
}

Asset ScenarioEngine::LoadCharacter(const std::string& path, const RowRef& where, Column column) {
  return LoadAssetOf(path, {res::AssetType::Image, res::AssetType::Template}, where, column);
}

// Tries the types in order and takes the first that loads. The cache key is the path alone,
// whatever the type. A failure is not cached, so it is tried and reported again at the next use;
// the returned asset then has its path but null bytes.
Asset ScenarioEngine::LoadAssetOf(const std::string& path,
                                  std::initializer_list<res::AssetType> types, const RowRef& where,
                                  Column column) {
  if (path.empty()) return {};
  if (auto it = asset_cache_.find(path); it != asset_cache_.end()) return {path, it->second};
  std::optional<res::Bytes> bytes;
  for (res::AssetType type : types) {
    bytes = hooks_.load ? hooks_.load(path, type) : res::Load(path, type);
    if (bytes) break;
  }
  if (!bytes) {
    Report(
        {where.sheet, where.line, 0, ColumnName(column), "asset '" + path + "' cannot be loaded"});
    return {path, nullptr};
  }
  // The whole cache goes at once when full. Assets already handed out keep their bytes through the
  // shared pointer.
  if (asset_cache_.size() >= kAssetCacheLimit) asset_cache_.clear();
  auto shared = std::make_shared<const res::Bytes>(std::move(*bytes));
  asset_cache_[path] = shared;
  return {path, shared};
}

// The count keeps its fraction, so that slow text still adds up over frames, while the view gets
// whole characters. An empty text is complete at once.
void ScenarioEngine::SetVisible(double shown) {
  message_.shown = std::min<double>(shown, message_.total);
  if (message_.shown >= message_.total) message_.complete = true;
  view_.SetVisibleChars(static_cast<int>(message_.shown));
}

void ScenarioEngine::BeginText(TextCommand& line) {
  std::string text = ExpandText(line.text, GetParams());
  // The page setting of the line before decides this. After "Hello" with Br, "Bob" makes
  // "Hello\nBob": the total is 9 and shown stays at 5, so only the new part types out.
  if (!join_.empty() || continue_page_) {
    message_.text += join_ + text;
  } else {
    message_.text = text;
    message_.shown = 0;
  }
  message_.speaker = ExpandText(line.speaker, GetParams());
  message_.total = CodePoints(message_.text);
  message_.complete = false;
  message_.active = true;
  continue_page_ = line.page != PageCtrl::Page;
  join_ = line.page == PageCtrl::Br ? "\n" : "";
  text_frame_ = engine_.FrameCount();
  page_waiting_shown_ = false;  // a jump may have left the last line waiting
  auto_elapsed_ = 0;
  advance_requested_ = false;
  // Taken before FinishPage marks the line, so skipping applies only to lines read on an earlier
  // pass.
  line_read_ = read_store_ && read_store_->IsRead(line.read_key);

  view_.ShowMessage(message_.speaker, message_.text, static_cast<int>(message_.shown));
  view_.SetPageWaiting(false);
  if (hooks_.on_message_changed) hooks_.on_message_changed(message_.speaker, message_.text);

  // A voice the Voice command started just before belongs to this line in the backlog.
  BacklogEntry entry{message_.speaker, text, line.voice.empty() ? loose_voice_ : line.voice, ""};
  loose_voice_.clear();
  // Runs before the entry is stored, so that a colour the hook sets is kept.
  if (hooks_.on_backlog_entry) hooks_.on_backlog_entry(entry);
  backlog_.push_back(std::move(entry));
  if (backlog_.size() > kBacklogLimit) backlog_.erase(backlog_.begin());
  if (backlog_open_) view_.ShowBacklog(true, backlog_);

  // A line without a voice leaves the current one playing, which may be the one PlayVoice just
  // started for it.
  if (!line.voice.empty()) {
    sound_.StopVoice();
    sound_.PlayVoice(LoadAsset(line.voice, res::AssetType::Audio, line.Where(), Column::Voice));
  }
  if (CharsPerSecond() <= 0 || (skip_read_ && line_read_)) SetVisible(message_.total);
}

void ScenarioEngine::PlayVoice(const std::string& path, const RowRef& where) {
  sound_.StopVoice();
  sound_.PlayVoice(LoadAsset(path, res::AssetType::Audio, where, Column::Arg1));
  loose_voice_ = path;
}

// A line left by a jump does not come through here, so it stays unread.
void ScenarioEngine::FinishPage(TextCommand& line) {
  // Going on cuts the line's own voice short, as players expect.
  if (!line.voice.empty()) sound_.StopVoice();
  if (read_store_ && !line_read_) read_store_->MarkRead(line.read_key);
  line_read_ = true;
  advance_requested_ = false;
  view_.SetPageWaiting(false);
}

// Returns true while the line holds the story: first while it types out, then while the full page
// waits for a tap, the skip or the auto delay. A NoWait line ends as soon as it is fully shown.
bool ScenarioEngine::TextWait(TextCommand& line) {
  if (!message_.complete) {
    if (skip_read_ && line_read_) {
      SetVisible(message_.total);
    } else if (engine_.FrameCount() != text_frame_) {
      // Not on the frame the text began, whose delta covers time before it. At 65 characters a
      // second, a frame of 0.02 s adds 1.3.
      SetVisible(message_.shown + CharsPerSecond() * engine_.DeltaTime());
    }
    if (!message_.complete) return true;
  }
  if (line.page == PageCtrl::NoWait) {
    FinishPage(line);
    return false;
  }
  if (!page_waiting_shown_) {
    view_.SetPageWaiting(true);
    page_waiting_shown_ = true;
  }
  bool go = advance_requested_ || (skip_read_ && line_read_);
  if (!go && auto_ && !waiting_for_command_ && engine_.FrameCount() != text_frame_) {
    // The delay runs only while no voice plays, so a long voice is heard out before the page
    // turns.
    if (!sound_.VoicePlaying()) auto_elapsed_ += engine_.DeltaTime();
    go = auto_elapsed_ >= auto_delay_;
  }
  if (!go) return true;
  page_waiting_shown_ = false;
  FinishPage(line);
  return false;
}

// The first tap completes the text, and the next asks to go on. That request is only a flag, which
// TextWait picks up on a later Tick.
void ScenarioEngine::Tap() {
  if (state_ != State::Playing || waiting_for_input_ || waiting_for_command_ || choices_shown_ ||
      backlog_open_ || !message_.active) {
    return;
  }
  if (!message_.complete) {
    SetVisible(message_.total);
  } else {
    advance_requested_ = true;
  }
}

void ScenarioEngine::AddOption(ChoiceOption option) {
  pending_options_.push_back(std::move(option));
}

void ScenarioEngine::ShowChoices() {
  choices_ = std::move(pending_options_);
  // A moved-from vector has no specified content, so it is cleared explicitly.
  pending_options_.clear();
  if (choices_.empty()) return;
  if (hooks_.on_choices_built) hooks_.on_choices_built(choices_);
  // Marks continuations made for an earlier list as stale.
  ++choice_generation_;
  choices_shown_ = true;
  view_.ShowChoices(choices_);
  if (hooks_.on_choices_shown) hooks_.on_choices_shown(choices_);
}

// With a hook set, the option is taken only when the hook calls the continuation, at once or
// later, for example after a confirmation.
void ScenarioEngine::TapOption(size_t index) {
  if (!choices_shown_ || index >= choices_.size()) return;
  uint64_t gen = choice_generation_;
  if (!hooks_.on_option_tapped) {
    TakeOption(index, gen);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  hooks_.on_option_tapped(choices_[index], [this, alive, index, gen] {
    if (auto a = alive.lock(); a && *a) TakeOption(index, gen);
  });
}

// Checks everything again because time may have passed since the tap. The flag drops before the
// hook runs, so calling a continuation twice picks once. The option is copied since the hook or
// the jump may change the list.
void ScenarioEngine::TakeOption(size_t index, uint64_t generation) {
  if (!choices_shown_ || generation != choice_generation_ || index >= choices_.size()) return;
  ChoiceOption option = choices_[index];
  choices_shown_ = false;
  view_.HideChoices();
  if (hooks_.on_option_selected) hooks_.on_option_selected(option);
  (void)JumpToLabel(option.label);
}

bool ScenarioEngine::BackKey() {
  if (custom_ && custom_->OnCancelPopup()) return true;
  if (backlog_open_) {
    CloseBacklog();
    return true;
  }
  return false;
}

// Play is not paused: text and auto advance go on underneath, which is why BeginText refreshes an
// open backlog.
void ScenarioEngine::OpenBacklog() {
  backlog_open_ = true;
  view_.ShowBacklog(true, backlog_);
}

void ScenarioEngine::CloseBacklog() {
  backlog_open_ = false;
  view_.ShowBacklog(false, backlog_);
}

// Leaves loose_voice_ alone, so a replayed voice is not attached to the next line.
void ScenarioEngine::ReplayVoice(size_t backlog_index) {
  if (backlog_index >= backlog_.size() || backlog_[backlog_index].voice.empty()) return;
  sound_.StopVoice();
  sound_.PlayVoice(
      LoadAsset(backlog_[backlog_index].voice, res::AssetType::Audio, {}, Column::Voice));
}

}  // namespace plat::vn
