// Settings for developers, empty in a release: lark's command line sets them at start-up and the
// scenes they concern read them. Kept in the singleton registry, so tests reset them.
#pragma once

#include <functional>
#include <string>

#include "common/SingletonRegistry.h"

namespace Lark {

struct DevSettings {
  // A scenario folder on disk (`lark --watch`): the story scene watches it
  // (plat::vn::SheetWatcher) and, when a writer saves a sheet, reloads the set and plays the
  // label being read again from its start, showing the load problems in the window instead.
  std::string scenario_watch_dir;
  // What a saved set is checked with before the story reloads it (lark puts the linter here):
  // clean or not, and the findings for the window (empty when there are none). Without one, a
  // saved set is reloaded as it is.
  struct SheetCheck {
    bool clean = true;
    std::string report;
  };
  std::function<SheetCheck(const std::string& folder)> check_sheets;
  // A scene label ("1_c1_s1", `lark --open-scene`): once the tutorial's prologue is done, the
  // title's hand-over opens that scene, free, instead of the outgame (the story select screen's
  // chapter buttons, for developers and writers).
  std::string open_scene;
  // `lark --no-download`: the title goes on with the content it has instead of downloading
  // the released version (tests and scripts about everything else).
  bool skip_download = false;
  // `lark --skip-tutorial`: the title's hand-over finishes the tutorial first, so the outgame
  // opens as a returning player sees it (every button open, the notices run).
  bool skip_tutorial = false;

  static DevSettings& Get() { return SingletonRegistry::Get().Slot<DevSettings>(); }
};

}  // namespace Lark
