/*
 * Implements the stock widgets: native image size, buttons, toggles, sliders, text input and
 * scrolling. The toggle, slider and input field share one pattern, in which a setter stores the
 * value, refreshes child nodes found by name, and raises the change event only if the value
 * differs and the caller wants it. For scrolling, a drag places the content relative to where the
 * drag began, while Tick measures the speed during the drag and lets the content glide or spring
 * back afterwards. Scroll limits are worked out in unscaled units, with the placed scale divided
 * out of world sizes.
 */
#include "platform/ui/Components.h"

#include <algorithm>
#include <cmath>

#include "platform/res/ImageSize.h"
#include "platform/ui/Node.h"

namespace plat::ui {

namespace {
// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. An é is
// stored as C3 A9 and counts once.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
// Cuts just before the lead byte of the first character too many, so no character is split. For
// "aéb" and a count of 2 it stops at byte 3 and returns "aé".
std::string FirstCodePoints(const std::string& s, size_t count) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == count) return s.substr(0, i);
      ++n;
    }
  }
  return s;
}
}  // namespace

bool Image::SetNativeSize() {
  std::optional<res::PixelSize> size;
  // Pixels already in memory take precedence over the sprite, which would have to be loaded to be
  // measured.
  if (pixels) {
    size = res::PixelSize{pixels->width, pixels->height};
  } else if (!sprite.empty()) {
    if (auto bytes = res::Load(sprite, res::AssetType::Image)) size = res::ImageSize(*bytes);
  }
  if (!size || size->width <= 0 || size->height <= 0) return false;
  auto& t = GetNode().Transform();
  // Stretched anchors add their span to this, so it means the picture's size under point ones.
  t.size = {static_cast<float>(size->width), static_cast<float>(size->height)};
  return true;
}

// A single non-interactable CanvasGroup on the node or an ancestor blocks the control, whatever
// its own flag says.
bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (const Node* n = &GetNode(); n; n = n->Parent()) {
    if (auto* g = n->Get<CanvasGroup>(); g && !g->interactable) return false;
  }
  return true;
}

void Button::Press() {
  if (!IsInteractable() || !ActiveAndEnabled()) return;
  on_click.Invoke();
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (is_on_ == on) {
    // An unchanged value still refreshes, so a toggle created as off hides its graphic although
    // is_on_ did not change.
    Refresh();
    return;
  }
  is_on_ = on;
  Refresh();
  if (notify) on_value_changed.Invoke(on);
}

void Toggle::Refresh() {
  if (Node* g = GetNode().FindDeep(graphic)) g->SetActive(is_on_);
}

void Toggle::OnPointerClick(const PointerData&) {
  if (IsInteractable()) SetIsOn(!is_on_);
}

