/*
 * Runs the story scene on an engine under the test's control, frame by frame. SetUp adds a UI
 * world, a recording audio device and the view registrations to what RulesFixture started, and
 * InstallProcess adds the resources, among them the directory WriteScenario fills. A test
 * therefore writes its sheets before OpenStory, then moves on with Tap, ReadUntil, Press or
 * RunUntil, which all advance frames through Frames. What is on screen is reached from the active
 * Story root through its StoryStarter to the scenario engine, and each link may be null once the
 * scene has gone.
 */
#include "support/StoryFixture.h"

#include <filesystem>
#include <fstream>

#include "app/GameSetup.h"
#include "app/KTGameManager.h"
#include "data/KTDataManager.h"
#include "game/StoryProgressService.h"
#include "outgame/OutgameViews.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingDevice.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "platform/vn/ScenarioEngine.h"
#include "story/StoryCustomUI.h"
#include "story/StoryStarter.h"
#include "story/StoryViews.h"
#include "support/TitleSteps.h"
#include "support/VnFixture.h"

namespace Lark::test {

// WriteScenario turns every '|' into a tab through Tsv, so no cell can contain that character
// itself.
const char* kStoryParams =
    "Name|Type|Value\n"
    "player_first_name|String|ハル\n"
    "player_last_name|String|星野\n"
    "answer|Int|0\n";

void StoryFixture::SetUp() {
  RulesFixture::SetUp();
  // SetSink hands back the sink that was active before. It is kept so that messages still reach it
  // after the filter for Warn and above, and so that TearDown can put it back.
  rules_sink_ = plat::log::SetSink([this](plat::log::Level l, std::string_view m) {
    if (l >= plat::log::Level::Warn) logged_.emplace_back(m);
    if (rules_sink_) rules_sink_(l, m);
  });
  world_ = &engine_->Install(std::make_unique<plat::ui::World>(*engine_));
  auto device = std::make_unique<plat::audio::RecordingDevice>();
  // The raw pointer is taken before the move below, which leaves the local unique_ptr empty. The
  // fixture only observes the device and must not delete it.
  audio_ = device.get();
  engine_->Install(std::make_unique<plat::audio::Audio>(*engine_, std::move(device)));
  RegisterOutgameViews();
  RegisterStoryViews();
  InstallProcess();
  for (const char* scene : {"Outgame", "Launch"}) {
    // The name is captured by value because the factory runs later, when the loop variable no
    // longer exists.
    world_->Scenes().Register(scene, [scene] { return std::make_unique<plat::ui::Node>(scene); });
  }
}

void StoryFixture::InstallProcess() {
  ReleaseAllChapters();
  InstallGameResources({content_.Path(), std::string(LARK_TEST_SOURCE_DIR) + "/content/resources",
                        std::string(LARK_TEST_BINARY_DIR) + "/generated/resources"});
  KM::I();  // the back key's way into the story
}

// Reload covers the data side only. What InstallProcess sets up has to follow it, as it does in
// SetUp.
void StoryFixture::ReloadData() {
  Reload();
  InstallProcess();
}

void StoryFixture::TearDown() {
  // The sink installed in SetUp captures this fixture, so it is replaced before anything is torn
  // down. Warnings from the base teardown therefore don't reach logged_.
  plat::log::SetSink(rules_sink_);
  RulesFixture::TearDown();
}

// The index starts with the Param row and gets one row per sheet: a single sheet "main" gives the
// rows Param/Param and main/Scenario. Files from an earlier call are not deleted, so an empty text
// leaves a sheet missing only if that name was not written before.
void StoryFixture::WriteScenario(const std::map<std::string, std::string>& sheets,
                                 const std::string& params) {
  const std::string dir = content_ / "Scenario";
  std::filesystem::create_directories(dir);
  std::string index = "Sheet\tKind\nParam\tParam\n";
  for (const auto& [name, text] : sheets) {
    index += name + "\tScenario\n";
    if (!text.empty()) std::ofstream(dir + "/" + name + ".tsv") << Tsv(text);
  }
  std::ofstream(dir + "/index.tsv") << index;
  std::ofstream(dir + "/Param.tsv") << Tsv(params);
}

void StoryFixture::OpenStory() {
  ASSERT_TRUE(world_->Scenes().LoadNow("Story"));
  Frames(2);
}

void StoryFixture::Frames(int n) {
  engine_->StepFrames(n);
}

// The limit is counted in engine frames, not wall time: with a frame of 0.25 s, 1 second allows 4
// frames. The condition is tested before each frame and once after the last, five times in that
// case.
bool StoryFixture::RunUntil(const std::function<bool()>& done, double seconds) {
  const int frames = static_cast<int>(seconds / engine_->FrameDuration());
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Frames(1);
  }
  return done();
}

