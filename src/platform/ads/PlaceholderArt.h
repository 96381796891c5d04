// The pictures and node-building helpers of the placeholder adverts: a rounded panel drawn once
// and stretched by its nine slices, soft gradients, and framed cards, labels and buttons.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Components.h"
#include "platform/ui/Node.h"

namespace plat::ads::art {

// White, rounded by `radius` pixels, for tinting; slice it by `radius`.
std::shared_ptr<ui::ImageData> RoundedPanel(int radius);
// A diagonal blend from `from` (top left) to `to` (bottom right).
std::shared_ptr<ui::ImageData> Gradient(ui::Color from, ui::Color to);

// A child filling `parent` less `inset` on every side.
ui::Node& Fill(ui::Node& parent, const std::string& name, float inset = 0);
// A child of `size` at `position` from the anchor point (0..1 of the parent, y down).
ui::Node& Place(ui::Node& parent, const std::string& name, ui::Vec2 anchor, ui::Vec2 size,
                ui::Vec2 position = {});
// A rounded panel of `color` on the node.
ui::Image& Panel(ui::Node& n, ui::Color color, int radius = 16);
ui::Text& Label(ui::Node& parent, const std::string& name, const std::string& text, float size,
                ui::Color color, ui::TextAlign align = ui::TextAlign::MiddleCenter);
// A framed card: a border of `border` around a panel of `fill`; returns the inner panel.
ui::Node& Card(ui::Node& n, ui::Color border, ui::Color fill, int radius = 20);
// The small "広告" tag adverts carry.
void AdTag(ui::Node& parent, ui::Vec2 anchor, ui::Vec2 position);
ui::Button& RoundButton(ui::Node& parent, const std::string& name, const std::string& text,
                        ui::Vec2 anchor, ui::Vec2 size, ui::Vec2 position, ui::Color color,
                        std::function<void()> onClick);

}  // namespace plat::ads::art
