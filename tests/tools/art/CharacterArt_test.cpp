/*
 * Writes the characters into a temporary resource folder, reads them back through the resource
 * loader and checks both their data and how they look. The fixture's tests work on the skeleton
 * data and the software rasteriser, where a callback supplies the part pictures; the last test
 * goes through the templates, the node tree and the headless renderer. Both drawings are judged by
 * single pixels: one on the torso must have the character's colour and one above the head the
 * background's. The loader is shared by the whole process, so it is set before anything is loaded
 * and taken away again at the end.
 */
#include "tools/art/CharacterArt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "frontend/headless/Headless.h"
#include "outgame/chara/CharaViews.h"
#include "platform/core/Engine.h"
#include "platform/res/ResourceSource.h"
#include "platform/skeleton/PoseRasterizer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Components.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace skel = plat::skel;

// Draws every character once into a temporary resource folder shared by the tests here.
class CharacterArtTest : public ::testing::Test {
 protected:
  // Runs once for the suite, which is why the folder and its path are static: the drawn files
  // serve every test of the fixture, and the tests only read them. The folder has to stay until
  // the last of them is done.
  static void SetUpTestSuite() {
    tmp_ = std::make_unique<Lark::test::TempDir>();
    root_ = tmp_->Path();
    for (const auto& c : Lark::art::Characters()) {
      auto r = Lark::art::WriteCharacter(c, root_);
      ASSERT_TRUE(r.ok()) << r.error();
    }
  }
  static void TearDownTestSuite() { tmp_.reset(); }
  void SetUp() override {
    // The lambda holds a share of the source, so the source lives as long as the loader does and
    // not just until SetUp returns.
    auto source = std::make_shared<plat::res::FolderSource>(root_);
    plat::res::SetLoader(
        [source](std::string_view p, plat::res::AssetType t) { return source->Read(p, t); });
  }
  // Without this, whatever runs next in the process would go on reading from this suite's folder.
  void TearDown() override { plat::res::SetLoader(nullptr); }

  // A failed load is recorded with its error and comes back as null. The failure does not stop the
  // test, so callers must assert on the pointer before they use it.
  std::shared_ptr<const skel::SkeletonData> Load(const std::string& id) {
    auto d = skel::LoadSkeleton(Lark::art::SkeletonPath(id));
    EXPECT_TRUE(d.ok()) << d.error();
    return d.ok() ? *d : nullptr;
  }

  // Returns the decoded picture, keeping it for the rest of the test, or null if it can't be read
  // or decoded. The returned pointer points into the map; a std::map does not move its entries
  // when others are added, so earlier pointers stay good while a pose loads more pictures. A
  // container that moves its elements would break that.
  const skel::RgbaImage* Picture(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return &it->second;
    auto bytes = plat::res::Load(path, plat::res::AssetType::Image);
    if (!bytes) return nullptr;
    auto img = skel::DecodeImage(*bytes, path);
    if (!img) return nullptr;
    return &pictures_.emplace(path, std::move(*img)).first->second;
  }

  static std::unique_ptr<Lark::test::TempDir> tmp_;
  static std::string root_;
  std::map<std::string, skel::RgbaImage> pictures_;
};
std::unique_ptr<Lark::test::TempDir> CharacterArtTest::tmp_;
std::string CharacterArtTest::root_;

TEST_F(CharacterArtTest, EveryCharacterHasTheNamedAnimationsAndSkins) {
  for (const auto& c : Lark::art::Characters()) {
    auto d = Load(c.id);
    ASSERT_TRUE(d) << c.id;
    for (const auto& name : Lark::art::AnimationNames(c.id))
      EXPECT_NE(d->FindAnimation(name), nullptr) << name;
    // Names as the controller forms them: ID_layer_motion, the sweat pair, the two skins.
    for (const char* name :
         {"_all_Breath", "_eye_1", "_mouth_1", "_pose_1", "_pose_3", "_sweat", "_sweatOff"})
      EXPECT_NE(d->FindAnimation(c.id + name), nullptr) << c.id << name;
    EXPECT_NE(d->FindSkin(c.id + "_dark"), nullptr) << c.id;
    EXPECT_NE(d->FindSkin(c.id + "_cheek"), nullptr) << c.id;
    // Every picture an attachment names exists.
    for (const auto& skin : d->skins)
      for (const auto& slot : skin.attachments)
        for (const auto& [n, a] : slot) EXPECT_NE(Picture(a.image), nullptr) << a.image;
  }
}

TEST_F(CharacterArtTest, TheBuiltInCharacterTemplatesExist) {
  for (const char* name :
       {"1_ren_1", "1_ren_2", "2_sho_1", "2_sho_2", "3_tai_1", "3_tai_2", "4_yuu_1", "4_yuu_2",
        "5_mei_1", "5_mei_2", "6_aki_1", "6_aki_2", "7_hana", "8_goro"}) {
    EXPECT_TRUE(plat::res::Load(std::string("larkStory/Texture/Character/") + name,
                                plat::res::AssetType::Template))
        << name;
  }
}

