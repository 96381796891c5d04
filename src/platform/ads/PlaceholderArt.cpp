/*
 * Builds placeholder pictures pixel by pixel and assembles nodes, images, texts and buttons from
 * them. Fill and Place create child nodes, Panel puts a tinted rounded picture on a node, and the
 * larger pieces combine these. Pictures are generated afresh on each call, with no cache or other
 * shared state. Nodes belong to the parent's tree, and the returned references are for further
 * setup.
 */
#include "platform/ads/PlaceholderArt.h"

#include <algorithm>
#include <cmath>

namespace plat::ads::art {

namespace {
uint8_t Byte(float v) {
  // Adding 0.5 rounds to nearest instead of down: 0.5 becomes 127.5, then 128. The clamp keeps the
  // cast within a byte.
  return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

std::shared_ptr<ui::ImageData> RoundedPanel(int radius) {
  radius = std::max(radius, 2);
  auto img = std::make_shared<ui::ImageData>();
  // Two corners plus a two-pixel middle that can stretch: radius 16 gives a 34-pixel square.
  const int size = radius * 2 + 2;
  img->width = img->height = size;
  img->rgba.assign(static_cast<size_t>(size) * size * 4, 255);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance outside the rounded corner, antialiased over one pixel.
      const float cx =
          std::clamp(x + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
      const float cy =
          std::clamp(y + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
      // Along the straight edges the clamp leaves one axis at zero, so only corners curve. With
      // radius 16, pixel (0,0) is about 5.9 outside and gets alpha 0, while (16,0) has d = -0.5
      // and gets 255.
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
      img->rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = Byte(0.5f - d);
    }
  }
  img->version = 1;
  return img;
}

std::shared_ptr<ui::ImageData> Gradient(ui::Color from, ui::Color to) {
  auto img = std::make_shared<ui::ImageData>();
  img->width = 64;
  img->height = 36;
  img->rgba.resize(static_cast<size_t>(img->width) * img->height * 4);
  for (int y = 0; y < img->height; ++y) {
    for (int x = 0; x < img->width; ++x) {
      // The mean of both axis fractions: 0 at the top left, 0.5 at the top right, 1 at the bottom
      // right. Dividing by size minus one makes the last pixel reach the end colour exactly.
      const float k =
          (static_cast<float>(x) / (img->width - 1) + static_cast<float>(y) / (img->height - 1)) /
          2;
      uint8_t* p = &img->rgba[(static_cast<size_t>(y) * img->width + x) * 4];
      p[0] = Byte(from.r + (to.r - from.r) * k);
      p[1] = Byte(from.g + (to.g - from.g) * k);
      p[2] = Byte(from.b + (to.b - from.b) * k);
      p[3] = Byte(from.a + (to.a - from.a) * k);
    }
  }
  img->version = 1;
  return img;
}

ui::Node& Fill(ui::Node& parent, const std::string& name, float inset) {
  ui::Node& n = parent.CreateChild(name);
  n.Transform().Stretch();
  n.Transform().size = {-2 * inset, -2 * inset};
  return n;
}

ui::Node& Place(ui::Node& parent, const std::string& name, ui::Vec2 anchor, ui::Vec2 size,
                ui::Vec2 position) {
  ui::Node& n = parent.CreateChild(name);
  auto& t = n.Transform();
  // The pivot equals the anchor, so the same corner of child and parent are matched. At anchor {1,
  // 0}, a position of {-24, 24} moves the child inwards from the top right.
  t.anchor_min = t.anchor_max = t.pivot = anchor;
  t.size = size;
  t.position = position;
  return n;
}

ui::Image& Panel(ui::Node& n, ui::Color color, int radius) {
  auto& img = n.Add<ui::Image>();
  img.pixels = RoundedPanel(radius);
  for (float& s : img.slice) s = static_cast<float>(radius);
  img.color = color;
  return img;
}

ui::Text& Label(ui::Node& parent, const std::string& name, const std::string& text, float size,
                ui::Color color, ui::TextAlign align) {
  ui::Node& n = Fill(parent, name);
  auto& t = n.Add<ui::Text>();
  t.text = text;
  t.font_size = size;
  t.color = color;
  t.align = align;
  return t;
}

ui::Node& Card(ui::Node& n, ui::Color border, ui::Color fill, int radius) {
  Panel(n, border, radius);
  ui::Node& inner = Fill(n, "inner", 4);
  // Shrinking the radius by the 4-pixel inset keeps both curves concentric: 28 outside, 24 inside.
  // The inner panel ignores the pointer, leaving hits to the outer one.
  Panel(inner, fill, std::max(radius - 4, 4)).raycast_target = false;
  return inner;
}

void AdTag(ui::Node& parent, ui::Vec2 anchor, ui::Vec2 position) {
  ui::Node& tag = Place(parent, "advertTag", anchor, {72, 34}, position);
  Panel(tag, ui::Color::Rgba(255, 196, 0), 8).raycast_target = false;
  Label(tag, "label", "広告", 20, ui::Color::Rgba(60, 40, 0));
}

ui::Button& RoundButton(ui::Node& parent, const std::string& name, const std::string& text,
                        ui::Vec2 anchor, ui::Vec2 size, ui::Vec2 position, ui::Color color,
                        std::function<void()> onClick) {
  ui::Node& n = Place(parent, name, anchor, size, position);
  // Half the shorter side rounds the ends fully: 360 by 84 gives radius 42, a pill, and 72 by 72
  // gives a circle.
  Panel(n, color, static_cast<int>(std::min(size.x, size.y) / 2));
  Label(n, "label", text, std::min(size.y * 0.45f, 34.f), ui::Color::Rgba(255, 255, 255));
  auto& b = n.Add<ui::Button>();
  b.on_click.AddListener(std::move(onClick));
  return b;
}

}  // namespace plat::ads::art