void StoryFixture::Tap() {
  if (auto* vn = Vn()) vn->Tap();
  Frames(2);
}

// Looks before it taps, so a text already on screen costs no tap and `taps` = 0 only checks. An
// empty `text` matches at once.
bool StoryFixture::ReadUntil(const std::string& text, int taps) {
  for (int i = 0; i < taps; ++i) {
    if (Shown().find(text) != std::string::npos) return true;
    Tap();
  }
  return Shown().find(text) != std::string::npos;
}

plat::ui::Node* StoryFixture::Find(const std::string& name) {
  return world_->Find(name);
}

// Walks the roots itself rather than asking World::Find, which sees active nodes only. A root's
// own name is compared first, then its descendants.
plat::ui::Node* StoryFixture::FindAny(const std::string& name) {
  for (const auto& root : world_->Roots()) {
    if (root->Name() == name) return root.get();
    if (auto* n = root->FindDeep(name)) return n;
  }
  return nullptr;
}

// The two frames let the game react to the press before the test looks at the result.
bool StoryFixture::Press(const std::string& name) {
  if (!PressWhenReady(*world_, name)) return false;
  Frames(2);
  return true;
}

// Gives an empty string when no engine is running, so callers can't tell that from an empty
// message.
std::string StoryFixture::Shown() const {
  auto* vn = Vn();
  return vn ? vn->CurrentMessage().text : "";
}

std::string StoryFixture::Scene() const {
  return world_->Scenes().Current();
}

// Null when no active Story node is found or when it has no StoryStarter. Vn and Shown rely on
// that null to stay usable after the story has returned.
StoryStarter* StoryFixture::Starter() const {
  auto* root = world_->Find("Story");
  return root ? root->Get<StoryStarter>() : nullptr;
}

StoryCustomUI* StoryFixture::UI() const {
  return StoryCustomUI::Current();
}

plat::vn::ScenarioEngine* StoryFixture::Vn() const {
  auto* s = Starter();
  return s ? s->Engine() : nullptr;
}

// The same scene can have a record in more than one lap, so the current CountOfLap is part of the
// match. After a new lap begins, records of the old one are no longer found.
const Lark::PlayerStoryEntity* StoryFixture::Record(int chara, int chapter, int scene) {
  const int lap = Story().GetPlayerStoryStateEntity(chara).CountOfLap;
  return M().PlayerStoryList.GetElement([&](const Lark::PlayerStoryEntity& e) {
    return e.CharaId == chara && e.ChapterId == chapter && e.SceneId == scene && e.Lap == lap;
  });
}

// Writes with the current lap, the same value Record matches on.
void StoryFixture::OpenScene(int chara, int chapter, int scene) {
  const int lap = Story().GetPlayerStoryStateEntity(chara).CountOfLap;
  Story().UpdatePlayerStoryEntity(chara, chapter, scene, Lark::ChapterState::NowReading, lap,
                                  Lark::PurchaseType::StarChip);
}

}  // namespace Lark::test
