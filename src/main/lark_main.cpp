// The game's executable: a window where there is a display, or headless with a script.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DevSettings.h"
#include "app/GameSetup.h"
#include "frontend/headless/Headless.h"
#include "frontend/sdl/MixerDevice.h"
#include "frontend/sdl/Window.h"
#include "lark/BuildSettings.h"
#include "platform/ads/Networks.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "story/StoryStarter.h"
#include "tools/cli/Options.h"
#include "tools/demo/Demo.h"
#include "tools/progress/ProgressReport.h"
#include "tools/vndemo/VnDemo.h"

namespace {

// The values of the command line, with the defaults that stand when an option is absent. Parse
// fills an empty data_dir, resources and scenario_dir itself; the other empty strings are handed
// on and mean that the option was not given.
struct Options {
  bool headless = false;
  bool window = false;
  bool dump_tree = false;
  bool demo = false;
  std::string demo_scene = "Demo";
  std::string script;
  std::string data_dir;
  std::string backend = Lark::build::kBackendUrl;
  std::string storage;  // empty: the build's storage endpoint
  std::string resources;
  std::string package_dir;     // empty: the build's package folder
  std::string print_progress;  // a brother: print his story table and quit
  // Seconds added to the device clock; a negative value sets it back.
  long long clock_offset = 0;
  std::string story;   // a scenario label to play instead of the demo scene
  bool watch = false;  // reload the scenario sheets when a writer saves one (--story or the game)
  std::string scenario_dir;  // the set --story plays; empty: the sample
  std::string open_scene;    // a scene the game opens after the title
  bool no_download = false;  // the title does not download the released content
  bool skip_tutorial = false;
  std::string ads = "placeholder";  // placeholder, none, or a scripted file
  plat::log::Level log_level = plat::log::Level::Info;
};

// An unset or empty XDG_DATA_HOME falls back to HOME, and without HOME to the working directory.
// XDG_DATA_HOME=/x gives /x/lark, HOME=/home/u gives /home/u/.local/share/lark.
std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  return xdg && *xdg ? std::string(xdg) + "/lark"
                     : std::string(home ? home : ".") + "/.local/share/lark";
}

