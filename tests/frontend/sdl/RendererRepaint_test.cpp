// The window's repaint: after any change, drawing only where the picture differs leaves the same
// pixels as drawing everything again, and a frame that would look the same draws nothing. Drawn
// at half the design size, as the default window is, so the changed part has fractional edges.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/sdl/Renderer.h"
#include "frontend/sdl/TextEngine.h"
#include "platform/core/Engine.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

using namespace Lark::frontend;
using plat::ui::Color;
using plat::ui::Image;
using plat::ui::Node;
using plat::ui::Vec2;

// A software renderer on a 375 × 667 surface that shows the 750 × 1334 design space.
struct Screen {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;

  explicit Screen(TextEngine& text) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 375, 667, 32, SDL_PIXELFORMAT_ABGR8888);
    sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    // On failure the renderer stays null, which is what the tests assert before using a screen.
    if (!sdl) return;
    // 750 to 375 and 1334 to 667 are both exactly two to one, so one design unit is half a pixel
    // and an odd length such as 161 ends halfway through one.
    SDL_RenderSetLogicalSize(sdl, 750, 1334);
    renderer = std::make_unique<Renderer>(sdl, text);
  }
  ~Screen() {
    // Torn down in reverse order of dependence: the Renderer uses the SDL renderer, which in turn
    // draws on the surface.
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  std::vector<uint8_t> Pixels() {
    // Rows are packed without padding, 1500 bytes each, which lets FirstDifference work out a
    // position from the index alone.
    std::vector<uint8_t> px(375 * 667 * 4);
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), 375 * 4);
    return px;
  }
};

// Where two pictures first differ, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) {
      // Four bytes make a pixel and 375 pixels a row: byte 1506 lies in pixel 376, which is (1,
      // 1). A difference in alpha alone is found too, though the message prints just red, green
      // and blue.
      const size_t px = i / 4;
      return "pixel (" + std::to_string(px % 375) + ", " + std::to_string(px / 375) +
             "): " + std::to_string(a[px * 4]) + "," + std::to_string(a[px * 4 + 1]) + "," +
             std::to_string(a[px * 4 + 2]) + " against " + std::to_string(b[px * 4]) + "," +
             std::to_string(b[px * 4 + 1]) + "," + std::to_string(b[px * 4 + 2]);
    }
  }
  // Reached when the shorter picture agrees with the start of the longer one. Equal pictures would
  // end here too, but the message is built only after a comparison has failed.
  return "sizes differ";
}

// An opaque 16 x 16 board of squares four pixels wide, in the given shade and white. Pixel 0 is
// dark, as 0 + 0 is even; pixel 5 is white, since 5 / 4 + 0 = 1 is odd. The hard edges make a
// shift or a wrong scale visible.
std::shared_ptr<plat::ui::ImageData> Checks(uint8_t shade) {
  auto px = std::make_shared<plat::ui::ImageData>();
  px->width = px->height = 16;
  px->rgba.resize(16 * 16 * 4);
  for (int i = 0; i < 16 * 16; ++i) {
    const bool dark = ((i % 16) / 4 + (i / 16) / 4) % 2 == 0;
    for (int c = 0; c < 3; ++c) px->rgba[i * 4 + c] = dark ? shade : 255;
    px->rgba[i * 4 + 3] = 255;
  }
  px->version = 1;
  return px;
}

// A small scene with one of each thing that can change: a plain box, a translucent panel with a
// child, a text, a picture and a button. The node pointers are borrowed from the world, and tests
// alter the nodes directly between repaints.
struct RendererRepaint : ::testing::Test {
  plat::Engine engine;
  plat::ui::World& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  std::unique_ptr<TextEngine> text;
  Node* root = nullptr;
  Node* box = nullptr;
  Node* panel = nullptr;
  Node* label = nullptr;
  Node* picture = nullptr;
  Node* button = nullptr;

