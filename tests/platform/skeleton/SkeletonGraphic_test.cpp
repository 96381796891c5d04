/*
 * Checks the component that draws a skeleton on a UI node: where its vertices land, how alpha,
 * scale and silhouette reach the mesh, when its clock runs, and how JSON templates create it. The
 * fixture swaps the resource loader for one that serves a test skeleton and a generated PNG from
 * memory. The mesh tests keep one order: load, tick, lay out the world, then build the mesh and
 * compare numbers. The others step the engine or go through the template builder.
 */
#include "platform/skeleton/SkeletonGraphic.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/res/ResourceSource.h"
#include "platform/skeleton/RgbaImage.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"
#include "support/SkeletonFixture.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

using plat::skel::SkeletonGraphic;

// Encodes an opaque image of one colour by saving it to a temporary file and reading the bytes
// back. The returned vector is filled before tmp is destroyed, so callers don't depend on the
// file.
std::vector<uint8_t> SolidPng(int w, int h) {
  plat::skel::RgbaImage img(w, h);
  for (size_t i = 0; i < img.pixels.size(); i += 4) {
    img.pixels[i] = 200, img.pixels[i + 1] = 10, img.pixels[i + 2] = 10, img.pixels[i + 3] = 255;
  }
  Lark::test::TempDir tmp;
  std::string file = tmp / "solid.png";
  EXPECT_TRUE(plat::skel::SavePng(img, file).ok());
  return *plat::res::ReadFile(file);
}

class SkeletonGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    png_ = SolidPng(4, 8);
    // The loader captures this, so TearDown has to clear it before the fixture goes away. Any path
    // under img/ gets the same picture; an unknown path yields an empty optional, which is how
    // Chars/nobody fails to load in the last test.
    plat::res::SetLoader([this](std::string_view path, plat::res::AssetType) {
      std::optional<plat::res::Bytes> out;
      if (path == "Chars/tester") {
        std::string s = Lark::test::TestSkeletonJson();
        out = plat::res::Bytes(s.begin(), s.end());
      } else if (path.substr(0, 4) == "img/") {
        out = png_;
      }
      return out;
    });
    plat::skel::RegisterSkeletonComponents();
  }
  void TearDown() override { plat::res::SetLoader(nullptr); }

  // A node 600 x 900 whose pivot (bottom centre) sits at the screen's centre.
  plat::ui::Node& CharacterNode() {
    auto& n = world.CreateRoot("stage").CreateChild("chara");
    n.Transform().pivot = {0.5f, 1};
    n.Transform().size = {600, 900};
    return n;
  }

  plat::Engine engine;
  // The engine takes ownership of the world, so it must be declared first, and this reference is
  // good only as long as the engine lives.
  plat::ui::World& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  plat::res::Bytes png_;
};

TEST_F(SkeletonGraphicTest, MeshSitsOnTheNodePivotAndFollowsAlpha) {
  auto& node = CharacterNode();
  auto& g = node.Add<SkeletonGraphic>();
  ASSERT_TRUE(g.Load("Chars/tester").ok());
  g.Tick(0);
  world.Layout();
  std::vector<plat::ui::MeshBatch> mesh;
  g.BuildMesh(mesh, 1);
  ASSERT_EQ(mesh.size(), 3u);  // body, eye, sweat
  EXPECT_EQ(mesh[0].image, "img/body");
  ASSERT_EQ(mesh[0].vertices.size(), 4u);
  EXPECT_EQ(mesh[0].indices.size(), 6u);
  // Body 40 x 80 centred 100 above the pivot at (375, 667).
  EXPECT_NEAR(mesh[0].vertices[0].x, 355, 1e-3);
  // y grows downwards: the top edge is 667 - 100 - 40 = 527 and the bottom 527 + 80 = 607. Vertex
  // 2 is the corner opposite vertex 0.
  EXPECT_NEAR(mesh[0].vertices[0].y, 527, 1e-3);
  EXPECT_NEAR(mesh[0].vertices[2].x, 395, 1e-3);
  EXPECT_NEAR(mesh[0].vertices[2].y, 607, 1e-3);

  g.alpha = 0.5f;
  g.scale = 2;
  mesh.clear();
  g.BuildMesh(mesh, 0.5f);
  // The graphic's own alpha multiplies the one passed in: 0.5 * 0.5 = 0.25. Scaling works about
  // the pivot, so the left edge is 375 - 2 * 20 = 335 and the top 667 - 2 * 140 = 387. Both
  // changes show without another Tick or Layout.
  EXPECT_NEAR(mesh[0].vertices[0].color.a, 0.25f, 1e-6);
  EXPECT_NEAR(mesh[0].vertices[0].x, 335, 1e-3);
  EXPECT_NEAR(mesh[0].vertices[0].y, 387, 1e-3);

  // Zero alpha yields no batches at all, not three invisible ones.
  g.alpha = 0;
  mesh.clear();
  g.BuildMesh(mesh, 1);
  EXPECT_TRUE(mesh.empty());
}

