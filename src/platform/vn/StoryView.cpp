/*
 * Draws what the scenario engine asks for on nodes bound from a template, and passes the player's
 * taps and toggles back to the engine. Bind fills the node references, and Attach then connects
 * their listeners and sets the starting state, so Bind has to come first. Backgrounds and
 * characters change through Fade, which works on a node's CanvasGroup. Choices and backlog entries
 * are built anew from templates at each showing and refer to the engine's lists by index.
 * Announced pictures wait in a queue that Update works off one per call.
 */
#include "platform/vn/StoryView.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Templates.h"
#include "platform/ui/Tween.h"
#include "platform/ui/World.h"
#include "platform/vn/ScenarioEngine.h"

namespace plat::vn {

using namespace plat::ui;

void StoryView::Register() {
  Templates::RegisterBehaviour<StoryView>("VnStoryView");
}

// A template may lack some of these nodes: the methods below test each reference before they use
// it.
void StoryView::Bind(Fields& f) {
  f.Ref("_background", background_);
  f.Ref("_characters", characters_);
  f.Ref("_messageWindow", message_window_);
  f.Ref("_tapArea", tap_area_);
  f.Ref("_namePlate", name_plate_);
  f.Ref("_speaker", speaker_);
  f.Ref("_message", message_);
  f.Ref("_pageMark", page_mark_);
  f.Ref("_choices", choices_);
  f.Ref("_backlog", backlog_);
  f.Ref("_backlogContent", backlog_content_);
  f.Ref("_backlogButton", backlog_button_);
  f.Ref("_backlogClose", backlog_close_);
  f.Ref("_autoToggle", auto_toggle_);
  f.Ref("_skipToggle", skip_toggle_);
  f.Ref("_menu", menu_);
  f.Ref("_skipHint", skip_hint_);
}

// Call it once per view, since each call adds its listeners again. The engine is kept by pointer
// and must outlive the taps that reach it.
void StoryView::Attach(ScenarioEngine& engine) {
  engine_ = &engine;
  if (tap_area_) tap_area_->on_click.AddListener([this] { engine_->Tap(); });
  if (backlog_button_) backlog_button_->on_click.AddListener([this] { engine_->OpenBacklog(); });
  if (backlog_close_) backlog_close_->on_click.AddListener([this] { engine_->CloseBacklog(); });
  if (auto_toggle_) {
    auto_toggle_->on_value_changed.AddListener([this](bool on) {
      // Only a differing state is passed on, here and in SetAutoPageAdvance, so toggle and engine
      // cannot send one change back and forth.
      if (engine_->AutoPageAdvance() != on) engine_->SetAutoPageAdvance(on);
    });
  }
  if (skip_toggle_) {
    skip_toggle_->on_value_changed.AddListener([this](bool on) {
      engine_->SetSkipRead(on);
      ShowSkipHint(on);
    });
  }
  if (skip_hint_) skip_hint_->SetActive(false);
  HideMessage();
  // No empty window before the first line (a title card may come first).
  if (message_window_) message_window_->SetActive(false);
  if (choices_) choices_->SetActive(false);
  if (backlog_) backlog_->SetActive(false);
}

// Without a duration or a world the end state is set at once and done runs before this returns, so
// callers must be ready for both ways.
void StoryView::Fade(Node& node, float from, float to, double seconds, std::function<void()> done) {
  auto* group = node.Get<CanvasGroup>();
  if (!group) group = &node.Add<CanvasGroup>();
  World* world = node.GetWorld();
  // Two fades must not drive the same alpha. SetTarget below ties the new tween to the node, which
  // lets the next call find it here.
  if (world) world->GetTweens().KillTarget(node);
  if (seconds <= 0 || !world) {
    group->alpha = to;
    if (done) done();
    return;
  }
  group->alpha = from;
  auto t = world->GetTweens().Fade(*group, to, seconds);
  t->SetTarget(node).SetEase(Ease::Linear);
  if (done) t->OnComplete(std::move(done));
}

// A character at the side stays whole on the screen: its box is moved in from the edge.
float StoryView::InsideScreen(float x, float width) const {
  float screen = characters_ ? characters_->WorldRect().w : 0;
  if (screen <= 0) screen = kDesignWidth;
  // A box 400 wide on a screen of 1600 gives half = 0.125, so x stays within 0.125 to 0.875. The
  // cap of 0.5 centres a box wider than the screen; without it the lower bound of clamp would
  // exceed the upper one.
  const float half = std::min(0.5f, width / 2 / screen);
  return std::clamp(x, half, 1 - half);
}

// A node already marked for destruction still sits among the children until it is removed; reusing
// it would lose the character with it.
Node* StoryView::CharacterNode(const std::string& name) const {
  if (!characters_) return nullptr;
  for (const auto& c : characters_->Children()) {
    if (c->Name() == name && !c->PendingDestroy()) return c.get();
  }
  return nullptr;
}

void StoryView::ShowSkipHint(bool on) {
  // Skipping passes only what was read before: said once when it is switched on, since nothing
  // moves on a first reading.
  if (!skip_hint_) return;
  skip_hint_->SetActive(on);
  if (!on) return;
  // The delayed call holds a NodeRef, so it does nothing if the hint is gone by then.
  NodeRef hint = skip_hint_->Ref();
  Invoke(kSkipHintSeconds, [hint] {
    if (Node* n = hint.Get()) n->SetActive(false);
  });
}

// The whole page is set at once with a count of visible characters; SetVisibleChars then moves
// just the count.
void StoryView::ShowMessage(const std::string& speaker, const std::string& text, int visible) {
  // Behind the backlog the window stays hidden, or its text would show through the entries.
  if (message_window_) message_window_->SetActive(!backlog_shown_);
  if (name_plate_) name_plate_->SetActive(!speaker.empty());
  if (speaker_) speaker_->text = speaker;
  if (message_) {
    message_->text = text;
    message_->visible_chars = visible;
  }
}

void StoryView::SetVisibleChars(int count) {
  if (message_) message_->visible_chars = count;
}

void StoryView::SetPageWaiting(bool waiting) {
  if (page_mark_) page_mark_->SetActive(waiting);
}

// Empties the window but leaves it on the screen; Attach hides the window itself separately.
void StoryView::HideMessage() {
  if (message_) message_->text.clear();
  if (speaker_) speaker_->text.clear();
  if (name_plate_) name_plate_->SetActive(false);
  if (page_mark_) page_mark_->SetActive(false);
}

void StoryView::ShowChoices(const std::vector<ChoiceOption>& options) {
  if (!choices_) return;
  // Clears the options of an earlier list. It also switches the container off, so it has to run
  // before the container is switched on.
  HideChoices();
  choices_->SetActive(true);
  for (size_t i = 0; i < options.size(); ++i) {
    auto made = Templates::Instantiate(kOptionTemplate, *choices_);
    if (!made) {
      log::Error(made.error());
      continue;
    }
    Node& n = *made.value();
    n.SetName("option" + std::to_string(i));
    if (Node* l = n.FindDeep("label"); l && l->Get<Text>()) l->Get<Text>()->text = options[i].text;
    if (Node* m = n.FindDeep("chosenMark")) m->SetActive(options[i].chosen_before);
    if (auto* b = n.Get<Button>()) {
      // The index is the option's place in the list, so it stays right even when an earlier option
      // could not be made.
      b->on_click.AddListener([this, i] { engine_->TapOption(i); });
    }
  }
}

void StoryView::HideChoices() {
  if (!choices_) return;
  // Destruction waits for the end of the frame; hidden now, the old options cannot be found
  // (or tapped) by name in the meantime.
  for (const auto& c : choices_->Children()) {
    c->SetActive(false);
    Node::Destroy(c.get());
  }
  choices_->SetActive(false);
}

void StoryView::ShowBacklog(bool shown, const std::vector<BacklogEntry>& entries) {
  if (!backlog_) return;
  backlog_->SetActive(shown);
  // Only a real change touches the window. On closing, it comes back only if the engine still has
  // an active message.
  if (backlog_shown_ != shown && message_window_) {
    message_window_->SetActive(!shown && engine_ && engine_->CurrentMessage().active);
  }
  // ShowMessage reads this to keep the window hidden while the backlog is open.
  backlog_shown_ = shown;
  if (!backlog_content_) return;
  for (const auto& c : backlog_content_->Children()) {
    c->SetActive(false);
    Node::Destroy(c.get());
  }
  // Old entries are removed on closing too, so a closed backlog holds no nodes for them.
  if (!shown) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    auto made = Templates::Instantiate(kBacklogEntryTemplate, *backlog_content_);
    if (!made) {
      log::Error(made.error());
      return;
    }
    Node& n = *made.value();
    n.SetName("entry" + std::to_string(i));
    const BacklogEntry& e = entries[i];
    if (Node* s = n.FindDeep("speaker"); s && s->Get<Text>()) {
      s->Get<Text>()->text = e.speaker;
      Color c;
      // Without a colour, or with one that cannot be parsed, the template's own colour stays.
      if (!e.speaker_color.empty() && ParseColor(e.speaker_color, c)) s->Get<Text>()->color = c;
    }
    if (Node* t = n.FindDeep("text"); t && t->Get<Text>()) t->Get<Text>()->text = e.text;
    if (Node* v = n.FindDeep("voiceButton")) {
      v->SetActive(!e.voice.empty());
      if (auto* b = v->Get<Button>())
        b->on_click.AddListener([this, i] { engine_->ReplayVoice(i); });
    }
  }
  // The newest lines are at the bottom, where the player looks first; the content's size is
  // known only after a layout.
  Node* view = backlog_content_->Parent();
  if (auto* scroll = view ? view->Get<ScrollRect>() : nullptr) {
    if (World* w = GetNode().GetWorld()) w->Layout();
    scroll->SetNormalizedPosition({0, 1});
  }
}

