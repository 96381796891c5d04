// Colour tags are drawn as colour, not as text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/headless/Headless.h"
#include "platform/core/Engine.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

struct Ink {
  int dark = 0;  // near black
  int red = 0;
};

Ink Draw(const std::string& text) {
  plat::Engine engine;
  auto& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  auto& root = world.CreateRoot("root");
  root.Add<plat::ui::Image>().color = {1, 1, 1, 1};
  auto& label = root.CreateChild("label");
  label.Transform().size = {700, 200};
  auto& t = label.Add<plat::ui::Text>();
  t.text = text;
  t.font_size = 60;
  t.color = {0, 0, 0, 1};
  auto h = frontend::Headless::Open(engine, world);
  EXPECT_TRUE(h) << h.error();
  if (!h) return {};
  int w = 0, hgt = 0;
  auto px = (*h)->Capture(&w, &hgt);
  Ink ink;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    if (px[i] < 80 && px[i + 1] < 80 && px[i + 2] < 80) ++ink.dark;
    if (px[i] > 180 && px[i + 1] < 90 && px[i + 2] < 90) ++ink.red;
  }
  return ink;
}

TEST(RichTextDrawing, TheTaggedPartIsRedAndTheTagsAreNotDrawn) {
  const Ink tagged = Draw("ab<color=#ff0000>スター</color>cd");
  const Ink plain = Draw("abスターcd");
  EXPECT_GT(tagged.red, 300) << "the tagged word in red";
  EXPECT_EQ(plain.red, 0);
  // The black letters are the same four with or without the tags around the middle.
  const Ink outside = Draw("abcd");
  EXPECT_NEAR(tagged.dark, outside.dark, outside.dark / 5 + 20);
}

}  // namespace
}  // namespace Lark::test