void Slider::SetValue(float v, bool notify) {
  // std::clamp requires ordered bounds, so the limits are sorted here and a slider may have min
  // above max.
  v = std::clamp(v, std::min(min, max), std::max(min, max));
  if (whole_numbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  Refresh();
  if (changed && notify) on_value_changed.Invoke(v);
}

void Slider::Refresh() {
  float f = Normalized();
  if (Node* n = GetNode().FindDeep(fill)) {
    auto& t = n->Transform();
    // The fill is sized by its anchors alone: with f at 0.75 it spans the left three quarters of
    // its parent and follows when the parent is resized.
    t.anchor_min = {0, 0};
    t.anchor_max = {f, 1};
    t.size = {0, 0};
    t.position = {0, 0};
  }
  if (Node* h = GetNode().FindDeep(handle)) {
    auto& t = h->Transform();
    t.anchor_min = t.anchor_max = {f, 0.5f};
    t.position = {0, 0};
  }
}

void Slider::SetFromPointer(Vec2 pos) {
  if (!IsInteractable()) return;
  Rect r = GetNode().WorldRect();
  if (r.w <= 0) return;
  float f = std::clamp((pos.x - r.x) / r.w, 0.f, 1.f);
  // A pointer a quarter of the way along a range of 10 to 20 asks for 12.5, which SetValue then
  // rounds if only whole numbers are allowed.
  SetValue(min + (max - min) * f);
}

void InputField::SetText(const std::string& t, bool notify) {
  std::string v = t;
  if (character_limit > 0 && CodePoints(v) > static_cast<size_t>(character_limit)) {
    v = FirstCodePoints(v, static_cast<size_t>(character_limit));
  }
  bool changed = v != text_;
  text_ = v;
  Refresh();
  if (changed && notify) on_value_changed.Invoke(text_);
}

// Acts as one finished edit: it replaces the whole text, drops the focus and raises the end event
// even when the text is the same.
void InputField::Type(const std::string& t) {
  if (!IsInteractable()) return;
  SetText(t);
  focused_ = false;
  on_end_edit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerData&) {
  if (IsInteractable()) focused_ = true;
}

void InputField::Refresh() {
  if (Node* n = GetNode().Find("Text")) {
    if (auto* t = n->Get<Text>()) t->text = text_;
  }
  if (Node* p = GetNode().Find("Placeholder")) {
    p->SetActive(text_.empty());
    if (auto* t = p->Get<Text>(); t && !placeholder.empty()) t->text = placeholder;
  }
}

Node* ScrollRect::Content() const {
  return GetNode().Find(content);
}

Vec2 ScrollRect::NormalizedPosition() const {
  Node* c = Content();
  if (!c) return {};
  Rect view = GetNode().WorldRect();
  Rect cr = c->WorldRect();
  // The result is the share of the hidden part already scrolled past. Content 300 high in a view
  // of 100, with its top 50 above the view's, gives 50 / 200 = 0.25; content that fits gives 0.
  float rx = cr.w - view.w, ry = cr.h - view.h;
  Vec2 p;
  p.x = rx > 0 ? std::clamp((view.x - cr.x) / rx, 0.f, 1.f) : 0;
  p.y = ry > 0 ? std::clamp((view.y - cr.y) / ry, 0.f, 1.f) : 0;
  return p;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  Node* c = Content();
  if (!c) return;
  Rect view = GetNode().WorldRect();
  Rect cr = c->WorldRect();
  float sx = c->Placed().scale.x ? cr.w / c->Placed().scale.x : 0;
  float sy = c->Placed().scale.y ? cr.h / c->Placed().scale.y : 0;
  auto& t = c->Transform();
  // Content is anchored at the view's top-left with its pivot there.
  t.anchor_min = t.anchor_max = {0, 0};
  t.pivot = {0, 0};
  // The reverse of NormalizedPosition: at scale 1, content 300 wide in a view of 100 with p.x at
  // 0.25 is placed at -50.
  if (horizontal) t.position.x = -std::max(0.f, sx - view.w / GetNode().Placed().scale.x) * p.x;
  if (vertical) t.position.y = -std::max(0.f, sy - view.h / GetNode().Placed().scale.y) * p.y;
  on_value_changed.Invoke(p);
}

ScrollRect::Range ScrollRect::Bounds() const {
  Node* c = Content();
  if (!c) return {};
  float sx = c->Placed().scale.x ? c->WorldRect().w / c->Placed().scale.x : 0;
  float sy = c->Placed().scale.y ? c->WorldRect().h / c->Placed().scale.y : 0;
  Vec2 v = ViewSize();
  // Content 300 wide in a view of 100 may sit anywhere from -200 to 0. Content smaller than the
  // view gets 0 to 0 and so stays at the start.
  return {{std::min(0.f, v.x - sx), std::min(0.f, v.y - sy)}, {0, 0}};
}

Vec2 ScrollRect::ViewSize() const {
  Rect view = GetNode().WorldRect();
  const Vec2 s = GetNode().Placed().scale;
  return {s.x ? view.w / s.x : 0, s.y ? view.h / s.y : 0};
}

// Gives the signed distance past the nearest limit, so subtracting it lands exactly on the edge.
// In a range of -200 to 0, position 30 gives 30 and -210 gives -10.
Vec2 ScrollRect::Overshoot(Vec2 pos) const {
  Range r = Bounds();
  auto axis = [](float p, float lo, float hi) { return p < lo ? p - lo : p > hi ? p - hi : 0.f; };
  return {horizontal ? axis(pos.x, r.min.x, r.max.x) : 0.f,
          vertical ? axis(pos.y, r.min.y, r.max.y) : 0.f};
}

void ScrollRect::Clamp() {
  Node* c = Content();
  if (!c) return;
  auto& t = c->Transform();
  t.position = t.position - Overshoot(t.position);
}

void ScrollRect::Moved(Vec2 before) {
  Node* c = Content();
  if (c && !(c->Transform().position == before)) on_value_changed.Invoke(NormalizedPosition());
}

namespace {
// Pulled `over` past an edge, the content shows less of the pull the further it goes.
float RubberDelta(float over, float view) {
  if (view <= 0) return 0;
  // The result approaches the view size but never reaches it: a pull of 100 in a view of 100 shows
  // as about 35.
  return (1 - 1 / (std::abs(over) * 0.55f / view + 1)) * view * (over < 0 ? -1.f : 1.f);
}

// A critically damped spring towards `target`.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
  // The lower bound keeps omega finite when the smoothing time is zero.
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2 / smooth_time;
  const float x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or crossed the target; landing on it and clearing the velocity
  // prevents a swing to the other side.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}
}  // namespace

void ScrollRect::OnBeginDrag(const PointerData& p) {
  Node* c = Content();
  if (!c) return;
  dragging_ = true;
  velocity_ = {};
  has_last_ = false;
  content_start_ = c->Transform().position;
  pointer_start_ = p.press_position;
}

void ScrollRect::OnDrag(const PointerData& p) {
  Node* c = Content();
  if (!c) return;
  // A drag that arrives without its begin event is started here, measured from the press position.
  if (!dragging_) OnBeginDrag(p);
  auto& t = c->Transform();
  const Vec2 before = t.position;
  const float s = GetNode().Placed().scale.y ? GetNode().Placed().scale.y : 1;
  Vec2 pos = t.position;
  // Measured from the start of the drag, not from the last event, so the rubber band below is not
  // applied again to a pull it has already shortened. At scale 2, a finger movement of 40 moves
  // the content by 20.
  if (horizontal) pos.x = content_start_.x + (p.position.x - pointer_start_.x) / s;
  if (vertical) pos.y = content_start_.y + (p.position.y - pointer_start_.y) / s;
  const Vec2 over = Overshoot(pos);
  if (movement == Movement::Clamped) {
    pos = pos - over;
  } else if (movement == Movement::Elastic) {
    const Vec2 v = ViewSize();
    pos = pos - over + Vec2{RubberDelta(over.x, v.x), RubberDelta(over.y, v.y)};
  }
  t.position = pos;
  Moved(before);
}

void ScrollRect::OnEndDrag(const PointerData&) {
  dragging_ = false;
}

void ScrollRect::Tick(double dt_seconds) {
  Node* c = Content();
  if (!c || dt_seconds <= 0) return;
  const float dt = static_cast<float>(dt_seconds);
  auto& t = c->Transform();
  const Vec2 before = t.position;
  if (dragging_) {
    // The speed of the finger, smoothed, for the glide after letting go.
    if (has_last_) {
      const Vec2 now = (t.position - last_pos_) * (1 / dt);
      // Blends in a fifth of the new speed at a dt of 0.02. The cap matters for frames longer than
      // 0.1 seconds, where the blend would otherwise overshoot the measured speed.
      const float k = std::min(1.f, dt * 10);
      velocity_ = velocity_ + (now - velocity_) * k;
    }
    last_pos_ = t.position;
    has_last_ = true;
    return;
  }
  has_last_ = false;
  const Vec2 over = Overshoot(t.position);
  Vec2 pos = t.position;
  float* axes_pos[2] = {&pos.x, &pos.y};
  float* axes_vel[2] = {&velocity_.x, &velocity_.y};
  const float axes_over[2] = {over.x, over.y};
  for (int a = 0; a < 2; ++a) {
    float& p = *axes_pos[a];
    float& v = *axes_vel[a];
    if (movement == Movement::Elastic && axes_over[a] != 0) {
      // Subtracting the overshoot gives the nearest edge as the target. The glide velocity is
      // passed along, so the spring takes over without a jump in speed.
      p = SmoothDamp(p, p - axes_over[a], v, elasticity, dt);
    } else if (inertia) {
      v *= std::pow(deceleration_rate, dt);
      // Decay alone would never reach zero, so a speed below one unit per second counts as
      // stopped.
      if (std::abs(v) < 1) v = 0;
      p += v * dt;
    } else {
      v = 0;
    }
  }
  if (movement == Movement::Clamped) {
    const Vec2 o = Overshoot(pos);
    // Without this, the remaining speed would keep pushing against the edge in later frames.
    if (o.x != 0) velocity_.x = 0;
    if (o.y != 0) velocity_.y = 0;
    pos = pos - o;
  }
  // The loop handles both axes, so an axis that may not scroll gets its old position back here.
  if (!horizontal) pos.x = before.x;
  if (!vertical) pos.y = before.y;
  t.position = pos;
  Moved(before);
}

}  // namespace plat::ui
