// Tapping a word of a text opens what it names; the rest of the text does nothing.
#include "platform/ui/LinkText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

using namespace plat::ui;

// Every code point is half the font size wide; lines break at '\n' only.
class HalfWidth final : public TextMeasurer {
 public:
  std::vector<std::string> BreakLines(const std::string& text, float, float) override {
    std::vector<std::string> out(1);
    for (char c : text) {
      if (c == '\n')
        out.emplace_back();
      else
        out.back() += c;
    }
    return out;
  }
  float LineWidth(const std::string& line, float size) override {
    float n = 0;
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n * size / 2;
  }
};

struct Links : ::testing::Test {
  plat::Engine engine;
  World& world = engine.Install(std::make_unique<World>(engine));
  LinkText* links = nullptr;
  Text* text = nullptr;
  std::vector<std::string> opened;

  void SetUp() override {
    world.SetTextMeasurer(std::make_unique<HalfWidth>());
    Node& n = world.CreateRoot("credits");
    n.Transform() = {};
    n.Transform().anchor_min = n.Transform().anchor_max = {0, 0};
    n.Transform().pivot = {0, 0};
    n.Transform().size = {400, 80};
    text = &n.Add<Text>();
    text->font_size = 20;  // 10 wide per letter, 24 high per line
    text->line_spacing = 1.2f;
    text->text = "uses rx and push\nand wxSQLite3.";
    links = &n.Add<LinkText>();
    links->on_link.AddListener([this](const std::string& k) { opened.push_back(k); });
    world.Layout();
  }
  void Tap(float x, float y) {
    world.PointerDown({x, y});
    world.PointerUp({x, y});
  }
};

TEST_F(Links, ATapOnALinkedWordReportsItsKey) {
  ASSERT_TRUE(links->MakeLink("rx", {1, 0, 0, 1}, "url_license_reactive"));
  ASSERT_TRUE(links->MakeLink("wxSQLite3", {1, 0, 0, 1}, "url_license_wxsqlite3"));
  EXPECT_FALSE(links->MakeLink("absent", {1, 0, 0, 1}, "x"));
  EXPECT_EQ(text->text.find("<color=#ff0000ff>rx</color>"), 5u) << "drawn in the link colour";
  struct Case {
    float x, y;
    const char* key;  // none: no link there
  };
  const Case cases[] = {
      {55, 12, "url_license_reactive"},   // "r" of rx, first line
      {65, 12, "url_license_reactive"},   // "x"
      {75, 12, nullptr},                  // the space after it
      {5, 12, nullptr},                   // "u" of uses
      {45, 36, "url_license_wxsqlite3"},  // "w" on the second line
      {135, 36, nullptr},                 // the full stop
      {300, 12, nullptr},                 // past the end of the line
      {55, 70, nullptr},                  // below the text
  };
  for (const auto& c : cases) {
    opened.clear();
    Tap(c.x, c.y);
    if (c.key)
      EXPECT_EQ(opened, (std::vector<std::string>{c.key})) << c.x << "," << c.y;
    else
      EXPECT_TRUE(opened.empty()) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace Lark::test
