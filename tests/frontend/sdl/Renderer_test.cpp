// What the renderer draws of a button's state and of a sliced picture, read from its pixels.
#include "frontend/sdl/Renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "frontend/headless/Headless.h"
#include "platform/core/Engine.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

using namespace Lark::frontend;

using plat::ui::Button;
using plat::ui::Color;
using plat::ui::Image;
using plat::ui::Node;
using plat::ui::Vec2;

using Pixel = std::array<int, 3>;

// Members are destroyed in reverse order, so headless goes before the world reference's owner,
// engine, which must outlive both. Install takes over the World and hands back the reference used
// here.
struct RendererFixture : ::testing::Test {
  plat::Engine engine;
  plat::ui::World& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  std::unique_ptr<Headless> headless;
  Node* root = nullptr;

  void SetUp() override {
    auto h = Headless::Open(engine, world);
    ASSERT_TRUE(h) << h.error();
    headless = std::move(h.value());
    root = &world.CreateRoot("root");
    root->Add<Image>().color = {1, 1, 1, 1};  // a white screen
  }

  // Both anchors sit on the parent's zero corner, so position and size are plain units from there,
  // and one unit is one pixel of the frame that At reads. A box at (375, 600) sized 300 × 200
  // starts at (375 - 150, 600 - 100) = (225, 500).
  Node& Box(const std::string& name, Vec2 centre, Vec2 size, Color c) {
    Node& n = root->CreateChild(name);
    n.Transform().anchor_min = n.Transform().anchor_max = {0, 0};
    n.Transform().position = centre;
    n.Transform().size = size;
    n.Add<Image>().color = c;
    return n;
  }

  // Draws a fresh frame on every call, so a state change shows up in the next reading without any
  // other step. The point must lie inside the frame; alpha is dropped.
  Pixel At(int x, int y) {
    DrawnFrame f = headless->Draw();
    const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

constexpr Color kRed{0.8f, 0.2f, 0.2f, 1};

// A button of 200 × 100 around (375, 600): its centre, and a point just inside its edge.
struct ButtonLook : RendererFixture {
  Button* button = nullptr;
  void SetUp() override {
    RendererFixture::SetUp();
    button = &Box("button", {375, 600}, {200, 100}, kRed).Add<Button>();
  }
};

TEST_F(ButtonLook, PressedIsSmallerAndDarkerUntilReleased) {
  const Pixel idle = At(375, 600);
  // The button spans 275 to 475, so 277 is two pixels inside it. When the press shrinks it, that
  // point falls outside and the white root shows through.
  EXPECT_EQ(At(277, 600), idle) << "its left edge";
  world.PointerDown({375, 600});
  const Pixel pressed = At(375, 600);
  EXPECT_LT(pressed[0], idle[0] - 20) << "darker";
  EXPECT_EQ(At(277, 600), (Pixel{255, 255, 255})) << "shrunk about its centre";
  world.PointerUp({375, 600});
  EXPECT_EQ(At(375, 600), idle);
}

TEST_F(ButtonLook, DisabledIsFadedWhetherNotInteractableOrSwitchedOff) {
  const Pixel idle = At(375, 600);
  // Both ways go through the same checks. Each round ends with set(false), so the second way
  // starts from a normal button.
  const std::pair<const char*, std::function<void(bool)>> ways[] = {
      {"not interactable", [this](bool off) { button->interactable = !off; }},
      {"switched off", [this](bool off) { button->SetEnabled(!off); }}};
  for (const auto& [way, set] : ways) {
    set(true);
    const Pixel off = At(375, 600);
    // Green is the telling channel: 0.2 of 255 is 51, which leaves 204 to climb towards white,
    // while red starts at 204 and has only 51 left.
    EXPECT_GT(off[1], idle[1] + 60) << way << ": towards the white behind it";
    world.PointerDown({375, 600});
    EXPECT_EQ(At(375, 600), off) << way << ": pressing it changes nothing";
    world.PointerUp({375, 600});
    set(false);
    EXPECT_EQ(At(375, 600), idle) << way;
  }
}

TEST_F(ButtonLook, AGroupThatIgnoresTapsKeepsItsButtonsLook) {
  // A popup opening: its buttons must not flash grey.
  const Pixel idle = At(375, 600);
  // The group sits on the root, above the button, whose own interactable flag is left alone.
  root->Add<plat::ui::CanvasGroup>().interactable = false;
  EXPECT_EQ(At(375, 600), idle);
}

TEST_F(ButtonLook, ATapAreaOverMuchOfTheScreenKeepsItsLookUnlessAsked) {
  // The area is fully transparent, so a change of look could be seen only through its child label.
  Node& area = Box("area", {375, 667}, {750, 1334}, {0, 0, 0, 0});
  auto& b = area.Add<Button>();
  Node& label = area.CreateChild("label");
  label.Transform().anchor_min = {0, 0};
  label.Transform().anchor_max = {1, 1};
  // With the anchors stretched to the parent's corners, size is added to the parent's: 750 - 550 =
  // 200 and 1334 - 1234 = 100.
  label.Transform().size = {-550, -1234};  // a 200 × 100 patch in the middle
  label.Add<Image>().color = kRed;
  const Pixel idle = At(375, 667);
  world.PointerDown({375, 667});
  EXPECT_EQ(At(375, 667), idle);
  world.PointerUp({375, 667});
  b.look = Button::Look::On;
  world.PointerDown({375, 667});
  EXPECT_NE(At(375, 667), idle);
  world.PointerUp({375, 667});
}

// Red corners, green edges and a blue middle, ten pixels each way.
std::shared_ptr<plat::ui::ImageData> Patches() {
  auto px = std::make_shared<plat::ui::ImageData>();
  px->width = px->height = 30;
  px->rgba.resize(30 * 30 * 4);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      // ex marks the outer columns and ey the outer rows: both give red, exactly one gives green,
      // neither gives blue. Pixel (5, 15) has only ex, so it is green.
      bool ex = x < 10 || x >= 20, ey = y < 10 || y >= 20;
      uint8_t* p = &px->rgba[(static_cast<size_t>(y) * 30 + x) * 4];
      p[0] = ex && ey ? 255 : 0;
      p[1] = ex != ey ? 255 : 0;
      p[2] = !ex && !ey ? 255 : 0;
      p[3] = 255;
    }
  }
  px->version = 1;
  return px;
}

