// The sample prologue played headless through the real views and the scripted driver.
#include "platform/vn/StoryView.h"

#include <gtest/gtest.h>

#include "frontend/headless/Headless.h"
#include "platform/core/Engine.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"
#include "platform/vn/ScenarioEngine.h"
#include "support/VnRecorder.h"

namespace Lark::test {
namespace {

using plat::vn::Value;

// Stand-ins for the game's commands, enough to play the sample: the name popup holds until the
// test confirms it, the title card holds its 3.2 seconds.
class Hold final : public plat::vn::Command {
 public:
  // Either function may be empty: without run nothing happens on execution, and without hold the
  // command lets the story go on at once.
  Hold(std::function<void(plat::vn::ScenarioEngine&)> run, std::function<bool()> hold)
      : run_(std::move(run)), hold_(std::move(hold)) {}
  void Execute(plat::vn::ScenarioEngine& e) override {
    if (run_) run_(e);
  }
  // The hold function is asked again while it returns true. The null check comes first because
  // calling an empty std::function throws.
  bool Wait(plat::vn::ScenarioEngine&) override { return hold_ && hold_(); }

 private:
  std::function<void(plat::vn::ScenarioEngine&)> run_;
  std::function<bool()> hold_;
};

// Runs the real story view, built from its template, with a scenario engine, a recording sound and
// a headless frontend that executes script text. The engine is declared first because the world is
// installed into it, and the sound comes before vn because vn is given it by reference. Members
// are destroyed in reverse order, so this order has to be kept.
struct StoryViewTest : ::testing::Test {
  plat::Engine engine;
  plat::ui::World& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  std::unique_ptr<Lark::frontend::Headless> headless;
  Lark::test::RecordingSound sound;
  // Borrowed: the node tree in the world owns the component.
  plat::vn::StoryView* view = nullptr;
  std::unique_ptr<plat::vn::ScenarioEngine> vn;
  std::string source = LARK_TEST_SOURCE_DIR;
  bool name_confirmed = false;
  std::vector<std::string> game;  // what the game's commands and hooks saw

