/*
 * Connects the tutorial's rules to the nodes on screen. Init builds the rules from the rows and
 * the measured home objects, Apply copies the current step to the box, text, arrow and sibling
 * order, and each tap asks the rules whether to apply the next step or hide. Init must run once
 * the view sits under its screen, because the home objects are searched by name from there. Hide
 * ends the view once and for good.
 */
#include "outgame/home/TutorialMessageView.h"

#include "app/KTGameManager.h"
#include "common/Service.h"
#include "outgame/screen/ScreenBase.h"
#include "platform/core/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void TutorialMessageView::Bind(plat::ui::Fields& f) {
  f.Ref("_touchArea", _touchArea);
  f.Ref("_box", _box);
  f.Ref("_text", _text);
  f.Ref("_arrow", _arrow);
}

void TutorialMessageView::Awake() {
  if (_touchArea) _touchArea->on_click.AddListener([this] { Tapped(); });
}

// Null when no enclosing screen was found or it holds no such object; every caller checks, so a
// changed layout drops the effect and not the message.
plat::ui::Node* TutorialMessageView::Home(const char* name) const {
  return home_ ? home_->FindDeep(name) : nullptr;
}

void TutorialMessageView::Init(std::vector<TutorialEntity> rows, std::function<void()> HideCB) {
  // Stored before anything can fail: with no rows, Hide runs this callback before Init returns.
  hide_cb_ = std::move(HideCB);
  // The screen the message sits on holds the objects it points at.
  if (auto* screen = GetNode().GetInParent<ScreenBase>()) home_ = &screen->GetNode();
  if (_box) box_origin_ = _box->Transform().position;
  TutorialMessage::Layout layout;
  if (auto* b = Home(kStoryButton)) {
    layout.story_button_width = b->Transform().size.x;
    layout.story_button_height = b->Transform().size.y;
  }
  if (auto* s = Home(kCharaStatus)) layout.chara_status_height = s->Transform().size.y;
  GameContext context;
  context.param = [](std::string_view k, float d) { return KM::I().GetParam(std::string(k), d); };
  rules_ = std::make_unique<TutorialMessage>(std::move(rows), std::move(context), layout,
                                             Service::Tutorial());
  if (rules_->Empty()) {
    plat::log::Warn("tutorial: no rows to show");
    Hide();
    return;
  }
  Apply();
}

void TutorialMessageView::Show() {
  // Init may already have hidden the view for lack of rows; it must not be made active again.
  if (hidden_) return;
  GetNode().SetActive(true);
  if (auto* a = GetNode().Get<plat::ui::Animator>(); a && a->HasState(kResourceName))
    a->Play(kResourceName);
}

void TutorialMessageView::Apply() {
  const TutorialMessage::Step& s = rules_->Current();
  if (s.hide) {
    Hide();
    return;
  }
  if (_text) _text->text = s.text;
  // Counted from the saved origin and not from the present position, so offsets do not add up:
  // from y 100, offsets 30 and then 50 give 70 and then 50.
  if (_box) {
    // Rows move the box up from where the layout put it.
    _box->Transform().position = box_origin_ - plat::ui::Vec2{0, s.box_offset_y};
    _box->SetActive(s.box_visible);
  }
  const bool home = rules_->IsHome();
  if (home) {
    // Undoes the raising done for an earlier row. Each object takes index 1 and pushes the one
    // before it up, so under a common parent CharaChange ends lowest and BtnStory highest of the
    // four.
    for (const char* name : {kStoryButton, kFooter, kCharaStatus, kCharaChange}) {
      if (auto* n = Home(name)) n->SetSiblingIndex(1);
    }
  }
  if (_arrow) {
    // Hidden first, so a row without an arrow, or one whose target is not found, shows none.
    _arrow->SetActive(false);
    _arrow->Transform().position = {};
    plat::ui::Node* parent = nullptr;
    if (s.arrow == TutorialMessage::ArrowParent::StoryButton) parent = Home(kStoryButton);
    if (s.arrow == TutorialMessage::ArrowParent::CharaStatus) parent = Home(kCharaStatus);
    if (parent) {
      _arrow->SetParent(*parent);
      _arrow->Transform().position = {s.arrow_x, -s.arrow_y};
      _arrow->SetActive(true);
    }
  }
  const char* front = nullptr;
  switch (s.front) {
    case TutorialMessage::Front::StoryButton:
      front = kStoryButton;
      break;
    case TutorialMessage::Front::Footer:
      front = kFooter;
      break;
    case TutorialMessage::Front::CharaChange:
      front = kCharaChange;
      break;
    case TutorialMessage::Front::None:
      break;
  }
  // Has to follow the index reset above, which would put the object back behind the message.
  if (auto* n = front ? Home(front) : nullptr) n->SetAsLastSibling();
  // A row the player must answer elsewhere (the story button) lets taps through.
  if (_touchArea) _touchArea->GetNode().SetActive(s.taps_advance);
}

void TutorialMessageView::Tapped() {
  // Taps before Init has made the rules, or after the view has hidden, do nothing.
  if (!rules_ || hidden_) return;
  switch (rules_->Tap()) {
    case TutorialMessage::TapResult::Next:
      Apply();
      break;
    case TutorialMessage::TapResult::Hide:
      Hide();
      break;
    case TutorialMessage::TapResult::Ignored:
      break;
  }
}

void TutorialMessageView::Hide() {
  if (hidden_) return;
  hidden_ = true;
  GetNode().SetActive(false);
  // The arrow may be lent to a home object: it comes back to go with the message.
  if (_arrow && _arrow->Parent() != &GetNode()) _arrow->SetParent(GetNode());
  // Moved out so that the view no longer holds the callback while it runs; the node is destroyed
  // only after the callback returns.
  auto cb = std::move(hide_cb_);
  if (cb) cb();
  plat::ui::Node::Destroy(&GetNode());
}

}  // namespace Lark
