/*
 * Runs a tree of UI nodes through the engine's phases: behaviours update, tweens and animators
 * advance, and scheduled nodes are destroyed at the end of the frame. Activate, Deactivate and
 * NotifyDestroy turn changes in the tree into behaviour callbacks and keep the lists that the
 * phases walk. Those callbacks may change the tree or the lists, so removed entries become null
 * slots that are swept out between passes. Layout places nodes from the screen rectangle
 * downwards, and pointer presses and releases run it first so that hit tests see current
 * rectangles.
 */
#include "platform/ui/World.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Components.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/ScreenCapture.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Tween.h"

namespace plat::ui {

namespace {
// Distance in design units from the press point at which a held pointer starts a drag; from then
// on its release no longer counts as a click.
constexpr float kDragThreshold = 10;

int SortOrder(const Node& n) {
  const Canvas* c = n.Get<Canvas>();
  return c ? c->sort_order : 0;
}
}  // namespace

World::World(Engine& engine) : engine_(engine) {
  scenes_ = std::make_unique<SceneManager>(*this);
  tweens_ = std::make_unique<Tweens>();
  hooks_.push_back(engine.OnPhase(Phase::Update, [this] { RunUpdate(); }));
  hooks_.push_back(engine.OnPhase(
      Phase::Tweens, [this] { tweens_->Tick(engine_.DeltaTime(), engine_.UnscaledDeltaTime()); }));
  hooks_.push_back(engine.OnPhase(Phase::Animators, [this] { RunAnimators(); }));
  hooks_.push_back(engine.OnPhase(Phase::EndOfFrame, [this] { EndOfFrame(); }));
  pause_sub_ = engine.ApplicationPause().Subscribe([this](const bool& p) { OnPause(p); });
}

World::~World() {
  // Hooks go first, so no engine phase can call into a world that is being taken apart.
  hooks_.clear();
  pause_sub_.Reset();
  // Members are destroyed in reverse order of declaration, so scenes_ and tweens_ would go before
  // roots_. Emptying the roots here lets OnDestroy handlers still reach both.
  while (!roots_.empty()) {
    Node* r = roots_.back().get();
    NotifyDestroy(*r);
    r->SetWorldRecursive(nullptr);
    roots_.pop_back();
  }
  tweens_.reset();
}

// Defined here because the header only forward-declares ScreenCapture, and replacing the old one
// needs the full type to delete it.
void World::SetScreenCapture(std::unique_ptr<ScreenCapture> c) {
  capture_ = std::move(c);
}

World* World::Of(Engine* engine) {
  return engine ? engine->Get<World>() : nullptr;
}

Node& World::AddRoot(std::unique_ptr<Node> root) {
  Node& ref = *root;
  roots_.push_back(std::move(root));
  // The node is in roots_ and knows its world before Attached runs, so an Awake called from there
  // can find both.
  ref.SetWorldRecursive(this);
  Attached(ref);
  return ref;
}

Node& World::CreateRoot(std::string name) {
  auto n = std::make_unique<Node>(std::move(name));
  n->Transform().Stretch();
  return AddRoot(std::move(n));
}

std::vector<Node*> World::RootsInOrder() const {
  std::vector<Node*> out;
  for (const auto& r : roots_) out.push_back(r.get());
  std::stable_sort(out.begin(), out.end(),
                   [](Node* a, Node* b) { return SortOrder(*a) < SortOrder(*b); });
  return out;
}

namespace {
Node* FindFirstByName(Node& n, std::string_view name) {
  // An inactive node hides its whole subtree from a search by bare name.
  if (!n.ActiveSelf()) return nullptr;
  if (n.Name() == name) return &n;
  for (const auto& c : n.Children()) {
    if (Node* f = FindFirstByName(*c, name)) return f;
  }
  return nullptr;
}
}  // namespace

Node* World::Find(std::string_view path) const {
  auto roots = RootsInOrder();
  std::reverse(roots.begin(), roots.end());  // topmost first
  if (path.find('/') == std::string_view::npos) {
    for (Node* r : roots) {
      if (Node* n = FindFirstByName(*r, path)) return n;
    }
    return nullptr;
  }
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Node* r : roots) {
    if (r->Name() == first) {
      // "Launch/Top/start" asks the root "Launch" for "Top/start". If several roots share the
      // name, a failed search goes on to the next one down.
      if (Node* n = r->Find(path.substr(slash + 1))) return n;
    }
  }
  return nullptr;
}

