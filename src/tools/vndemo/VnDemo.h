// Plays a label of the sample scenario in the story views, before the game's story scene exists:
// `lark --story prologue`. The game's own commands are stood in for (they hold as the game's
// would; CharaMotion plays the motion on the animated brother; the rest show nothing).
//
// With `watch`, it is the writer's desk: a saved sheet reloads the set and replays the label
// being read from its start; a set with lint problems keeps playing as it was and lists them
// in the window until they are fixed.
#pragma once

#include <string>
#include <vector>

#include "app/DevSettings.h"
#include "platform/core/Result.h"
#include "platform/ui/Forward.h"

namespace plat::ui {
class TextMeasurer;
}

namespace Lark::vndemo {

struct Options {
  std::string scenario_dir;  // holds index.tsv
  std::string label;         // where playing starts
  bool watch = false;
  // Where pictures, skeletons and the story view come from, for the lint on reload.
  std::vector<std::string> resource_dirs;
};

// Registers the scene "VnDemo". At the end of the scenario the node "storyEnd" shows.
void Register(plat::ui::World& world, Options options);

// Lints a writer's set for a reload: clean when it has no problems, with the findings for the
// window (empty when there are none).
DevSettings::SheetCheck CheckSheets(const std::string& scenario_dir,
                                    const std::vector<std::string>& resource_dirs,
                                    plat::ui::TextMeasurer* measurer);

// The labels of the scenario set in `scenario_dir`, in the order its sheets give them; fails
// when the set does not load.
plat::Result<std::vector<std::string>> Labels(const std::string& scenario_dir);

}  // namespace Lark::vndemo