void StoryView::SetBackground(const Asset& image, double fade) {
  if (!background_) return;
  Node& n = background_->GetNode();
  if (image.Empty()) {
    // The picture is cleared only when the fade has ended, as it must stay visible while it fades
    // out.
    Fade(n, 1, 0, fade, [this] { background_->sprite.clear(); });
    return;
  }
  background_->sprite = image.path;
  n.SetActive(true);
  Fade(n, 0, 1, fade, nullptr);
}

// A character already on the stage is reused under its name, so showing it again changes its place
// and picture without a second node.
void StoryView::ShowCharacter(const CharacterShow& show) {
  if (!characters_) return;
  Node* n = CharacterNode(show.name);
  if (!n) {
    auto made = Templates::Instantiate(kCharacterTemplate, *characters_);
    if (!made) {
      log::Error(made.error());
      return;
    }
    n = made.value();
    n->SetName(show.name);
  }
  RectTransform& t = n->Transform();
  t.anchor_min.x = t.anchor_max.x = InsideScreen(show.x, t.size.x);
  bool drawn = builder_ && builder_(*n, show);
  if (auto* img = n->Get<Image>()) {
    // A character drawn by the builder has no picture of its own to show.
    img->sprite = drawn ? "" : show.image.path;
    img->SetEnabled(!drawn);
  }
  auto* group = n->Get<CanvasGroup>();
  // Starts from the present alpha, so a character caught halfway through fading out comes back
  // without a jump. A node with no group yet starts at 0.
  Fade(*n, group ? group->alpha : 0, 1, show.fade, nullptr);
}