// ---- lifecycle ----

void World::Attached(Node& n) {
  // Under an inactive ancestor nothing happens yet; the callbacks wait until that ancestor is
  // switched on.
  if (n.ActiveInHierarchy()) Activate(n);
}

void World::Detaching(Node& n) {
  if (n.ActiveInHierarchy()) Deactivate(n);
}

void World::ActiveChanged(Node& n) {
  if (n.ActiveSelf()) {
    if (n.ActiveInHierarchy()) Activate(n);
  } else if (!n.Parent() || n.Parent()->ActiveInHierarchy()) {
    // The node itself already reads as inactive, so its parent tells whether it was live until
    // now. Under an inactive parent it has been deactivated before.
    Deactivate(n);
  }
}

// Wakes a node before its children. Awake runs once in a behaviour's life, even if it is disabled,
// while OnEnable runs on each activation that finds it enabled; Start is left to RunUpdate.
// Components and children are walked by index because callbacks may add more.
void World::Activate(Node& n) {
  if (!n.ActiveSelf() || n.PendingDestroy()) return;
  NodeRef ref = n.Ref();
  for (const auto& c : n.Components()) Track(c.get(), true);
  for (size_t i = 0; i < n.Components().size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(n.Components()[i].get());
    if (!b || b->destroyed_) continue;
    Register(b);
    if (!b->awoken_) {
      b->awoken_ = true;
      b->Awake();
      // The callback may have destroyed or switched off the node, so the reference is tested
      // before the node is touched again.
      if (!ref || !n.ActiveInHierarchy()) return;
    }
    if (b->Enabled() && !b->enable_called_) {
      b->enable_called_ = true;
      b->OnEnable();
      if (!ref || !n.ActiveInHierarchy()) return;
    }
  }
  for (size_t i = 0; i < n.Children().size(); ++i) {
    Activate(*n.Children()[i]);
    if (!ref) return;
  }
}

void World::Deactivate(Node& n) {
  for (const auto& c : n.Components()) Track(c.get(), false);
  for (const auto& c : n.Components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || !b->enable_called_) continue;
    // Cleared before the callback, so a nested deactivation does not call OnDisable twice. Pending
    // invokes are not cancelled here, as they are in NotifyDestroy.
    b->enable_called_ = false;
    b->StopAllRoutines();
    b->OnDisable();
  }
  for (size_t i = 0; i < n.Children().size(); ++i) {
    // A child that is switched off itself has had its OnDisable already.
    if (n.Children()[i]->ActiveSelf()) Deactivate(*n.Children()[i]);
  }
}

// Children are told before their parent. The destroyed_ flag keeps a behaviour from being told
// twice, and one that never woke gets no OnDestroy.
void World::NotifyDestroy(Node& n) {
  for (size_t i = 0; i < n.Children().size(); ++i) NotifyDestroy(*n.Children()[i]);
  for (const auto& c : n.Components()) Track(c.get(), false);
  for (const auto& c : n.Components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || b->destroyed_) continue;
    b->destroyed_ = true;
    if (b->enable_called_) {
      b->enable_called_ = false;
      b->OnDisable();
    }
    if (b->awoken_) b->OnDestroy();
    // Stopped after OnDestroy, so routines and invokes started by that handler end as well.
    b->StopAllRoutines();
    b->CancelInvokes();
    Unregister(b);
  }
}

void World::Register(Behaviour* b) {
  if (std::find(behaviours_.begin(), behaviours_.end(), b) == behaviours_.end()) {
    behaviours_.push_back(b);
  }
}

void World::Unregister(Behaviour* b) {
  auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
  // The slot is emptied, not erased, so indexes held by a running RunUpdate stay valid.
  if (it != behaviours_.end()) *it = nullptr;
}

