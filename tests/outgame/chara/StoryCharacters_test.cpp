#include "outgame/chara/StoryCharacters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "outgame/chara/SkeletonAnimController.h"
#include "platform/res/ResourceSource.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Components.h"
#include "platform/ui/Templates.h"
#include "platform/vn/ScenarioEngine.h"
#include "platform/vn/StoryView.h"
#include "support/OutgameFixture.h"
#include "support/VnFixture.h"
#include "support/VnRecorder.h"

namespace Lark::test {
namespace {

// The story's real views with the game's characters: a brother named by his character
// template stands in the character layer as his animated skeleton.
class StoryCharactersTest : public OutgameFixture {
 protected:
  void SetUp() override {
    OutgameFixture::SetUp();
    plat::vn::StoryView::Register();
    auto root = plat::ui::Templates::Build(plat::vn::StoryView::kTemplate);
    ASSERT_TRUE(root) << root.error();
    view_ = world_->AddRoot(std::move(root.value())).Get<plat::vn::StoryView>();
    ASSERT_NE(view_, nullptr);
    vn_ = std::make_unique<plat::vn::ScenarioEngine>(*engine_, *view_, sound_);
    view_->Attach(*vn_);
    StoryCharacters::Install(*view_);
    vn_->GetHooks().on_error = [](const plat::vn::Diagnostic& d) { ADD_FAILURE() << d.ToString(); };
  }
  void TearDown() override {
    vn_.reset();
    OutgameFixture::TearDown();
  }
  void Load(const std::string& sheet) {
    plat::vn::ScenarioSet set;
    set.scenario_sheets.push_back(
        {"main", Tsv("Command|Arg1|Arg2|Arg3|Arg4|Text|Voice|PageCtrl|Comment\n*start\n" + sheet)});
    set.param_sheets.push_back({"Param", Tsv(kTestParams)});
    ASSERT_TRUE(vn_->LoadSet(set));
  }
  void Play(const std::string& sheet) {
    Load(sheet);
    ASSERT_TRUE(vn_->JumpToLabel("start"));
    vn_->SetMessageSpeed(1);
    Frames(2);
  }
  void Next() {
    vn_->Tap();
    Frames(2);
  }

  plat::vn::StoryView* view_ = nullptr;
  RecordingSound sound_;
  std::unique_ptr<plat::vn::ScenarioEngine> vn_;
};

TEST_F(StoryCharactersTest, TemplateShowsTheAnimatedBrotherWithHisController) {
  Play(
      "Chara|ren|larkStory/Texture/Character/1_ren_1|left\n"
      "Chara|mei|Images/Common/charaImg_05|right\n"
      "|||||一\n"
      "Chara|ren|larkStory/Texture/Character/1_ren_1|center\n"
      "|||||二\n"
      "Chara|ren|larkStory/Texture/Character/2_sho_1|center\n"
      "|||||三\n"
      "End\n");
  auto* ren = StoryCharacters::FindController(*view_, "ren");
  ASSERT_NE(ren, nullptr);
  EXPECT_EQ(ren->AssetId(), "chara01");
  // The layer's own picture stays out of the way of the skeleton.
  auto* layer = view_->CharacterNode("ren");
  ASSERT_NE(layer->Get<plat::ui::Image>(), nullptr);
  EXPECT_FALSE(layer->Get<plat::ui::Image>()->Enabled());
  // A picture is a picture: no controller, drawn by the layer.
  EXPECT_EQ(StoryCharacters::FindController(*view_, "mei"), nullptr);
  EXPECT_EQ(view_->CharacterNode("mei")->Get<plat::ui::Image>()->sprite,
            "Images/Common/charaImg_05");
  EXPECT_EQ(StoryCharacters::FindController(*view_, "aki"), nullptr) << "not shown";

  // The scenario's motions reach him; shown again he is the same character, motions kept.
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(ren, "Eye", "4", "ren").ok());
  Next();
  EXPECT_EQ(StoryCharacters::FindController(*view_, "ren"), ren);
  ASSERT_NE(ren->Playing(AnimLayer::Eye), nullptr);
  EXPECT_EQ(ren->Playing(AnimLayer::Eye)->AnimName, "chara01_eye_4");
  EXPECT_EQ(layer->Transform().anchor_min.x, 0.5f) << "moved to the centre";

