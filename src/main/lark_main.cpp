// The game's executable: a window where there is a display, or headless with a script.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "frontend/headless/Headless.h"
#include "frontend/sdl/MixerDevice.h"
#include "frontend/sdl/Window.h"
#include "lark/BuildSettings.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "tools/demo/Demo.h"
#include "tools/progress/ProgressReport.h"
#include "tools/vndemo/VnDemo.h"

namespace {

struct Options {
  bool headless = false;
  bool dump_tree = false;
  bool demo = false;
  std::string script;
  std::string data_dir;
  std::string backend = lark::build::kBackendUrl;
  std::string storage;  // empty: the build's storage endpoint
  std::string resources;
  std::string package_dir;     // empty: the build's package folder
  std::string print_progress;  // a brother: print his story table and quit
  long long clock_offset = 0;
  std::string story;  // a scenario label to play instead of the demo scene
};

void Usage() {
  std::cerr
      << "usage: lark [--headless] [--script FILE] [--dump-tree] [--data-dir DIR]\n"
         "            [--backend URL] [--storage URL] [--clock-offset SECONDS] [--resources DIR]\n"
         "            [--package-dir DIR] [--demo] [--story LABEL]\n"
         "       lark --data-dir DIR --print-progress BROTHER\n";
}

bool Parse(int argc, char** argv, Options& o) {
  std::vector<std::string> a(argv + 1, argv + argc);
  for (size_t i = 0; i < a.size(); ++i) {
    auto value = [&](std::string& out) {
      if (i + 1 >= a.size()) {
        std::cerr << a[i] << " needs a value\n";
        return false;
      }
      out = a[++i];
      return true;
    };
    std::string v;
    if (a[i] == "--headless") {
      o.headless = true;
    } else if (a[i] == "--demo") {
      o.demo = true;
    } else if (a[i] == "--dump-tree") {
      o.dump_tree = true;
    } else if (a[i] == "--script") {
      if (!value(o.script)) return false;
    } else if (a[i] == "--data-dir") {
      if (!value(o.data_dir)) return false;
    } else if (a[i] == "--backend") {
      if (!value(o.backend)) return false;
    } else if (a[i] == "--storage") {
      if (!value(o.storage)) return false;
    } else if (a[i] == "--print-progress") {
      if (!value(o.print_progress)) return false;
    } else if (a[i] == "--resources") {
      if (!value(o.resources)) return false;
    } else if (a[i] == "--package-dir") {
      if (!value(o.package_dir)) return false;
    } else if (a[i] == "--story") {
      if (!value(o.story)) return false;
    } else if (a[i] == "--clock-offset") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.clock_offset = std::strtoll(v.c_str(), &end, 10);
      if (!end || *end) {
        std::cerr << "--clock-offset needs whole seconds, got '" << v << "'\n";
        return false;
      }
    } else if (a[i] == "--help" || a[i] == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::cerr << "unknown option '" << a[i] << "'\n";
      return false;
    }
  }
  if (o.data_dir.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    o.data_dir = xdg && *xdg ? std::string(xdg) + "/lark"
                             : std::string(home ? home : ".") + "/.local/share/lark";
  }
  if (o.resources.empty())
    o.resources = std::string(lark::build::kSourceDir) + "/content/resources";
  if (!o.script.empty()) o.headless = true;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) {
    Usage();
    return 2;
  }
  if (!opt.print_progress.empty()) {
    return lark::tools::RunPrintProgress(opt.data_dir, opt.print_progress, std::cout, std::cerr);
  }
  std::error_code ec;
  std::filesystem::create_directories(opt.data_dir, ec);

  plat::Engine engine;
  engine.SetClock(std::make_unique<plat::SystemClock>(opt.clock_offset));
  auto& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  // The hand-made resources first, then what the build generates (placeholder sounds). The
  // game has them behind its bundles as the resources shipped with the app; the demos read them
  // directly.
  const std::vector<std::string> folders = {
      opt.resources, std::string(lark::build::kBinaryDir) + "/generated/resources"};
  const bool demo = opt.demo || !opt.story.empty();
  if (demo) {
    std::vector<std::shared_ptr<plat::res::FolderSource>> sources;
    for (const auto& f : folders) sources.push_back(std::make_shared<plat::res::FolderSource>(f));
    plat::res::SetLoader([sources](std::string_view path, plat::res::AssetType type) {
      for (const auto& s : sources) {
        if (auto bytes = s->Read(path, type)) return bytes;
      }
      return std::optional<plat::res::Bytes>();
    });
  } else {
    Lark::InstallGameResources(folders);
  }
  std::unique_ptr<plat::audio::AudioDevice> device;
  if (!opt.headless) {
    auto mixer = lark::frontend::OpenMixerDevice();
    if (mixer) {
      device = std::move(mixer.value());
    } else {
      plat::log::Warn(mixer.error() + "; playing silently");
    }
  }
  if (!device) device = std::make_unique<plat::audio::RecordingDevice>();
  engine.Install(std::make_unique<plat::audio::Audio>(engine, std::move(device)));
  if (demo) {
    lark::demo::Register();
    lark::vndemo::Register(world, std::string(lark::build::kSourceDir) + "/content/scenario",
                           opt.story);
    if (!world.Scenes().LoadNow(opt.story.empty() ? "Demo" : "VnDemo")) return 1;
  } else {
    Lark::InstallGame(engine, {opt.data_dir, opt.backend, opt.package_dir, opt.storage});
    if (!Lark::LoadLaunchScene(engine)) return 1;
  }

  int code = 0;
  if (opt.headless) {
    auto headless = lark::frontend::Headless::Open(engine, world);
    if (!headless) {
      plat::log::Error(headless.error());
      return 1;
    }
    auto& h = **headless;
    if (!opt.script.empty()) {
      code = lark::frontend::RunScript(h, opt.script);
    } else {
      h.RunUntil(3.0, [] { return false; });
    }
    if (opt.dump_tree) std::cout << world.DumpTree();
  } else {
    code = lark::frontend::RunWindow(engine, world);
    if (opt.dump_tree) std::cout << world.DumpTree();
  }
  Lark::ShutdownGame();
  plat::res::SetLoader(nullptr);
  return code;
}