TEST_F(CharacterArtTest, EyesBlinkAndSweatShowsOnlyWhenAsked) {
  auto d = Load("chara01");
  ASSERT_TRUE(d);
  skel::SkeletonAnimation a(d);
  int eyes = d->FindSlot("eyes"), sweat = d->FindSlot("sweat");
  // Before any animation has run the sweat slot shows nothing, so what is seen later comes from
  // the animation.
  EXPECT_EQ(a.GetSkeleton().VisibleAttachment(sweat), nullptr);
  // Eyes and sweat play on different tracks, 2 and 5, so starting one does not replace the other.
  ASSERT_TRUE(a.State().SetAnimation(2, "chara01_eye_1", skel::Playback::Once, 0.0f).ok());
  ASSERT_TRUE(a.State().SetAnimation(5, "chara01_sweat", skel::Playback::Once, 0.0f).ok());
  // Setting an animation is not enough to see it; the update applies it. At 0.1 s the blink is in
  // its closed part.
  a.Update(0.1f);
  EXPECT_EQ(a.GetSkeleton().VisibleAttachment(eyes)->name, "eye_closed");
  EXPECT_NE(a.GetSkeleton().VisibleAttachment(sweat), nullptr);
  // The updates add up: this is 0.3 s into the blink, when the eyes are open again.
  a.Update(0.2f);
  EXPECT_EQ(a.GetSkeleton().VisibleAttachment(eyes)->name, "eye_open");
  // Played on the same track 5, so it takes the place of the sweat animation instead of competing
  // with it.
  ASSERT_TRUE(a.State().SetAnimation(5, "chara01_sweatOff", skel::Playback::Once, 0.0f).ok());
  a.Update(0.01f);
  EXPECT_EQ(a.GetSkeleton().VisibleAttachment(sweat), nullptr);
}

// The six brothers side by side, drawn in software; each brother's clothes show his colour.
TEST_F(CharacterArtTest, SixBrothersSideBySide) {
  const int kW = 1200, kH = 560;
  skel::RgbaImage sheet(kW, kH);
  // The sheet starts in one opaque colour; its red value of 244 is what later shows that a pixel
  // was left undrawn.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = sheet.At(x, y);
      p[0] = 244, p[1] = 235, p[2] = 221, p[3] = 255;
    }
  const auto& chars = Lark::art::Characters();
  for (int i = 0; i < 6; ++i) {
    auto d = Load(chars[i].id);
    ASSERT_TRUE(d);
    skel::SkeletonAnimation a(d);
    ASSERT_TRUE(a.State().SetAnimation(1, chars[i].id + "_all_Breath", skel::Playback::Loop).ok());
    // The poses repeat after three: the brothers get 1, 2, 3, 1, 2, 3.
    ASSERT_TRUE(a.State()
                    .SetAnimation(4, chars[i].id + "_pose_" + std::to_string(i % 3 + 1),
                                  skel::Playback::Loop)
                    .ok());
    // One brother gets the cheek skin and another the sweat, and the colour checks below hold for
    // them as well: neither may change the clothes.
    if (i == 2) {
      ASSERT_TRUE(a.GetSkeleton().SetSkin(chars[i].id + "_cheek").ok());
    }
    if (i == 5) {
      ASSERT_TRUE(a.State().SetAnimation(5, chars[i].id + "_sweat", skel::Playback::Once).ok());
    }
    a.Update(0.5f);
    skel::DrawOptions opt;
    // At half size the brothers stand 200 pixels apart, from x = 100 to x = 1100 on a sheet 1200
    // wide, with 20 rows left below the ground line.
    const float scale = 0.5f, cx = 100.0f + i * 200, ground = 540;
    // The scale applies first and the move second, so the skeleton's origin lands exactly on (cx,
    // ground). The other way round would scale the position too.
    opt.view = skel::Affine::Translate(cx, ground) * skel::Affine::Scale(scale, scale);
    skel::DrawPose(
        a.CurrentPose(), [&](const std::string& p) { return Picture(p); }, sheet, opt);

    // The torso's middle, about 420 units up, carries the brother's colour.
    const uint8_t* px =
        sheet.At(static_cast<int>(cx + 30 * scale), static_cast<int>(ground - 420 * scale));
    // For the first brother the pixel is (100 + 15, 540 - 210) = (115, 330). The limit of 12
    // leaves room for shading and blending.
    EXPECT_NEAR(px[0], chars[i].color.r, 12) << chars[i].id;
    EXPECT_NEAR(px[1], chars[i].color.g, 12) << chars[i].id;
    EXPECT_NEAR(px[2], chars[i].color.b, 12) << chars[i].id;
    // Above the head there is only the background.
    const uint8_t* sky = sheet.At(static_cast<int>(cx), static_cast<int>(ground - 1000 * scale));
    // 1000 units up at half size is row 540 - 500 = 40.
    EXPECT_EQ(sky[0], 244) << chars[i].id;
  }
  std::string out = std::string(LARK_TEST_BINARY_DIR) + "/six_brothers_software.png";
  ASSERT_TRUE(skel::SavePng(sheet, out).ok());
}

