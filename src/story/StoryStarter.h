// Plays one visit of the story scene. The static half remembers what to play across the scene
// change (the scenario label, the brother, chapter and scene, the scene to return to); the
// behaviour on the story scene's root makes the scenario engine, starts it with the player's
// names and settings, offers the next scene at the end of scenes 1 to 4, writes the progress
// and loads the scene to return to.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/SceneLoader.h"
#include "platform/core/Forward.h"
#include "platform/ui/Behaviour.h"

namespace plat::vn {
class ScenarioEngine;
class StoryView;
}  // namespace plat::vn

namespace Lark {

class LanchLoadingScreen;
class StoryCustomUI;
class StoryReadState;
class StorySheetWatch;
class StorySound;
struct ChipConsumption;

class StoryStarter final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "StoryStarter";
  static constexpr const char* PrologueTopLabel = "prologue_top";
  static constexpr const char* PrologueLabel = "prologue";
  static constexpr const char* DefaultChapter = "1_c1_s1";
  // The scenario set's index among the resources.
  static constexpr const char* ScenarioIndex = "Scenario/index";
  // How long the last page stays after the end before the scene changes.
  static constexpr double EndWait = 0.5;

  // What callers set before loading the story scene.
  static void SetChapter(int charaId, int chapterId, int sceneId, bool canUpdateProgress);
  static void SetTopPrologue();
  static void SetTutorialPrologue();
  static bool IsPrologue();
  static int CharaId();
  static int ChapterId();
  static int SceneId();
  static std::string SelectedChapter();
  static SceneDef NextScene();
  // "{chara}_c{chapter}_s{scene}".
  static std::string SceneLabel(int charaId, int chapterId, int sceneId);
  struct SceneOfLabel {
    int CharaId = 0, ChapterId = 0, SceneId = 0;
  };
  // The brother (1-6), chapter (1-9) and scene (1-5) a scene label names, or none.
  static std::optional<SceneOfLabel> ParseSceneLabel(const std::string& label);
  // Prepares the scene a label names as the select screen does, opened without chips: the
  // developers' way to a scene. False for a label that names none.
  static bool SetChapterForDevelopers(const std::string& label);

  // The prologue's background download (the download flow fills it in): given the starter, it
  // starts the download and sets CanShowLoading to false when the download has finished. Without
  // one the prologue waits for nothing.
  using PrologueDownload = std::function<void(StoryStarter&)>;
  static void SetPrologueDownload(PrologueDownload start);

  StoryStarter();
  ~StoryStarter() override;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Start() override;
  // With a writer's folder watched: a saved sheet reloads the scene.
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // True while a download started by the prologue still runs.
  bool CanShowLoading = true;

  plat::vn::ScenarioEngine* Engine() const { return engine_.get(); }
  StoryCustomUI* CustomUI() const { return _customUI; }
  // The prologue's download shows its progress here once the story has ended before it.
  LanchLoadingScreen* LoadingScreen() const { return _loading; }
  // The playback has ended and the scene to return to is being loaded.
  bool Finished() const { return finished_; }

 private:
  plat::Routine Play();
  // Makes the engine and loads the scenario set; false (reported) when it did not load.
  bool PrepareEngine();
  void ApplyPlayerSettings();
  plat::Routine PassNames();
  void OnScenarioEnd();
  void OfferNextScene(const ChipConsumption& consumption, bool opened);
  void GoOnToNextScene();
  void PlainEnd();
  // The scene cannot be played: the error popup, then back without writing progress.
  void Abort(const std::string& why);
  void LeaveStory();
  // The writer saved a clean set: the story scene again, from the start of the label read now.
  void ReloadSheets();

  plat::vn::StoryView* _view = nullptr;
  StoryCustomUI* _customUI = nullptr;
  LanchLoadingScreen* _loading = nullptr;
  std::unique_ptr<StorySound> sound_;
  std::unique_ptr<StoryReadState> read_state_;
  std::unique_ptr<plat::vn::ScenarioEngine> engine_;
  std::unique_ptr<StorySheetWatch> watch_;
  bool aborted_ = false;
  bool finished_ = false;
};

}  // namespace Lark