  // Another template under the same name replaces him.
  Next();
  auto* sho = StoryCharacters::FindController(*view_, "ren");
  ASSERT_NE(sho, nullptr);
  EXPECT_EQ(sho->AssetId(), "chara02");
  std::vector<SkeletonAnimController*> all;
  layer->GetInChildren(all, true);
  EXPECT_EQ(all.size(), 1u);
}

// The scenario moves him, not the autoplay of the home screen: he keeps the eyes the template's
// skeleton starts with until a motion comes.
TEST_F(StoryCharactersTest, AStoryCharacterWaitsForTheScenariosMotions) {
  Play("Chara|ren|larkStory/Texture/Character/1_ren_1|center\n|||||一\nEnd\n");
  auto* ren = StoryCharacters::FindController(*view_, "ren");
  ASSERT_NE(ren, nullptr);
  EXPECT_EQ(ren->Playing(AnimLayer::Eye), nullptr);
  EXPECT_EQ(ren->Playing(AnimLayer::Pose), nullptr);
}

// A label announces what it will show; an animated character is announced as the pictures of
// his skeleton's parts, so a window can decode them before his entrance. They are looked into
// over the frames that follow, in the label's order.
TEST_F(StoryCharactersTest, ALabelAnnouncesItsAnimatedCharactersAsTheirPartPictures) {
  std::vector<std::string> got;
  world_->SetPicturePreparer(
      [&](const std::vector<std::string>& p) { got.insert(got.end(), p.begin(), p.end()); });
  Load(
      "Bg|larkStory/Texture/BG/bg_story_02\n"
      "Chara|ren|larkStory/Texture/Character/1_ren_1|left\n"
      "Chara|mei|Images/Common/charaImg_05|right\n"
      "|||||一\n"
      "Chara|ren|larkStory/Texture/Character/1_ren_2|center\n"
      "|||||二\n"
      "End\n");
  ASSERT_TRUE(vn_->JumpToLabel("start"));
  EXPECT_TRUE(got.empty()) << "nothing read in the frame that starts the label";
  Frames(6);
  world_->SetPicturePreparer(nullptr);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "larkStory/Texture/BG/bg_story_02") << "in the label's order";
  for (const char* in : {"Images/Common/charaImg_05",
                         // Every skin's parts: a motion can change the skin.
                         "larkStory/Texture/Character/chara01/eye_open",
                         "larkStory/Texture/Character/chara01/head_dark"}) {
    EXPECT_NE(std::find(got.begin(), got.end(), in), got.end()) << in;
  }
  for (const char* out :
       {"larkStory/Texture/Character/1_ren_1", "larkStory/Texture/Character/1_ren_2"}) {
    EXPECT_EQ(std::find(got.begin(), got.end(), out), got.end()) << "a template is no picture";
  }
  // Both templates draw the same skeleton: its parts, each a picture, and nothing else.
  const auto parts = StoryCharacters::Pictures("larkStory/Texture/Character/1_ren_1");
  EXPECT_EQ(std::set<std::string>(parts.begin(), parts.end()).size(), parts.size()) << "each once";
  std::set<std::string> want(parts.begin(), parts.end());
  want.insert({"larkStory/Texture/BG/bg_story_02", "Images/Common/charaImg_05"});
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), want);
  for (const auto& part : parts) {
    EXPECT_TRUE(plat::res::Load(part, plat::res::AssetType::Image)) << part;
  }
}

TEST_F(StoryCharactersTest, OnlyATemplateHasPartPictures) {
  EXPECT_FALSE(StoryCharacters::Pictures("larkStory/Texture/Character/4_yuu_1").empty());
  EXPECT_TRUE(StoryCharacters::Pictures("Images/Common/charaImg_05").empty()) << "a picture";
  EXPECT_TRUE(StoryCharacters::Pictures("larkStory/Texture/Character/nobody").empty());
}

// Nobody gets pictures ready (the headless driver): the characters are not even looked into.
TEST_F(StoryCharactersTest, WithoutAFrontEndThatPreparesPicturesNothingIsLookedUp) {
  int asked = 0;
  view_->SetCharacterPictures([&](const std::string&) {
    ++asked;
    return std::vector<std::string>{};
  });
  Play("Chara|ren|larkStory/Texture/Character/1_ren_1|left\n|||||一\nEnd\n");
  Frames(4);
  EXPECT_EQ(asked, 0);
  EXPECT_NE(StoryCharacters::FindController(*view_, "ren"), nullptr);
}

}  // namespace
}  // namespace Lark::test