TEST_F(SkeletonGraphicTest, SilhouetteDrawsAMaskInOneColour) {
  auto& g = CharacterNode().Add<SkeletonGraphic>();
  ASSERT_TRUE(g.Load("Chars/tester").ok());
  g.silhouette = plat::ui::Color{0.1f, 0.1f, 0.2f, 0.8f};
  g.Tick(0);
  world.Layout();
  std::vector<plat::ui::MeshBatch> mesh;
  g.BuildMesh(mesh, 1);
  ASSERT_FALSE(mesh.empty());
  ASSERT_TRUE(mesh[0].pixels);
  // The mask keeps the 4-pixel width of the source PNG, but its red is 255 where the source has
  // 200.
  EXPECT_EQ(mesh[0].pixels->width, 4);
  EXPECT_EQ(mesh[0].pixels->rgba[0], 255) << "the mask is white, the vertex colour tints it";
  EXPECT_EQ(mesh[0].pixels->rgba[3], 255);
  EXPECT_FLOAT_EQ(mesh[0].vertices[0].color.b, 0.2f);
  EXPECT_FLOAT_EQ(mesh[0].vertices[0].color.a, 0.8f);
}

TEST_F(SkeletonGraphicTest, AdvancesWithTheEngineOnlyWhileActive) {
  auto& node = CharacterNode();
  auto& g = node.Add<SkeletonGraphic>();
  ASSERT_TRUE(g.Load("Chars/tester").ok());
  ASSERT_TRUE(g.Animation()->State().SetAnimation(1, "move", plat::skel::Playback::Loop).ok());
  engine.Step(0.25);
  EXPECT_NEAR(g.Animation()->State().Current(1)->time, 0.25, 1e-6);
  node.SetActive(false);
  engine.Step(0.25);
  EXPECT_NEAR(g.Animation()->State().Current(1)->time, 0.25, 1e-6);
  node.SetActive(true);
  // Time spent inactive is not made up later: 0.25 + 2 * 0.25 = 0.75.
  g.time_scale = 2;
  engine.Step(0.25);
  EXPECT_NEAR(g.Animation()->State().Current(1)->time, 0.75, 1e-6);
  plat::ui::Node::Destroy(&node);
  engine.Step(0.25);  // the graphic is gone with its node; its hook must be too
}

TEST_F(SkeletonGraphicTest, TemplatesBuildCharactersAndReportBadOnes) {
  auto ok = plat::ui::Templates::BuildFromJson(
      R"({"name": "c", "components": [{"type": "SkeletonGraphic", "skeleton": "Chars/tester",
          "skin": "tester_dark", "animation": "move", "alpha": 0.5}]})",
      "c.json");
  ASSERT_TRUE(ok.ok()) << ok.error();
  auto* g = (*ok)->Get<SkeletonGraphic>();
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->alpha, 0.5f);
  EXPECT_EQ(g->Animation()->GetSkeleton().SkinName(), "tester_dark");
  // The template's animation lands on track 1, the track the test above sets by hand.
  EXPECT_EQ(g->Animation()->State().Current(1)->animation->name, "move");

  // Each pair is a template and the name its error must quote, so that an author can tell which
  // reference is wrong.
  const char* bad[][2] = {
      {R"({"components": [{"type": "SkeletonGraphic", "skeleton": "Chars/nobody"}]})", "nobody"},
      {R"({"components": [{"type": "SkeletonGraphic", "skeleton": "Chars/tester", "skin": "x_shiny"}]})",
       "x_shiny"},
      {R"({"components": [{"type": "SkeletonGraphic", "skeleton": "Chars/tester", "animation": "fly"}]})",
       "fly"},
  };
  for (const auto& b : bad) {
    auto r = plat::ui::Templates::BuildFromJson(b[0], "bad.json");
    ASSERT_FALSE(r.ok()) << b[1];
    EXPECT_NE(r.error().find(b[1]), std::string::npos) << r.error();
  }
}

}  // namespace
}  // namespace Lark::test
