#include "platform/ui/Components.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Node.h"

namespace plat::ui {

namespace {
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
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
  if (horizontal) t.position.x = -std::max(0.f, sx - view.w / GetNode().Placed().scale.x) * p.x;
  if (vertical) t.position.y = -std::max(0.f, sy - view.h / GetNode().Placed().scale.y) * p.y;
  on_value_changed.Invoke(p);
}

void ScrollRect::Clamp() {
  Node* c = Content();
  if (!c) return;
  Rect view = GetNode().WorldRect();
  auto& t = c->Transform();
  float sx = c->Placed().scale.x ? c->WorldRect().w / c->Placed().scale.x : 0;
  float sy = c->Placed().scale.y ? c->WorldRect().h / c->Placed().scale.y : 0;
  float vx = GetNode().Placed().scale.x ? view.w / GetNode().Placed().scale.x : 0;
  float vy = GetNode().Placed().scale.y ? view.h / GetNode().Placed().scale.y : 0;
  t.position.x = std::clamp(t.position.x, std::min(0.f, vx - sx), 0.f);
  t.position.y = std::clamp(t.position.y, std::min(0.f, vy - sy), 0.f);
}

void ScrollRect::OnDrag(const PointerData& p) {
  Node* c = Content();
  if (!c) return;
  auto& t = c->Transform();
  float s = GetNode().Placed().scale.y ? GetNode().Placed().scale.y : 1;
  if (horizontal) t.position.x += p.delta.x / s;
  if (vertical) t.position.y += p.delta.y / s;
  Clamp();
  on_value_changed.Invoke(NormalizedPosition());
}

}  // namespace plat::ui