  Node& Box(Node& parent, const std::string& name, Vec2 centre, Vec2 size, Color c) {
    Node& n = parent.CreateChild(name);
    // Both anchors at the same point make size an absolute one, not a stretch with the parent, and
    // position is then measured from that point.
    n.Transform().anchor_min = n.Transform().anchor_max = {0, 0};
    n.Transform().position = centre;
    n.Transform().size = size;
    n.Add<Image>().color = c;
    return n;
  }

  void SetUp() override {
    auto t = TextEngine::Open();
    ASSERT_TRUE(t) << t.error();
    text = std::move(t.value());
    // The measurer draws on the text engine, which is why TearDown takes it away again: text is
    // declared after the engine, so it is destroyed while the world still exists.
    world.SetTextMeasurer(text->MakeMeasurer());
    root = &world.CreateRoot("root");
    root->Add<Image>().color = {0.9f, 0.95f, 1, 1};
    box = &Box(*root, "box", {201, 303}, {161, 97}, {0.8f, 0.2f, 0.2f, 1});
    // With an alpha of 0.8 whatever lies below shows through, so repainting a part of the panel
    // has to include what is under it.
    panel = &Box(*root, "panel", {451, 701}, {301, 401}, {0.2f, 0.6f, 0.3f, 0.8f});
    panel->Add<plat::ui::CanvasGroup>();
    Box(*panel, "inner", {75, 75}, {101, 101}, {0.1f, 0.1f, 0.7f, 1});
    label = &Box(*root, "label", {375, 1001}, {601, 81}, {0, 0, 0, 0});
    auto& t2 = label->Add<plat::ui::Text>();
    t2.text = "朝霧家の朝は、目覚まし時計より先に";
    t2.font_size = 36;
    t2.color = {0.2f, 0.2f, 0.2f, 1};
    picture = &Box(*root, "picture", {601, 201}, {123, 77}, {1, 1, 1, 1});
    picture->Get<Image>()->pixels = Checks(0);
    button = &Box(*root, "button", {375, 1201}, {241, 91}, {0.9f, 0.5f, 0.2f, 1});
    button->Add<plat::ui::Button>();
  }
  void TearDown() override { world.SetTextMeasurer(nullptr); }
};

// With and without the scaled copies of pictures the window keeps in software.
class RendererRepaintScaled : public RendererRepaint, public ::testing::WithParamInterface<bool> {};

