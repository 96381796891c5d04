// The story scene as the game opens it, over a started data manager with the game rules'
// services: a UI world with the recording audio device, the game's views, and the resources
// (hand-made and generated) behind a scenario set the test writes. The outgame and launch
// scenes are empty stand-ins, so a test sees where the story returns to.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/ui/Forward.h"
#include "support/RulesFixture.h"
#include "support/TempDir.h"

namespace plat::vn {
class ScenarioEngine;
}
namespace plat::audio {
class RecordingDevice;
}

namespace Lark {
class StoryCustomUI;
class StoryStarter;
}  // namespace Lark

namespace Lark::test {

// The parameter sheet of the test sets ('|' between cells).
extern const char* kStoryParams;

class StoryFixture : public RulesFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Scenario sheets by name ('|' between cells), with the index and the parameter sheet. An
  // empty text leaves that sheet out, though the index names it.
  void WriteScenario(const std::map<std::string, std::string>& sheets,
                     const std::string& params = kStoryParams);
  // A new process on the same data directory (RulesFixture::Reload) with the game's resources
  // installed again.
  void ReloadData();
  // Opens the story scene for what the starter was told, and lets it start.
  void OpenStory();
  void Frames(int n);
  bool RunUntil(const std::function<bool()>& done, double seconds = 20);
  // A tap on the text: finishes the line, or goes on.
  void Tap();
  // Taps until the text shows `text` (a part of it); false when it never does.
  bool ReadUntil(const std::string& text, int taps = 60);
  bool Press(const std::string& name);
  plat::ui::Node* Find(const std::string& name);  // active nodes only
  plat::ui::Node* FindAny(const std::string& name);
  std::string Shown() const;  // the message window's text
  std::string Scene() const;  // the scene loaded now
  bool Returned() const { return Scene() != "Story"; }

  StoryStarter* Starter() const;
  StoryCustomUI* UI() const;
  plat::vn::ScenarioEngine* Vn() const;
  // The brother's record of that scene in his current lap, or null.
  const Lark::PlayerStoryEntity* Record(int chara, int chapter, int scene);
  // A scene record as the select screen leaves it: opened and being read.
  void OpenScene(int chara, int chapter, int scene);
  // The warnings and errors logged since the set-up.
  const std::vector<std::string>& Logged() const { return logged_; }

  plat::ui::World* world_ = nullptr;
  plat::audio::RecordingDevice* audio_ = nullptr;
  TempDir content_;

 private:
  // What a process of the game sets up besides the data: the released chapters, the resources,
  // the game manager.
  void InstallProcess();
  std::vector<std::string> logged_;
  plat::log::Sink rules_sink_;
};

}  // namespace Lark::test