void World::ScheduleDestroy(Node* n) {
  // Held as a reference, so a node that is gone before the frame ends, perhaps along with its
  // parent, is simply skipped.
  to_destroy_.push_back(n->Ref());
}

void World::DestroyNow(Node* n) {
  if (!n) return;
  // Handlers run while the node is still in the tree, so they can still reach its parent and
  // world.
  NotifyDestroy(*n);
  if (n->Parent()) {
    n->Detach();  // the returned owner goes out of scope here
    return;
  }
  for (size_t i = 0; i < roots_.size(); ++i) {
    if (roots_[i].get() == n) {
      auto owned = std::move(roots_[i]);
      roots_.erase(roots_.begin() + static_cast<long>(i));
      owned->SetWorldRecursive(nullptr);
      return;
    }
  }
}

void World::RunAnimators() {
  // Lists kept as nodes come and go, so an idle frame does not walk the whole tree. A view made
  // during the pass starts ticking next frame; one removed is a null slot until then.
  std::erase(animators_, nullptr);
  std::erase(scrolls_, nullptr);
  // The counts are fixed before ticking. During the pass the lists only grow or gain null slots,
  // so these indexes stay in range.
  const size_t animators = animators_.size();
  for (size_t i = 0; i < animators; ++i) {
    if (Animator* a = animators_[i]) {
      a->Tick(a->unscaled_time ? engine_.UnscaledDeltaTime() : engine_.DeltaTime());
    }
  }
  // Scrolling goes on in real time, as the finger left it.
  const size_t scrolls = scrolls_.size();
  for (size_t i = 0; i < scrolls; ++i) {
    if (ScrollRect* s = scrolls_[i]; s && s->Enabled()) s->Tick(engine_.UnscaledDeltaTime());
  }
}

void World::Track(Component* c, bool on) {
  auto track = [&](auto* typed, auto& list) {
    if (!typed) return;
    // The search prevents a second entry, which would tick the component twice a frame.
    auto it = std::find(list.begin(), list.end(), typed);
    if (on && it == list.end()) list.push_back(typed);
    if (!on && it != list.end()) *it = nullptr;
  };
  track(dynamic_cast<Animator*>(c), animators_);
  track(dynamic_cast<ScrollRect*>(c), scrolls_);
}

void World::RunUpdate() {
  // Behaviours registered during the pass wait for the next frame.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n && i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (!b || b->destroyed_ || !b->enable_called_ || !b->ActiveAndEnabled()) continue;
    if (!b->started_) {
      b->started_ = true;
      b->Start();
      // Start may have destroyed the behaviour. Its slot is compared first, because b must not be
      // dereferenced once that slot is null.
      if (behaviours_[i] != b || !b->ActiveAndEnabled()) continue;
    }
    b->Update();
  }
  std::erase(behaviours_, nullptr);
}

void World::EndOfFrame() {
  // The list is taken out first, so nodes scheduled by OnDestroy handlers wait for the next
  // frame's end.
  auto pending = std::move(to_destroy_);
  to_destroy_.clear();
  for (auto& ref : pending) {
    if (Node* n = ref.Get()) DestroyNow(n);
  }
  scenes_->EndOfFrame();
}

void World::OnPause(bool paused) {
  auto list = behaviours_;
  for (Behaviour* b : list) {
    // Handlers may destroy other behaviours, so a pointer from the copy is looked up in the live
    // list before it is used.
    if (b && std::find(behaviours_.begin(), behaviours_.end(), b) != behaviours_.end() &&
        !b->destroyed_ && b->ActiveAndEnabled()) {
      b->OnApplicationPause(paused);
    }
  }
}

// ---- layout ----

