// A writer's desk inside the game (DevSettings::scenario_watch_dir): the story reads its sheets
// from the writer's folder, and when one is saved it checks the set and, when it is clean, plays
// the label being read again from its start in a fresh story scene; a set with problems keeps
// the story playing as it was and lists them in the window until they are fixed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/DevSettings.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Forward.h"

namespace plat::vn {
class SheetWatcher;
}

namespace Lark {

class StorySheetWatch {
 public:
  // How often the folder is looked at, in real seconds.
  static constexpr double Interval = 0.4;
  static constexpr const char* ReportNode = "lintReport";

  using CheckFn = std::function<DevSettings::SheetCheck(const std::string& folder)>;

  // The development settings' folder and check; none when no folder is watched.
  static std::unique_ptr<StorySheetWatch> ForDevelopers();
  // Without a check, a saved set is reloaded as it is.
  StorySheetWatch(std::string folder, CheckFn check);
  ~StorySheetWatch();

  // A scenario sheet's path ("Scenario/…"), which Read answers.
  static bool IsSheet(const std::string& path);
  // A scenario sheet from the writer's folder.
  std::optional<plat::res::Bytes> Read(const std::string& path, plat::res::AssetType type);
  // True once a saved set has stayed still for a look and checked clean: time to reload.
  // The check's findings are shown under `root` (and hidden when there are none).
  bool Poll(double realDelta, plat::ui::Node& root);
  // Checks the set now and shows the findings; false when it has problems.
  bool Check(plat::ui::Node& root);

  // The findings panel at the bottom of `root`; an empty text hides it.
  static void ShowReport(plat::ui::Node& root, const std::string& text);

 private:
  std::unique_ptr<plat::vn::SheetWatcher> watcher_;
  plat::res::FolderSource folder_;
  CheckFn check_;
  double since_look_ = 0;
  bool changed_ = false;
};

}  // namespace Lark