// Returns the exit code when the program should stop here (help, a bad option).
std::optional<int> Parse(int argc, char** argv, Options& o) {
  Lark::cli::Options cli(
      "lark", "[OPTION]...",
      "The game: a window where there is a display; headless with --script.\n"
      "The data directory holds the saves; delete it (or scripts/play --fresh) to start afresh.");
  cli.Value("--data-dir", "DIR", "the saves and downloads (default " + DefaultDataDir() + ")",
            o.data_dir);
  // The help text takes o.backend before anything is parsed, so it shows the build's URL even when
  // --backend is given.
  cli.Value("--backend", "URL",
            "base URL of every server the game talks to (default " + o.backend + ")", o.backend);
  cli.Value("--storage", "URL",
            "the data transfer's storage endpoint, or @FILE: a local peer's info file "
            "(default: the build's)",
            o.storage);
  cli.Flag("--headless", "run without a window, drawing only for screenshots", o.headless);
  cli.Value("--script", "FILE", "play FILE's commands (below); headless unless --window", o.script);
  cli.Flag("--window", "play --script in a real window, screenshots from its renderer", o.window);
  cli.Flag("--dump-tree", "print the visible node tree when the run ends", o.dump_tree);
  cli.Custom("--clock-offset", "SECONDS", "shift the device clock (test the daily boundary)",
             [&o](const std::string& v) {
               // The bound of 2^40 seconds either way keeps later arithmetic on the clock far from
               // the limits of long long.
               return Lark::cli::ParseInteger(v, -(1LL << 40), 1LL << 40, o.clock_offset)
                          ? ""
                          : "whole seconds expected";
             });
  cli.Custom("--log-level", "LEVEL", "debug, info (default), warn or error",
             [&o](const std::string& v) {
               static const std::pair<const char*, plat::log::Level> kLevels[] = {
                   {"debug", plat::log::Level::Debug},
                   {"info", plat::log::Level::Info},
                   {"warn", plat::log::Level::Warn},
                   {"error", plat::log::Level::Error}};
               // The match is exact, so "Info" is refused. Both returns are spelled std::string
               // because a lambda without a declared return type must return the same type
               // everywhere.
               for (const auto& [name, level] : kLevels) {
                 if (v == name) {
                   o.log_level = level;
                   return std::string();
                 }
               }
               return std::string("one of debug, info, warn, error expected");
             });
  cli.Value("--ads", "MODE",
            "adverts: placeholder (drawn, the default), none, or a file of \"SLOT OUTCOME\" "
            "lines (first.video no-fill, second.interstitial fail-on-show, ...)",
            o.ads);
  cli.Value("--resources", "DIR", "hand-made resources (default content/resources)", o.resources);
  cli.Value("--package-dir", "DIR", "the installed package's files (default: the build's)",
            o.package_dir);
  cli.Flag("--demo", "open the widget demo (popups, sounds) instead of the game", o.demo);
  cli.Custom("--demo-scene", "NAME",
             "open a demo scene: Demo, DemoCharacters (the brothers) or DemoHome (the home "
             "screen's brother)",
             [&o](const std::string& v) {
               if (v != "Demo" && v != "DemoCharacters" && v != "DemoHome")
                 return "Demo, DemoCharacters or DemoHome expected";
               // Naming a scene switches to the demo as well, so --demo need not be given with it.
               o.demo = true;
               o.demo_scene = v;
               return "";
             });
  cli.Value("--story", "LABEL", "play one scenario label of the scenario set (below)", o.story);
  cli.Value("--scenario", "DIR", "the scenario set --story plays (default content/scenario)",
            o.scenario_dir);
  cli.Flag("--watch", "reload the scenario sheets when one is saved (with --story, or the game)",
           o.watch);
  cli.Custom("--open-scene", "LABEL",
             "the game opens this scene (1_c1_s1) after the title, free, once past the prologue",
             [&o](const std::string& v) {
               // Checks the form of the label only, so a typing error ends the program here and
               // not after the title.
               if (!Lark::StoryStarter::ParseSceneLabel(v)) return "a scene label like 1_c1_s1";
               o.open_scene = v;
               return "";
             });
  cli.Flag("--no-download",
           "the title goes on with the content it has instead of downloading the released version",
           o.no_download);
  cli.Flag("--skip-tutorial",
           "the title finishes the tutorial and goes home, as for a returning player",
           o.skip_tutorial);
  cli.Value("--print-progress", "BROTHER",
            "print a brother's story table from --data-dir (1-6 or ren…aki) and quit",
            o.print_progress);
  cli.Section(
      "script commands (one a line; # starts a comment)",
      {
          "tap PATH                  tap a node (PATH: names from the scene root, or a bare name)",
          "tap-text TEXT             tap the topmost interactable node showing TEXT",
          "drag PATH DX DY           drag from a node's centre by DX, DY",
          "type PATH TEXT            type TEXT into an input field",
          "back                      press the back key",
          "wait SECONDS              let game time pass",
          "frames N                  run N frames",
          "pause / resume            pause or resume the application",
          "screenshot FILE           write what the renderer drew as a PNG",
          "expect-visible PATH       fail unless the node is visible",
          "expect-text PATH TEXT     fail unless the node's text contains TEXT",
          "expect-screen-text TEXT   fail unless some visible text contains TEXT",
          "expect-drawn-text PATH    fail unless the node's text left ink on screen",
          "wait-for PATH SECONDS     run until the node shows, or fail",
          "wait-for-text TEXT SECONDS  run until TEXT shows, or fail",
          "dump-tree                 print the visible node tree",
          "quit                      end the run (exit code 0)",
      });
  cli.Section("story labels (--story)",
              {"prologue, prologue_top, and {brother}_c{chapter}_s{scene}: brother 1-6, "
               "chapter 1-9, scene 1-5 (1_c1_s1 is ren's first scene)"});
  // Fills o from the arguments. The checks below compare options with each other, so they have to
  // wait until all of them are read.
  if (auto code =
          cli.ParseOrExit(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr)) {
    return code;
  }
  if (o.window && o.headless) {
    std::cerr << "lark: --window and --headless exclude each other\n";
    return 2;
  }
  if (o.window && o.script.empty()) {
    std::cerr << "lark: --window plays a --script; without one the window is the default\n";
    return 2;
  }
  // A script runs headless unless --window asks for a real one. From here on the headless flag
  // alone tells main whether a window and a sound device are opened.
  if (!o.script.empty() && !o.window) o.headless = true;
  // --headless with --dump-tree passes without a script, since the tree printed at the end is
  // something to see.
  if (o.headless && o.script.empty() && !o.dump_tree) {
    std::cerr << "lark: headless, nothing would be seen: give --script FILE (see lark --help)\n";
    return 2;
  }
  // Filled in after parsing, so an option given with an empty value gets the default too.
  if (o.data_dir.empty()) o.data_dir = DefaultDataDir();
  if (o.resources.empty())
    o.resources = std::string(Lark::build::kSourceDir) + "/content/resources";
  if (o.scenario_dir.empty())
    o.scenario_dir = std::string(Lark::build::kSourceDir) + "/content/scenario";
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  // A returned code covers both help and bad options; without one, opt is complete and its
  // combinations are checked.
  if (auto code = Parse(argc, argv, opt)) return *code;
  plat::log::SetConsoleLevel(opt.log_level);
  // Answered before the data directory is created and before an engine, a window or a sound device
  // exists.
  if (!opt.print_progress.empty()) {
    return Lark::tools::RunPrintProgress(opt.data_dir, opt.print_progress, std::cout, std::cerr);
  }
  std::error_code ec;
  std::filesystem::create_directories(opt.data_dir, ec);
  plat::log::Info(std::string("lark ") + Lark::build::kAppVersion + ": data directory " +
                  opt.data_dir + ", backend " + opt.backend);

  plat::Engine engine;
  // The clock goes in before the world and the game, so whatever they read at start-up already
  // includes the offset.
  engine.SetClock(std::make_unique<plat::SystemClock>(opt.clock_offset));
  // The engine takes ownership and the reference stays in use to the end of main, so the world
  // must not be replaced in between.
  auto& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  // The hand-made resources first, then what the build generates (placeholder sounds). The
  // game has them behind its bundles as the resources shipped with the app; the demos read them
  // directly.
  const std::vector<std::string> folders = {
      opt.resources, std::string(Lark::build::kBinaryDir) + "/generated/resources"};
  // --story counts as a demo: it takes the demo loader and the VnDemo scene, and the game itself
  // is not installed.
  const bool demo = opt.demo || !opt.story.empty();
  const std::string& scenario_dir = opt.scenario_dir;
  // The label is looked up before sound or a window is opened. A set that cannot be read gives
  // exit code 1, a label it does not have gives 2.
  if (!opt.story.empty()) {
    auto labels = Lark::vndemo::Labels(scenario_dir);
    if (!labels) {
      std::cerr << "lark: " << labels.error() << "\n";
      return 1;
    }
    if (std::find(labels->begin(), labels->end(), opt.story) == labels->end()) {
      std::cerr << "lark: no story label '" << opt.story << "' in " << scenario_dir
                << " (lark --help lists the label forms)\n";
      return 2;
    }
  }
  if (demo) {
    std::vector<std::shared_ptr<plat::res::FolderSource>> sources;
    for (const auto& f : folders) sources.push_back(std::make_shared<plat::res::FolderSource>(f));
    // The lambda copies the list of shared pointers, so the folder sources live as long as the
    // loader, beyond this block. Folders are tried in order and the first hit wins: a file in both
    // places comes from the hand-made resources, not the generated ones.
    plat::res::SetLoader([sources](std::string_view path, plat::res::AssetType type) {
      for (const auto& s : sources) {
        if (auto bytes = s->Read(path, type)) return bytes;
      }
      // Written with its full type because it must match the type of the return in the loop; a
      // plain std::nullopt would not compile.
      return std::optional<plat::res::Bytes>();
    });
  } else {
    Lark::InstallGameResources(folders);
  }
  // Stays empty when headless or when the mixer cannot be opened. Missing sound hardware is
  // therefore a warning and not a reason to stop.
  std::unique_ptr<plat::audio::AudioDevice> device;
  if (!opt.headless) {
    auto mixer = Lark::frontend::OpenMixerDevice();
    if (mixer) {
      device = std::move(mixer.value());
    } else {
      plat::log::Warn(mixer.error() + ": playing silently");
    }
  }
  // Audio gets a device in every case, so the code that plays sounds needs no separate path for
  // silent runs.
  if (!device) device = std::make_unique<plat::audio::RecordingDevice>();
  engine.Install(std::make_unique<plat::audio::Audio>(engine, std::move(device)));
  if (demo) {
    Lark::demo::Register();
    // Registration comes before LoadNow, which loads the scenes by name. With --story the scene is
    // VnDemo, whatever --demo-scene said.
    Lark::vndemo::Register(world, {scenario_dir, opt.story, opt.watch, folders});
    if (!world.Scenes().LoadNow(opt.story.empty() ? opt.demo_scene : "VnDemo")) return 1;
  } else {
    // A bad --ads mode or file ends the program before the game is installed. The networks are
    // installed ahead of InstallGame, so they are in place when the game is set up.
    auto ads = plat::ads::BackendFor(engine, opt.ads);
    if (!ads) {
      std::cerr << "lark: --ads: " << ads.error() << "\n";
      return 2;
    }
    plat::ads::Networks::InstallInto(engine, std::move(*ads));
    // The watch folder is passed only with --watch and is empty otherwise. Unlike --story, the
    // game uses scenario_dir for nothing else here.
    Lark::InstallGame(engine, {.data_dir = opt.data_dir,
                               .backend = opt.backend,
                               .package_dir = opt.package_dir,
                               .storage = opt.storage,
                               .scenario_watch_dir = opt.watch ? scenario_dir : std::string(),
                               .open_scene = opt.open_scene,
                               .skip_tutorial = opt.skip_tutorial,
                               .skip_download = opt.no_download});
    if (opt.watch) {
      // The story lints a saved set as the writers' story desk does before reloading it.
      Lark::DevSettings::Get().check_sheets = [&world, folders](const std::string& dir) {
        return Lark::vndemo::CheckSheets(dir, folders, world.Measurer());
      };
    }
    // Comes last, after the game and the sheet check are set up, because the first scene may use
    // both.
    if (!Lark::LoadLaunchScene(engine)) return 1;
  }

  int code = 0;
  // Three ways to run: headless, a script in a window, or a window for the player. Each leaves its
  // result in code, so a failed script shows in the exit code after the clean-up below.
  if (opt.headless) {
    auto headless = Lark::frontend::Headless::Open(engine, world);
    if (!headless) {
      plat::log::Error(headless.error());
      return 1;
    }
    // The first star opens the result checked above, the second the object it holds; headless must
    // stay in scope while h is used.
    auto& h = **headless;
    if (!opt.script.empty()) {
      code = Lark::frontend::RunScript(h, opt.script);
    } else {
      // The condition is never true, so the run lasts the full three seconds. Parse lets a
      // headless run without a script through only with --dump-tree.
      h.RunUntil(3.0, [] { return false; });  // --dump-tree of what the first 3 s show
    }
  } else if (!opt.script.empty()) {
    // The script runs through the same RunScript as in the headless case, with the window's frame
    // driver in place of the headless one.
    code = Lark::frontend::RunWindow(engine, world, [&](Lark::frontend::FrameDriver& d) {
      return Lark::frontend::RunScript(d, opt.script);
    });
  } else {
    code = Lark::frontend::RunWindow(engine, world);
  }
  // Printed before the shutdown, while the nodes of the last scene still exist.
  if (opt.dump_tree) std::cout << world.DumpTree();
  // The game is shut down while the engine and the resource loader still work. The loader is
  // cleared next, which lets go of the sources it captured, and the engine with its world is
  // destroyed as main returns.
  Lark::ShutdownGame();
  plat::res::SetLoader(nullptr);
  return code;
}
