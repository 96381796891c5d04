// The engine's built-in UI components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"

namespace plat::ui {

// Pixels made at run time (a captured screen, a generated picture); RGBA8, row-major.
struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint64_t version = 0;  // bump after changing pixels so renderers refresh their copy
};

// Something drawn; raycast targets receive the pointer.
class Graphic : public Component {
 public:
  Color color;
  bool raycast_target = true;
};

class Image : public Graphic {
 public:
  static constexpr const char* kTypeName = "Image";
  const char* TypeName() const override { return kTypeName; }
  std::string sprite;                 // resource path; empty draws a plain rectangle
  std::shared_ptr<ImageData> pixels;  // drawn instead of the sprite when set
  bool preserve_aspect = false;
  // Nine-slice borders in picture pixels (left, top, right, bottom): the corners keep their
  // size and the edges and middle stretch, so a rounded panel fits any box.
  float slice[4] = {0, 0, 0, 0};
  bool Sliced() const { return slice[0] > 0 || slice[1] > 0 || slice[2] > 0 || slice[3] > 0; }
  enum class Fill { None, Horizontal, Vertical } fill = Fill::None;
  float fill_amount = 1;  // 0..1 of the rectangle, from the left or the top
  // Sizes the node to the sprite's pixels (under point anchors); false when the sprite cannot
  // be read, and the node keeps its size.
  bool SetNativeSize();
  // A repeating picture shows from uv_offset on (in picture widths and heights), wrapping
  // round at its edges: a panorama scrolls by moving the offset.
  bool repeat = false;
  Vec2 uv_offset;
};

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  static constexpr const char* kTypeName = "Text";
  Text() { raycast_target = false; }
  const char* TypeName() const override { return kTypeName; }
  std::string text;
  float font_size = 28;
  TextAlign align = TextAlign::UpperLeft;
  bool wrap = true;
  float line_spacing = 1.2f;
  int visible_chars = -1;  // code points shown, for typewriter text; -1 shows all
  // The text shrinks down to this size before it overflows its box or wraps a lone character
  // (TextFit.h); 0 is 70% of font_size, and font_size itself keeps the size fixed.
  float min_font_size = 0;
};

// Sets how much of a subtree shows and whether it takes the pointer.
class CanvasGroup : public Component {
 public:
  static constexpr const char* kTypeName = "CanvasGroup";
  const char* TypeName() const override { return kTypeName; }
  float alpha = 1;
  bool interactable = true;
  bool blocks_raycasts = true;
};

// Orders root views: higher sort orders draw above and take the pointer first.
class Canvas : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";
  const char* TypeName() const override { return kTypeName; }
  int sort_order = 0;
};

// Clips the subtree to this node's rectangle, for drawing and for the pointer.
class Mask : public Component {
 public:
  static constexpr const char* kTypeName = "Mask";
  const char* TypeName() const override { return kTypeName; }
};

class Selectable : public Component {
 public:
  bool interactable = true;
  // Interactable itself and not inside a non-interactable canvas group.
  bool IsInteractable() const;
};

class Button : public Selectable {
 public:
  static constexpr const char* kTypeName = "Button";
  const char* TypeName() const override { return kTypeName; }
  Event<> on_click;
  // How the renderer draws the button and everything on it while held down (smaller and
  // darker) and while it cannot be pressed (faded and greyed). A button over a large part of
  // the screen is a tap area, not a button: it keeps its look unless `look` says otherwise.
  enum class Look { Auto, On, Off } look = Look::Auto;
  float pressed_scale = 0.95f;
  float pressed_shade = 0.8f;
  // Presses the button as a tap would (ignored when not interactable).
  void Press();
  int PointerMask() const override { return kPointerClick | kPointerDown | kPointerUp; }
  void OnPointerClick(const PointerData&) override { Press(); }
  void OnPointerDown(const PointerData&) override { pressed_ = true; }
  void OnPointerUp(const PointerData&) override { pressed_ = false; }
  bool Pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
};

class Toggle : public Selectable {
 public:
  static constexpr const char* kTypeName = "Toggle";
  const char* TypeName() const override { return kTypeName; }
  Event<bool> on_value_changed;
  bool IsOn() const { return is_on_; }
  void SetIsOn(bool on, bool notify = true);
  std::string graphic;  // name of the child shown while on
  int PointerMask() const override { return kPointerClick; }
  void OnPointerClick(const PointerData&) override;