// Sliced, the borders stay 10 units wide while the middle fills the remaining 280 × 180. Unsliced,
// the whole picture grows 10 times across, so the point 20 units in still reads source column 2, a
// red one.
TEST_F(RendererFixture, ASlicedPictureKeepsItsCornersAndStretchesTheRest) {
  Node& n = Box("panel", {375, 600}, {300, 200}, {1, 1, 1, 1});
  auto& img = *n.Get<Image>();
  img.pixels = Patches();
  for (float& b : img.slice) b = 10;
  const int x0 = 225, y0 = 500;  // its top-left corner
  EXPECT_EQ(At(x0 + 5, y0 + 5), (Pixel{255, 0, 0}));
  EXPECT_EQ(At(x0 + 295, y0 + 195), (Pixel{255, 0, 0}));
  EXPECT_EQ(At(x0 + 150, y0 + 4), (Pixel{0, 255, 0})) << "the top edge, stretched";
  EXPECT_EQ(At(x0 + 4, y0 + 100), (Pixel{0, 255, 0})) << "the left edge";
  EXPECT_EQ(At(x0 + 20, y0 + 20), (Pixel{0, 0, 255})) << "the middle starts at 10 units";
  for (float& b : img.slice) b = 0;
  EXPECT_EQ(At(x0 + 20, y0 + 20), (Pixel{255, 0, 0})) << "unsliced, the corner is 100 wide";
}

// A panorama scrolled by its offset: the picture starts part-way in and wraps round its edge.
TEST_F(RendererFixture, ARepeatingPictureStartsAtItsOffsetAndWraps) {
  auto px = std::make_shared<plat::ui::ImageData>();
  px->width = 40, px->height = 10;  // four stripes: red, green, blue, black
  px->rgba.resize(40 * 10 * 4);
  const Pixel stripes[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 40; ++x) {
      uint8_t* p = &px->rgba[(static_cast<size_t>(y) * 40 + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(stripes[x / 10][c]);
      p[3] = 255;
    }
  }
  px->version = 1;
  Node& n = Box("panorama", {375, 600}, {400, 100}, {1, 1, 1, 1});
  auto& img = *n.Get<Image>();
  img.pixels = px;
  img.repeat = true;
  const int x0 = 175;
  struct Case {
    float offset;
    int first;  // the stripe at the left edge
  };
  // Offsets are fractions of the picture's width, so 0.25 skips 10 of 40 pixels, one stripe. Whole
  // turns drop out: 1.25 acts as 0.25, and -0.25 as 0.75, which starts at stripe 3.
  const Case cases[] = {{0, 0}, {0.25f, 1}, {0.75f, 3}, {1.25f, 1}, {-0.25f, 3}};
  for (const auto& c : cases) {
    img.uv_offset = {c.offset, 0};
    for (int k = 0; k < 4; ++k) {
      // Each stripe is 100 wide in the 400-wide box, and the reading is taken at its middle, away
      // from blended edges. With first = 3 and k = 1 the index wraps to 0, red.
      EXPECT_EQ(At(x0 + 50 + k * 100, 600), stripes[(c.first + k) % 4])
          << "offset " << c.offset << ", quarter " << k;
    }
  }
}

}  // namespace
}  // namespace Lark::test