  void SetUp() override {
    // Shared, so that the loader lambda below keeps the source alive after SetUp has returned.
    auto resources = std::make_shared<plat::res::FolderSource>(source + "/content/resources");
    plat::res::SetLoader(
        [resources](std::string_view p, plat::res::AssetType t) { return resources->Read(p, t); });
    // Comes before Build, so that the template's root can come with a StoryView for Get to find
    // below.
    plat::vn::StoryView::Register();
    auto root = plat::ui::Templates::Build(plat::vn::StoryView::kTemplate);
    ASSERT_TRUE(root) << root.error();
    plat::ui::Node& node = world.AddRoot(std::move(root.value()));
    view = node.Get<plat::vn::StoryView>();
    ASSERT_NE(view, nullptr);
    vn = std::make_unique<plat::vn::ScenarioEngine>(engine, *view, sound);
    // The two need each other: the engine takes the view in its constructor, so the view can be
    // told about the engine only afterwards.
    view->Attach(*vn);

    auto content = std::make_shared<plat::res::FolderSource>(source + "/content");
    auto& h = vn->GetHooks();
    h.load = [content](const std::string& path,
                       plat::res::AssetType type) -> std::optional<plat::res::Bytes> {
      // rfind with position 0 matches only at the start, so this tests for the prefix. Sheets are
      // really read, while other paths get a dummy byte and so do not count as missing.
      if (path.rfind("scenario/", 0) == 0) return content->Read(path, type);
      return plat::res::Bytes{0};  // pictures and sounds are made by the art pipeline
    };
    // An error reported anywhere in the playback fails the running test, even if that test never
    // looks for errors.
    h.on_error = [](const plat::vn::Diagnostic& d) { ADD_FAILURE() << d.ToString(); };
    h.on_title_card = [this] { game.push_back("title card"); };
    h.on_option_tapped = [this](const plat::vn::ChoiceOption& o, std::function<void()> take) {
      game.push_back("confirm " + o.text);
      // Confirms at once, so tapping an option in a script is enough to take it.
      take();
    };
    h.on_scenario_end = [this](plat::vn::ScenarioEngine& e) {
      game.push_back("end");
      // With an end hook set the engine leaves the ending to it. Without this call, IsEndScenario
      // would not turn true and the prologue test would run into its time limit.
      e.EndScenario();
    };
    vn->AddCustomCommandFactory(
        [this](plat::vn::RowReader& row) -> std::unique_ptr<plat::vn::Command> {
          const std::string id = row.Id();
          if (id == "ChangeName") {
            return std::make_unique<Hold>(
                [this](plat::vn::ScenarioEngine& e) {
                  // Blocks taps while the popup is up. The hold function below lowers the flag
                  // again before it lets the story go on.
                  e.SetWaitingForCommand(true);
                  game.push_back("name popup");
                },
                [this] {
                  if (!name_confirmed) return true;
                  vn->SetWaitingForCommand(false);
                  return false;
                });
          }
          if (id == "ShowTitle") {
            // Execution writes the end time and the hold function reads it, so both lambdas share
            // one double. It is set when the command runs, because the command is already built
            // during the load, long before the card is shown.
            auto until = std::make_shared<double>(0);
            return std::make_unique<Hold>(
                [this, until](plat::vn::ScenarioEngine& e) {
                  e.RequestTitleCard();
                  *until = engine.Time() + 3.2;
                },
                [this, until] { return engine.Time() < *until; });
          }
          if (id == "CharaMotion") {
            // The cells are read now, during the load, and copied into the lambda, which runs only
            // when the story gets there.
            std::string who = row.Text(1), layer = row.Text(2), motion = row.Text(3);
            return std::make_unique<Hold>(
                [this, who, layer, motion](plat::vn::ScenarioEngine&) {
                  // Looks the character up at the moment of the motion, so the log shows whether
                  // it was already on the screen.
                  game.push_back("motion " + who + " " + layer + " " + motion +
                                 (view->CharacterNode(who) ? " on screen" : " missing"));
                },
                nullptr);
          }
          if (id == "SelectChara" || id == "Cutin" || id == "AddPoint") {
            return std::make_unique<Hold>(
                [this, id](plat::vn::ScenarioEngine&) { game.push_back(id); }, nullptr);
          }
          // Declines the row. With no other factory to take it, an unknown name then fails the
          // load.
          return nullptr;
        });
    // Must come after the factory is added, since the sheet's custom rows are turned into commands
    // here.
    ASSERT_TRUE(vn->Load("scenario/index.tsv"));
    auto hl = Lark::frontend::Headless::Open(engine, world);
    ASSERT_TRUE(hl) << hl.error();
    headless = std::move(hl.value());
  }
  void TearDown() override {
    // The scenario engine goes first, while the view and sound it was given still exist.
    vn.reset();
    headless.reset();
    // The loader is set outside the fixture and would otherwise stay in place for the next test.
    plat::res::SetLoader(nullptr);
  }
  // Runs a script with one instruction per line. The tests expect 0, which stands for a script
  // that passed.
  int Run(const std::string& script) {
    return Lark::frontend::RunScriptText(*headless, script, "prologue");
  }
};

TEST_F(StoryViewTest, ProloguePlaysThroughTheViews) {
  vn->SetMessageSpeed(0.5f);
  ASSERT_TRUE(vn->JumpToLabel("prologue"));
  // Given before the popup appears, while only the last name is set during it. Together they make
  // 星野蒼 in the line that follows the popup.
  ASSERT_TRUE(vn->TrySetParameter("player_first_name", Value::Text("蒼")).value());
  ASSERT_EQ(Run("wait-for-text 春。知らない町の駅に降りると、風に桜の花びらがまじっていた。 6\n"
                "tap tapArea\n"  // finishes the line
                "tap tapArea\n"  // goes on
                "wait-for-text ポケットの中でスマホが震える。見たことのない番号だ。 1\n"
                "wait 1\n"
                "expect-visible pageMark\n"
                "tap tapArea\n"
                "wait 1\n"
                "expect-text message ……出てみよう。\n"
                "tap tapArea\n"
                "wait 1\n"
                "expect-text speaker 母\n"
                "expect-visible namePlate\n"
                "tap tapArea\n"
                "wait 1\n"
                "tap tapArea\n"
                "wait 1\n"),
            0);
  // The script has played up to the popup, which now holds the story. Hooks and commands write to
  // one list, so it also proves their order.
  EXPECT_EQ(game, (std::vector<std::string>{"title card", "name popup"}));
  ASSERT_EQ(Run("tap tapArea\nwait 1\nexpect-text message その前に\n"), 0) << "held by the popup";
  ASSERT_TRUE(vn->TrySetParameter("player_last_name", Value::Text("星野")).value());
  // The popup's hold function sees this on its next check and releases the story.
  name_confirmed = true;
  ASSERT_EQ(Run("wait-for-text 星野蒼さん、ね。ありがとう。 2\n"
                "wait 1\ntap tapArea\n"
                "wait 1\ntap tapArea\n"
                "wait 1\ntap tapArea\n"
                "wait 1\ntap tapArea\n"
                "wait 1\ntap tapArea\n"
                "wait-for choices 1\n"
                "tap-text 少し考えさせてください\n"
                "wait-for-text そうよね、急な話だもの。 2\n"
                "tap backlogButton\n"
                "expect-visible backlog\n"
                "expect-screen-text 春。知らない町\n"
                "tap backlogClose\n"
                "tap autoToggle\n"),
            0);
  EXPECT_TRUE(vn->AutoPageAdvance());
  // The recorder's voices never end by themselves, and auto advance waits for them.
  auto voices_end = engine.OnPhase(plat::Phase::Late, [this] { sound.voice_playing = false; });
  // Taking the second option has been stored in a parameter, which later rows can test.
  EXPECT_EQ(vn->GetParameter("prologue_answer")->AsInt(), 1);
  ASSERT_EQ(Run("wait-for-text わっ……あ、もしかして、母さんが言ってた人？ 30\n"
                "wait-for-text 兄貴、誰それ。 30\n"),
            0);
  EXPECT_TRUE(view->CharacterNode("ren"));
  EXPECT_TRUE(view->CharacterNode("sho"));
  // 60 is the limit for reaching the end, so a story that gets stuck fails here and does not hang.
  ASSERT_TRUE(headless->RunUntil(60, [&] { return vn->IsEndScenario(); }));
  // The full order of what the game was told. "on screen" in the motion entries shows that the
  // character was there before its motion was played.
  EXPECT_EQ(game, (std::vector<std::string>{
                      "title card", "name popup", "confirm 少し考えさせてください",
                      "motion ren All Surprise on screen", "motion ren Eye 3 on screen",
                      "motion ren Sweat 1 on screen", "motion ren Mouth 5 on screen",
                      "motion ren Sweat 0 on screen", "motion ren All Nod on screen",
                      "motion ren Eye 2 on screen", "motion sho Eye 5 on screen",
                      "motion sho Mouth 4 on screen", "motion ren All Shake on screen",
                      "SelectChara", "end"}));
  // Half a second for the fade-out, since a leaving character keeps its node until the fade is
  // over.
  headless->Frames(30);
  EXPECT_FALSE(view->CharacterNode("ren")) << "faded out and gone";
  EXPECT_EQ(sound.voices.front(), "larkStory/Sound/Voice/mother_0001");
}

TEST_F(StoryViewTest, ReadLinesAreSkippedWithTheSkipToggle) {
  Lark::test::MemoryReadStore store;
  vn->SetReadStore(&store);
  vn->SetMessageSpeed(1);
  ASSERT_TRUE(vn->JumpToLabel("prologue_top"));
  ASSERT_EQ(Run("wait-for-text これは、朝霧家の六人兄弟と過ごす、一年の物語。 3\n"
                "tap tapArea\n"
                "wait-for-text 才能がある。 1\n"
                "tap tapArea\n"
                "wait-for choices 1\n"
                "tap-text もう少し聞く\n"
                "wait-for-text ……なんだよ、じろじろ見て。 2\n"
                "tap tapArea\n"
                "wait-for-text べ、別にあんたのためじゃねえよ。 2\n"
                "tap tapArea\n"
                "wait-for-text 続きは、ゲームの中で。 2\n"),
            0);
  // The script taps past four lines. The last one is on the screen but has not been left, so it is
  // not counted as read.
  ASSERT_EQ(store.keys.size(), 4u);
  // Starts again at the same label with the keys stored, so the lines tapped past before now count
  // as read.
  ASSERT_TRUE(vn->JumpToLabel("prologue_top"));
  ASSERT_EQ(Run("tap skipToggle\nframes 2\n"), 0);
  EXPECT_TRUE(vn->SkipRead());
  EXPECT_TRUE(vn->ChoicesShown()) << "the read line passed by itself; choices wait";
  // After the choice the two read lines pass without a tap, and the story stops at the last line,
  // which is still unread.
  ASSERT_EQ(Run("tap-text もう少し聞く\nframes 2\nwait-for-text 続きは、ゲームの中で。 1\n"), 0);
}

TEST_F(StoryViewTest, ACharacterAtTheSideStaysWholeOnTheScreen) {
  headless->Frames(1);
  // 0 and 1 would put a character's centre on the very edge of the screen, with half of it outside
  // if it were not moved in.
  for (float x : {0.25f, 0.5f, 0.75f, 0.0f, 1.0f}) {
    plat::vn::CharacterShow show;
    // to_string writes six decimals, so 0.5 gives "c0.500000", the name looked up at the end.
    // Distinct positions give distinct names, so no character replaces another.
    show.name = "c" + std::to_string(x);
    show.x = x;
    view->ShowCharacter(show);
  }
  headless->Frames(2);
  for (const auto& c : view->GetNode().Find("characters")->Children()) {
    // Measures the laid-out rectangle, after two frames, so the check covers the whole width and
    // not just the anchor.
    const plat::ui::Rect r = c->WorldRect();
    EXPECT_GE(r.x, 0) << c->Name();
    EXPECT_LE(r.x + r.w, plat::ui::kDesignWidth) << c->Name();
  }
  // A character in the middle fits as it is, so its anchor must stay exactly where the command put
  // it.
  EXPECT_FLOAT_EQ(view->CharacterNode("c0.500000")->Transform().anchor_min.x, 0.5f);
}

}  // namespace
}  // namespace Lark::test