// The six brothers as the game shows them: the character templates instantiated in the node
// tree and drawn by the headless renderer.
TEST(SixBrothersHeadless, ShownAnimatedAndSkinnedSideBySide) {
  // This test does not use the fixture, so it draws the characters and sets the loader itself.
  Lark::test::TempDir tmp;
  const std::string& root = tmp.Path();
  for (const auto& c : Lark::art::Characters())
    ASSERT_TRUE(Lark::art::WriteCharacter(c, root).ok());
  auto source = std::make_shared<plat::res::FolderSource>(root);
  plat::res::SetLoader(
      [source](std::string_view p, plat::res::AssetType t) { return source->Read(p, t); });
  Lark::RegisterCharaViews();

  plat::Engine engine;
  auto& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  auto headless = Lark::frontend::Headless::Open(engine, world);
  ASSERT_TRUE(headless.ok()) << headless.error();
  auto& stage = world.CreateRoot("stage");
  // The same background as in the software drawing; the check above each head looks for its red
  // value.
  stage.Add<plat::ui::Image>().color = plat::ui::Color::Rgba(244, 235, 221);

  const auto& chars = Lark::art::Characters();
  std::vector<plat::skel::SkeletonGraphic*> graphics;
  for (int i = 0; i < 6; ++i) {
    // For i = 0 and the key "ren" this gives "larkStory/Texture/Character/1_ren_2".
    std::string path =
        "larkStory/Texture/Character/" + std::to_string(i + 1) + "_" + chars[i].key + "_2";
    auto node = plat::ui::Templates::Instantiate(path, stage);
    ASSERT_TRUE(node.ok()) << node.error();
    (*node)->Transform().position = {-312.5f + i * 125, 300};
    (*node)->Transform().scale = {0.4f, 0.4f};
    auto* g = (*node)->Get<plat::skel::SkeletonGraphic>();
    ASSERT_NE(g, nullptr);
    graphics.push_back(g);
  }
  // Once started, their controllers have put them in their neutral motions; then each is set.
  (**headless).Frames(1);
  // This has to follow the frame above: motions set before it would be replaced when the
  // controllers start. Eye and mouth numbers run from 1 to 6, one for each brother.
  for (int i = 0; i < 6; ++i) {
    auto& state = graphics[i]->Animation()->State();
    const std::string& id = chars[i].id;
    ASSERT_TRUE(
        state.SetAnimation(4, id + "_pose_" + std::to_string(i % 3 + 1), plat::skel::Playback::Loop)
            .ok());
    ASSERT_TRUE(
        state
            .SetAnimation(2, id + "_eye_" + std::to_string(i + 1), plat::skel::Playback::Once, 0.0f)
            .ok());
    ASSERT_TRUE(state
                    .SetAnimation(3, id + "_mouth_" + std::to_string(i + 1),
                                  plat::skel::Playback::Once, 0.0f)
                    .ok());
  }
  // The indices count from 0 and the ids from 1, so index 1 is chara02. A skin name of another
  // character would not fit the skeleton.
  ASSERT_TRUE(graphics[1]->Animation()->GetSkeleton().SetSkin("chara02_cheek").ok());
  ASSERT_TRUE(graphics[3]->Animation()->GetSkeleton().SetSkin("chara04_dark").ok());
  ASSERT_TRUE(graphics[5]
                  ->Animation()
                  ->State()
                  .SetAnimation(5, "chara06_sweat", plat::skel::Playback::Once)
                  .ok());
  (**headless).Frames(30);

  int w = 0, h = 0;
  auto px = (**headless).Capture(&w, &h);
  ASSERT_EQ(w, 750);
  for (int i = 0; i < 6; ++i) {
    // Brother i stands at 375 - 312.5 + 125 * i, and the torso point used in the software test, 30
    // right and 420 up, becomes 12 and 168 at scale 0.4. Row 967 fits a picture of 1334 rows: its
    // middle, 667, plus the node's 300. The first pixel is therefore (74, 799).
    int x = static_cast<int>(62.5f + i * 125 + 12), y = 967 - 168;
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    plat::skel::Color want{chars[i].color.r / 255.f, chars[i].color.g / 255.f,
                           chars[i].color.b / 255.f};
    // The dark skin multiplies the colour: a channel of 200 is expected at 110.
    float shade = i == 3 ? 0.55f : 1.0f;  // the dark skin
    EXPECT_NEAR(p[0], want.r * 255 * shade, 14) << chars[i].id;
    EXPECT_NEAR(p[1], want.g * 255 * shade, 14) << chars[i].id;
    EXPECT_NEAR(p[2], want.b * 255 * shade, 14) << chars[i].id;
    // 420 rows up are 1050 units at this scale, which is clear of the head.
    const uint8_t* above = &px[(static_cast<size_t>(967 - 420) * w + x) * 4];
    EXPECT_EQ(above[0], 244) << "nothing drawn above " << chars[i].id;
  }
  auto shot = (**headless).Screenshot(std::string(LARK_TEST_BINARY_DIR) + "/six_brothers.png");
  EXPECT_TRUE(shot.ok()) << shot.error();
  // The loader goes before the folder it reads from.
  plat::res::SetLoader(nullptr);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace Lark::test