 private:
  void Refresh();
  bool is_on_ = false;
};

class Slider : public Selectable {
 public:
  static constexpr const char* kTypeName = "Slider";
  const char* TypeName() const override { return kTypeName; }
  float min = 0, max = 1;
  bool whole_numbers = false;
  std::string fill;    // name of the child stretched to the value
  std::string handle;  // name of the child moved to the value
  Event<float> on_value_changed;
  // The finger lifted after a press or a drag on the slider, with the value it left.
  Event<float> on_pointer_up;
  float Value() const { return value_; }
  void SetValue(float v, bool notify = true);
  float Normalized() const { return max > min ? (value_ - min) / (max - min) : 0; }
  int PointerMask() const override { return kPointerDown | kDrag; }
  void OnPointerDown(const PointerData& p) override { SetFromPointer(p.position); }
  void OnPointerUp(const PointerData&) override { on_pointer_up.Invoke(value_); }
  void OnDrag(const PointerData& p) override { SetFromPointer(p.position); }
  void Refresh();

 private:
  void SetFromPointer(Vec2 pos);
  float value_ = 0;
};

class InputField : public Selectable {
 public:
  static constexpr const char* kTypeName = "InputField";
  const char* TypeName() const override { return kTypeName; }
  std::string placeholder;
  int character_limit = 0;  // in code points; 0 is unlimited
  Event<const std::string&> on_value_changed;
  Event<const std::string&> on_end_edit;
  const std::string& GetText() const { return text_; }
  void SetText(const std::string& t, bool notify = true);
  // What typing would do: sets the text and ends the edit.
  void Type(const std::string& t);
  bool Focused() const { return focused_; }
  void SetFocused(bool f) { focused_ = f; }
  int PointerMask() const override { return kPointerClick; }
  void OnPointerClick(const PointerData&) override;
  // The child Text that shows the text (named "Text") and the placeholder ("Placeholder").
  void Refresh();

 private:
  std::string text_;
  bool focused_ = false;
};

// Scrolls its content by drag. Let go, the content glides on and slows down (inertia); pulled
// past an edge it stretches less and less and springs back once released (elastic).
class ScrollRect : public Component {
 public:
  static constexpr const char* kTypeName = "ScrollRect";
  const char* TypeName() const override { return kTypeName; }
  std::string content = "Content";  // name of the child that scrolls
  bool horizontal = false;
  bool vertical = true;
  enum class Movement { Elastic, Clamped, Unrestricted } movement = Movement::Elastic;
  bool inertia = true;
  float elasticity = 0.1f;           // seconds to spring back, about
  float deceleration_rate = 0.135f;  // of the speed left after one second
  Event<Vec2> on_value_changed;
  // 0..1 on each axis; y 0 is the top.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  // Keeps the content inside the view after its size changed.
  void Clamp();
  int PointerMask() const override { return kDrag; }
  void OnBeginDrag(const PointerData& p) override;
  void OnDrag(const PointerData& p) override;
  void OnEndDrag(const PointerData& p) override;
  // The glide and the spring back, once a frame (called by the world).
  void Tick(double dt);
  bool Dragging() const { return dragging_; }
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  class Node* Content() const;

 private:
  struct Range {
    Vec2 min, max;  // of the content's position
  };
  Range Bounds() const;
  // How far `pos` lies beyond the edges, per axis (0 inside).
  Vec2 Overshoot(Vec2 pos) const;
  Vec2 ViewSize() const;
  void Moved(Vec2 before);

  bool dragging_ = false;
  Vec2 content_start_, pointer_start_;
  Vec2 velocity_, last_pos_;
  bool has_last_ = false;
};

// Stacks the active children and may size itself to them.
class LayoutGroup : public Component {
 public:
  static constexpr const char* kTypeName = "LayoutGroup";
  const char* TypeName() const override { return kTypeName; }
  enum class Direction { Vertical, Horizontal } direction = Direction::Vertical;
  float spacing = 0;
  float padding_left = 0, padding_right = 0, padding_top = 0, padding_bottom = 0;
  bool fit_content = false;         // grow or shrink along the direction to hold the children
  bool control_cross_size = false;  // stretch children across the other axis
  enum class Align { Start, Center, End } cross_align = Align::Start;
  Event<Vec2> on_size_changed;
  Vec2 ContentSize() const { return content_size_; }

 private:
  friend class World;
  Vec2 content_size_;
};

}  // namespace plat::ui