void World::FitToOutput(Vec2 out) {
  // A zero or negative size has no usable logarithm, so the previous fit is kept.
  if (out.x <= 0 || out.y <= 0) return;
  output_ = out;
  // Blending logarithms gives a geometric mean of the two ratios. An output of 3000 × 1334 has
  // ratios 4 and 1: match 0.5 gives scale 2 and a screen of 1500 × 667, match 0 gives 750 × 333.5.
  const float sw = std::log(out.x / kDesignWidth), sh = std::log(out.y / kDesignHeight);
  const float scale = std::exp(sw + (sh - sw) * match_);
  screen_ = {out.x / scale, out.y / scale};
}

void World::SetMatchWidthOrHeight(float match) {
  match_ = std::clamp(match, 0.f, 1.f);
  // Before the first fit the match is only stored, and FitToOutput uses it later.
  if (output_.x > 0) FitToOutput(output_);
}

namespace {
float TextHeight(TextMeasurer* m, const Text& t, float width) {
  if (m) {
    // As the renderer will draw it: a lone last character shrinks the text, not the box.
    FittedText f = FitText(*m, t, width, 0);
    return static_cast<float>(std::max<size_t>(1, f.lines.size())) * f.font_size * t.line_spacing;
  }
  // Without a measurer only explicit line breaks count: two newlines make three lines, however
  // long the text is.
  size_t lines = 1 + static_cast<size_t>(std::count(t.text.begin(), t.text.end(), '\n'));
  return static_cast<float>(lines) * t.font_size * t.line_spacing;
}
}  // namespace

void World::Layout() {
  WorldTransform screen;
  screen.rect = {0, 0, screen_.x, screen_.y};
  for (Node* r : RootsInOrder()) LayoutNode(*r, screen);
}