// An empty name hides all characters.
void StoryView::HideCharacter(const std::string& name, double fade) {
  if (!characters_) return;
  // Gathered first, so the walk over the children is over before a fade of zero seconds destroys
  // one at once.
  std::vector<Node*> gone;
  for (const auto& c : characters_->Children()) {
    if ((name.empty() || c->Name() == name) && !c->PendingDestroy()) gone.push_back(c.get());
  }
  for (Node* n : gone) {
    auto* group = n->Get<CanvasGroup>();
    // The node may be destroyed by other means during the fade; the reference then gives null.
    NodeRef ref = n->Ref();
    Fade(*n, group ? group->alpha : 1, 0, fade, [ref] {
      if (Node* alive = ref.Get()) Node::Destroy(alive);
    });
  }
}

void StoryView::PreparePictures(const std::vector<std::string>& paths) {
  World* w = GetNode().GetWorld();
  // Nobody to get them ready (the headless driver): not even the characters are looked into.
  if (!w || !w->PreparesPictures()) return;
  // With no function to look into a path, nothing costly is left to spread over frames, so the
  // paths go on as they are.
  if (!pictures_) {
    w->PreparePictures(paths);
    return;
  }
  // Looked into one a frame (an animated character means reading and checking his skeleton),
  // not all in the frame that starts the label.
  announced_.insert(announced_.end(), paths.begin(), paths.end());
}

void StoryView::Update() {
  if (announced_.empty()) return;
  const std::string path = std::move(announced_.front());
  announced_.pop_front();
  World* w = GetNode().GetWorld();
  // The path has already left the queue, so it is dropped here and not tried again.
  if (!w || !pictures_) return;
  std::vector<std::string> parts = pictures_(path);
  // An empty list of parts means the path is itself the picture to prepare.
  w->PreparePictures(parts.empty() ? std::vector<std::string>{path} : parts);
}

void StoryView::SetButtonsEnabled(bool enabled) {
  if (menu_) menu_->interactable = enabled;
}

void StoryView::SetAutoPageAdvance(bool on) {
  if (auto_toggle_ && auto_toggle_->IsOn() != on) auto_toggle_->SetIsOn(on, false);
}

}  // namespace plat::vn
