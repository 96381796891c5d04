// The loading screen before a story: its wait, the screen the outgame reopens on, the story load.
#include <gtest/gtest.h>

#include <memory>

#include "app/CharaAssets.h"
#include "app/KTGameManager.h"
#include "common/Service.h"
#include "delivery/KTResourceCommon.h"
#include "game/BrotherDefExt.h"
#include "game/CharaService.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "outgame/chara/CharaHolder.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "outgame/screen/LoadingScreen.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "support/GameResources.h"
#include "support/OutgameFixture.h"

namespace Lark::test {
namespace {

// Steps the real outgame scene through simulated time with Run and reads the loading screen's bar,
// the current scene and the brother shown. SetUp installs the story and character services in the
// global table before it loads the scene, so the screen finds them there. The table holds plain
// pointers to this fixture's members, so TearDown clears it while they still exist. Each test then
// switches with GoTo and checks what has happened after a measured time.
class Loading : public OutgameFixture {
 protected:
  void SetUp() override {
    OutgameFixture::SetUp();
    // The brothers' figures come from the built-in set.
    KTResourceCommon::SetBuiltinSource(std::make_shared<GameResourceSource>());
    // The story service is built on *player_, so the player service has to exist first. The
    // members are declared in the same order, which makes story_ go before the player it refers
    // to.
    player_ = std::make_unique<PlayerService>(GameContext{});
    story_ = std::make_unique<StoryProgressService>(GameContext{}, chara_, *player_);
    ServiceTable table;
    table.story_progress = story_.get();
    table.chara = &chara_;
    Service::Install(table);
    ASSERT_TRUE(world_->Scenes().LoadNow("Outgame"));
    Run(1.0);
  }
  void TearDown() override {
    Service::Clear();
    OutgameFixture::TearDown();
  }
  // Gives -1 when the bar is not in the layout, so the check near 0.5 fails with a number instead
  // of crashing on a null node.
  float Bar() {
    auto* n = world_->Find("Outgame/screens/Loading/bar");
    return n ? n->Get<plat::ui::Slider>()->Value() : -1;
  }

  CharaService chara_{GameCharaAssets()};
  std::unique_ptr<PlayerService> player_;
  std::unique_ptr<StoryProgressService> story_;
};

TEST_F(Loading, FillsForTheParameterThenLoadsTheStoryAndChoosesTheReturnScreen) {
  struct Case {
    bool home_ed;
    OutgameScreenDef reopens_on;
  };
  for (const Case c :
       {Case{false, OutgameScreenDef::StorySelect}, Case{true, OutgameScreenDef::Home}}) {
    // The case before this one ended in the Story scene, so the outgame is loaded afresh for each
    // case.
    ASSERT_TRUE(world_->Scenes().LoadNow("Outgame"));
    world_->Scenes().Register("Story", [] { return std::make_unique<plat::ui::Node>("Story"); });
    // With a wait of 2 seconds, the runs below stop at about 1.0 (bar at 0.5), 1.9 (still the
    // outgame) and 2.1 seconds of it (the story).
    KM::I().ParameterDictionary["wait_time_loading"] = 2;
    story_->IsHomeED = c.home_ed;
    Run(1.0);
    OutgameScreenHolder::Existing()->GoTo(OutgameScreenDef::Loading);
    Run(0.05 + 0.3 + 1.0);  // pre-step, fade-in, half the wait
    EXPECT_NEAR(Bar(), 0.5, 0.1) << c.home_ed;
    EXPECT_EQ(world_->Scenes().Current(), "Outgame");
    Run(0.9);
    EXPECT_EQ(world_->Scenes().Current(), "Outgame") << "not before its time";
    Run(0.2);
    EXPECT_EQ(world_->Scenes().Current(), "Story") << c.home_ed;
    EXPECT_EQ(OutgameScreenHolder::CurrentScreen(), c.reopens_on) << c.home_ed;
    EXPECT_FALSE(story_->IsHomeED) << "used once";
  }
}

// Each showing draws a brother and every view shows him: his figure, in the loading screen's
// own place, and his name card.
TEST_F(Loading, EveryShowingShowsTheDrawnBrotherOnEveryView) {
  auto* holder = OutgameScreenHolder::Existing();
  auto* screen = static_cast<LoadingScreen*>(holder->Find(OutgameScreenDef::Loading));
  auto* figure = world_->Find("Outgame/screens/Loading/brother")->Get<CharaHolder>();
  ASSERT_NE(figure, nullptr);
  for (int showing = 0; showing < 3; ++showing) {
    holder->GoTo(OutgameScreenDef::Loading);
    Run(0.5);
    const int brother = screen->ShownBrother();
    ASSERT_GE(brother, 1);
    ASSERT_LE(brother, 6);
    EXPECT_EQ(figure->SelectedIndex(), brother);
    ASSERT_NE(figure->Selected(), nullptr) << showing;
    // A figure of the same brother under another holder would pass the checks above, so its parent
    // holder is compared too.
    EXPECT_EQ(figure->Selected()->GetNode().GetInParent<CharaHolder>(), figure) << showing;
    EXPECT_TRUE(figure->Selected()->GetNode().ActiveInHierarchy()) << showing;
    int shown = 0;
    for (const auto& c : figure->GetNode().Children()) shown += c->ActiveSelf();
    EXPECT_EQ(shown, 1) << "one brother at a time";
    auto* name = world_->Find("Outgame/screens/Loading/info")->FindDeep("Name");
    EXPECT_EQ(name->Get<plat::ui::Text>()->text,
              BrotherDefExt::FullName(static_cast<BrotherDef>(brother)));
    // Going to the screen already shown does nothing, so the loop has to leave for Home before the
    // next showing can draw again.
    holder->GoTo(OutgameScreenDef::Home, true);
    Run(0.5);
  }
}

// A build without the story scene comes back to the outgame instead of waiting for ever.
TEST_F(Loading, WithoutAStorySceneTheOutgameReopens) {
  // The resources as the fixture reads them, but without the story scene's view.
  auto folders = std::make_shared<std::vector<plat::res::FolderSource>>();
  folders->emplace_back(std::string(LARK_TEST_SOURCE_DIR) + "/content/resources");
  folders->emplace_back(std::string(LARK_TEST_BINARY_DIR) + "/generated/resources");
  // The loader outlives this function body, so it shares ownership of the folders. They are tried
  // in order and the first that has the path wins.
  plat::res::SetLoader([folders](std::string_view path, plat::res::AssetType type) {
    std::optional<plat::res::Bytes> found;
    // Still empty at this point, which is how the loader says that a resource does not exist.
    if (path == "Scenes/Story") return found;
    for (auto& f : *folders) {
      if ((found = f.Read(path, type))) break;
    }
    return found;
  });
  OutgameScreenHolder::Existing()->GoTo(OutgameScreenDef::Loading);
  Run(0.5 + LoadingScreen::kDefaultWaitSeconds);
  // Looked up after the wait and not kept from before it, because reopening the outgame can
  // replace the holder.
  auto* holder = OutgameScreenHolder::Existing();
  ASSERT_NE(holder, nullptr);
  Run(1.0);
  EXPECT_EQ(world_->Scenes().Current(), "Outgame");
  EXPECT_EQ(holder->Shown()->ScreenName(), "StorySelect");
}

}  // namespace
}  // namespace Lark::test