void World::LayoutNode(Node& n, const WorldTransform& parent) {
  if (!n.ActiveSelf()) return;
  RectTransform& rt = n.Transform();
  // The parent's rectangle is already scaled, so dividing brings it back to the units in which
  // anchors and sizes are given.
  const float pw = parent.rect.w / parent.scale.x, ph = parent.rect.h / parent.scale.y;
  float ax0 = pw * rt.anchor_min.x, ax1 = pw * rt.anchor_max.x;
  float ay0 = ph * rt.anchor_min.y, ay1 = ph * rt.anchor_max.y;
  // Size is added to the anchor span: in a parent 750 wide, anchors 0 and 1 with size -40 give
  // 710, while equal anchors give the size itself.
  float w = (ax1 - ax0) + rt.size.x;
  float h = (ay1 - ay0) + rt.size.y;

  auto* group = n.Get<LayoutGroup>();
  if (group && group->fit_content) {
    bool vertical = group->direction == LayoutGroup::Direction::Vertical;
    float total = vertical ? group->padding_top + group->padding_bottom
                           : group->padding_left + group->padding_right;
    int count = 0;
    for (const auto& c : n.Children()) {
      if (!c->ActiveSelf()) continue;
      if (auto* t = c->Get<Text>();
          t && vertical && c->Get<LayoutGroup>() == nullptr && c->Transform().size.y <= 0) {
        // The measured height is stored in the child, so later passes find a positive size and do
        // not measure again until it is reset to zero or less.
        c->Transform().size.y = TextHeight(measurer_.get(), *t, w);
      }
      total += vertical ? c->Transform().size.y : c->Transform().size.x;
      ++count;
    }
    if (count > 1) total += group->spacing * static_cast<float>(count - 1);
    if (vertical) {
      // The anchor span is taken off so that span plus size gives the total again. Paddings of 10
      // and 10, children of 40 and 60 and a spacing of 8 total 128; over a span of 100 the size
      // becomes 28.
      rt.size.y = total - (ay1 - ay0);
      h = total;
    } else {
      rt.size.x = total - (ax1 - ax0);
      w = total;
    }
  }

  float px = ax0 + (ax1 - ax0) * rt.pivot.x + rt.position.x;
  float py = ay0 + (ay1 - ay0) * rt.pivot.y + rt.position.y;
  WorldTransform& me = const_cast<WorldTransform&>(n.Placed());
  me.scale = {parent.scale.x * rt.scale.x, parent.scale.y * rt.scale.y};
  // Scaling leaves the pivot point in place: width 200, pivot 0.5, scale 2 and px 375 put the left
  // edge at 175 and the right at 575, still centred on 375.
  me.offset = {parent.offset.x + parent.scale.x * (px - rt.pivot.x * w * rt.scale.x),
               parent.offset.y + parent.scale.y * (py - rt.pivot.y * h * rt.scale.y)};
  me.rect = {me.offset.x, me.offset.y, w * me.scale.x, h * me.scale.y};

  if (group) {
    bool vertical = group->direction == LayoutGroup::Direction::Vertical;
    float cursor = vertical ? group->padding_top : group->padding_left;
    float cross_space = vertical ? w - group->padding_left - group->padding_right
                                 : h - group->padding_top - group->padding_bottom;
    Vec2 content{0, 0};
    for (const auto& c : n.Children()) {
      if (!c->ActiveSelf()) continue;
      RectTransform& ct = c->Transform();
      if (group->control_cross_size) (vertical ? ct.size.x : ct.size.y) = cross_space;
      float cw = ct.size.x, chh = ct.size.y;
      float cross = vertical ? cw : chh;
      // With 300 across and a child of 100, the offset is 0 at the start, 100 centred and 200 at
      // the end.
      float cross_off = group->cross_align == LayoutGroup::Align::Start ? 0
                        : group->cross_align == LayoutGroup::Align::Center
                            ? (cross_space - cross) / 2
                            : cross_space - cross;
      float lx = vertical ? group->padding_left + cross_off : cursor;
      float ly = vertical ? cursor : group->padding_top + cross_off;
      // Children of a group are placed by it: top-left at (lx, ly) in the group's space.
      WorldTransform& cw_t = const_cast<WorldTransform&>(c->Placed());
      cw_t.scale = {me.scale.x * ct.scale.x, me.scale.y * ct.scale.y};
      cw_t.offset = {me.offset.x + me.scale.x * lx, me.offset.y + me.scale.y * ly};
      cw_t.rect = {cw_t.offset.x, cw_t.offset.y, cw * cw_t.scale.x, chh * cw_t.scale.y};
      // The child is placed already, so the walk goes on with its children; LayoutNode on the
      // child would place it again by its anchors.
      for (const auto& gc : c->Children()) LayoutNode(*gc, cw_t);
      cursor += (vertical ? chh : cw) + group->spacing;
      content =
          vertical ? Vec2{std::max(content.x, cw), cursor} : Vec2{cursor, std::max(content.y, chh)};
    }
    if (content != group->content_size_) {
      // Stored before the event, so a handler that leads to another Layout does not fire it again
      // for the same size.
      group->content_size_ = content;
      group->on_size_changed.Invoke(content);
    }
    return;
  }
  for (const auto& c : n.Children()) LayoutNode(*c, me);
}

// ---- pointer ----

Node* World::HitNode(Node& n, Vec2 pos) {
  if (!n.ActiveSelf()) return nullptr;
  if (auto* g = n.Get<CanvasGroup>(); g && !g->blocks_raycasts) return nullptr;
  bool inside = n.WorldRect().Contains(pos);
  // A mask cuts off its descendants outside its rectangle; without one, a child sticking out of
  // its parent can still be hit.
  if (n.Get<Mask>() && !inside) return nullptr;
  // Later children lie on top, so they are tried first, and the node itself after them.
  for (auto it = n.Children().rbegin(); it != n.Children().rend(); ++it) {
    if (Node* hit = HitNode(**it, pos)) return hit;
  }
  if (!inside) return nullptr;
  for (const auto& c : n.Components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (g && g->Enabled() && g->raycast_target) return &n;
  }
  return nullptr;
}

Node* World::HitTest(Vec2 pos) {
  auto roots = RootsInOrder();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    if (Node* hit = HitNode(**it, pos)) return hit;
  }
  return nullptr;
}

// Climbs from the hit node to the nearest enabled component that takes the event, so a label
// inside a button passes its clicks up to the button.
Component* World::HandlerFor(Node* from, int event) const {
  for (Node* n = from; n; n = n->Parent()) {
    for (const auto& c : n->Components()) {
      if ((c->PointerMask() & event) && c->Enabled()) return c.get();
    }
  }
  return nullptr;
}