TEST_P(RendererRepaintScaled, DrawsOnlyWhatChangedAndLeavesTheSamePixelsAsAWholeDrawing) {
  Screen kept(*text);
  ASSERT_TRUE(kept.renderer) << SDL_GetError();
  // Both screens of a comparison get the same setting, as scaled copies might otherwise account
  // for a difference.
  kept.renderer->KeepScaledCopies(GetParam());
  ASSERT_TRUE(kept.renderer->Repaint(world)) << "the first frame is drawn whole";
  EXPECT_FALSE(kept.renderer->Repaint(world)) << "nothing changed";

  // The steps run in order on one scene and build on each other: the panel must be hidden before
  // it can show again, and the button pressed before it is released.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a box moves by a fraction", [&] { box->Transform().position.x += 7.3f; }},
      {"a panel fades", [&] { panel->Get<plat::ui::CanvasGroup>()->alpha = 0.5f; }},
      {"a panel hides", [&] { panel->SetActive(false); }},
      {"and shows again", [&] { panel->SetActive(true); }},
      {"a text grows", [&] { label->Get<plat::ui::Text>()->text += "始まる。"; }},
      {"a text is revealed in part", [&] { label->Get<plat::ui::Text>()->visible_chars = 5; }},
      {"a picture is replaced", [&] { picture->Get<Image>()->pixels = Checks(90); }},
      {"a picture changes in place",
       [&] {
         // The first 64 bytes are 16 pixels, the top row of the picture, alpha included. The image
         // object stays the same one, so the raised version marks its contents as new.
         auto& px = *picture->Get<Image>()->pixels;
         for (size_t i = 0; i < 64; ++i) px.rgba[i] = 30;
         ++px.version;
       }},
      {"a button is pressed",
       [&] {
         world.PointerDown({375, 1201});
       }},
      {"and released",
       [&] {
         world.PointerUp({375, 1201});
       }},
      {"the box goes under the panel",
       [&] {
         // The panel spans about 300 to 602 across and 500 to 902 down; the box, 161 by 97 round
         // this point, lies wholly inside it and is seen through it.
         box->Transform().position = {400, 650};
       }},
      {"two things far apart change",
       [&] {
         box->Transform().position = {180, 280};
         button->Get<Image>()->color = {0.3f, 0.5f, 0.9f, 1};
       }},
      {"five things change at once",
       [&] {
         box->Get<Image>()->color = {0.1f, 0.8f, 0.1f, 1};
         panel->Transform().position.y += 3.6f;
         label->Get<plat::ui::Text>()->visible_chars = 9;
         picture->Transform().position.x -= 11.5f;
         button->Transform().position = {120, 1250};
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_TRUE(kept.renderer->Repaint(world)) << what;
    // A new screen has no earlier frame to build on, so its first repaint draws everything and
    // serves as the reference. The kept screen carries its picture from step to step, so an error
    // left by one change would also show in later ones.
    Screen whole(*text);
    whole.renderer->KeepScaledCopies(GetParam());
    ASSERT_TRUE(whole.renderer->Repaint(world));
    const auto want = whole.Pixels(), got = kept.Pixels();
    // Compared inside EXPECT_TRUE because EXPECT_EQ would try to print the contents of two vectors
    // of a million bytes; the first differing pixel says more.
    EXPECT_TRUE(got == want) << what << ": " << FirstDifference(got, want);
    EXPECT_FALSE(kept.renderer->Repaint(world)) << what << ": drawn once is enough";
  }
}

INSTANTIATE_TEST_SUITE_P(Both, RendererRepaintScaled, ::testing::Bool());

// A line of text that changes under a character who moves is two parts, not the box round both.
TEST_F(RendererRepaint, ChangesFarApartAreDrawnAsPartsOfTheirOwn) {
  Screen kept(*text);
  ASSERT_TRUE(kept.renderer) << SDL_GetError();
  ASSERT_TRUE(kept.renderer->Repaint(world));
  // The box is near y 303 and the label near y 1001, so a single rectangle round both would cover
  // much unchanged picture between them.
  box->Transform().position.x += 4;
  label->Get<plat::ui::Text>()->visible_chars = 3;
  ASSERT_TRUE(kept.renderer->Repaint(world));
  EXPECT_EQ(kept.renderer->LastRepaint().areas, 2);
  picture->Transform().position.x += 4;
  ASSERT_TRUE(kept.renderer->Repaint(world));
  EXPECT_EQ(kept.renderer->LastRepaint().areas, 1);
  // The picture is 123 wide and moves by 4, so its old and new places together span 127, well
  // under the limit.
  EXPECT_LT(kept.renderer->LastRepaint().area_w, 200) << "the picture alone";
}

TEST_F(RendererRepaint, DrawsWholeWhenAskedOrWhenTheOutputChanges) {
  Screen kept(*text);
  ASSERT_TRUE(kept.renderer) << SDL_GetError();
  ASSERT_TRUE(kept.renderer->Repaint(world));
  // Nothing in the world has changed since the last repaint, so the second argument alone brings
  // about this drawing.
  EXPECT_TRUE(kept.renderer->Repaint(world, true)) << "the window lost its picture";
  // The scene is still unchanged here; the renderer has to notice the new output by itself, and
  // draw nothing more once it has done so.
  SDL_RenderSetLogicalSize(kept.sdl, 750, 1400);  // the window took another shape
  EXPECT_TRUE(kept.renderer->Repaint(world));
  EXPECT_FALSE(kept.renderer->Repaint(world));
}

}  // namespace
}  // namespace Lark::test