void World::PointerDown(Vec2 pos) {
  Layout();
  pointer_down_ = true;
  dragging_ = false;
  press_pos_ = last_pos_ = pos;
  Node* hit = HitTest(pos);
  press_node_ = hit ? hit->Ref() : NodeRef();
  // The node reference is kept beside the raw component pointer, so later events can tell whether
  // the node still exists.
  auto remember = [](Component* c, Component*& slot, NodeRef& ref) {
    slot = c;
    ref = c ? c->GetNode().Ref() : NodeRef();
  };
  remember(HandlerFor(hit, kPointerDown), press_down_, press_down_node_);
  remember(HandlerFor(hit, kPointerClick), press_click_, press_click_node_);
  // Click and drag handlers are chosen separately: pressing a button inside a scroll list can
  // click the button or drag the list.
  remember(HandlerFor(hit, kDrag), drag_, drag_node_);
  if (press_down_) press_down_->OnPointerDown({pos, pos, {}});
}

void World::PointerMove(Vec2 pos) {
  if (!pointer_down_) return;
  Vec2 delta = pos - last_pos_;
  if (!dragging_ && drag_ && drag_node_) {
    Vec2 d = pos - press_pos_;
    // A move of (6, 8) from the press point is exactly 10 and starts the drag. The same call then
    // also sends OnDrag, provided the node survived OnBeginDrag.
    if (std::hypot(d.x, d.y) >= kDragThreshold) {
      dragging_ = true;
      drag_->OnBeginDrag({pos, press_pos_, delta});
    }
  }
  if (dragging_ && drag_ && drag_node_) drag_->OnDrag({pos, press_pos_, delta});
  last_pos_ = pos;
}

void World::PointerUp(Vec2 pos) {
  if (!pointer_down_) return;
  // The release point is handled as a move first, so a quick flick with no moves between can still
  // become a drag.
  PointerMove(pos);
  pointer_down_ = false;
  Layout();
  if (press_down_ && press_down_node_) press_down_->OnPointerUp({pos, press_pos_, {}});
  if (dragging_) {
    if (drag_ && drag_node_) drag_->OnEndDrag({pos, press_pos_, {}});
  } else if (press_click_ && press_click_node_) {
    // A click needs the release to lead to the same component as the press; sliding off a button
    // before letting go cancels it.
    if (HandlerFor(HitTest(pos), kPointerClick) == press_click_) {
      press_click_->OnPointerClick({pos, press_pos_, {}});
    }
  }
  dragging_ = false;
  press_down_ = press_click_ = drag_ = nullptr;
}

// ---- dump ----

namespace {
void DumpNode(const Node& n, int depth, std::ostringstream& out) {
  if (!n.ActiveSelf()) return;
  float alpha = 1;
  // Opacity multiplies up the ancestors: two nested groups at 0.5 print alpha=0.25.
  for (const Node* p = &n; p; p = p->Parent()) {
    if (auto* g = p->Get<CanvasGroup>()) alpha *= g->alpha;
  }
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << n.Name();
  if (auto* t = n.Get<Text>()) out << " text=\"" << t->text << "\"";
  if (auto* b = n.Get<Button>()) out << (b->IsInteractable() ? " [button]" : " [button disabled]");
  if (auto* tg = n.Get<Toggle>()) out << (tg->IsOn() ? " [toggle on]" : " [toggle off]");
  if (auto* s = n.Get<Slider>()) out << " [slider " << s->Value() << "]";
  if (auto* f = n.Get<InputField>()) out << " [input \"" << f->GetText() << "\"]";
  if (alpha < 0.999f) out << " alpha=" << alpha;
  out << "\n";
  for (const auto& c : n.Children()) DumpNode(*c, depth + 1, out);
}
}  // namespace

std::string World::DumpTree() const {
  std::ostringstream out;
  for (Node* r : RootsInOrder()) DumpNode(*r, 0, out);
  return out.str();
}

}  // namespace plat::ui
