// Runs the game without a window: the same frames, drawn into an offscreen surface only when a
// screenshot is asked for, with input from a script. Frames have a fixed length; the driver
// runs them as fast as it can, slowing to real time while the game waits on the outside world.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Forward.h"
#include "platform/core/Result.h"
#include "platform/ui/Forward.h"

namespace Lark::frontend {

class Renderer;
class TextEngine;

class Headless {
 public:
  static plat::Result<std::unique_ptr<Headless>> Open(plat::Engine& engine, plat::ui::World& world);
  ~Headless();

  void Frame();
  void Frames(int n);
  // Runs frames until `done` or until `seconds` of game time pass; false on time-out.
  bool RunUntil(double seconds, const std::function<bool()>& done);
  plat::Result<void> Screenshot(const std::string& file);
  // Draws and returns RGBA pixels of the whole screen (750×1334).
  std::vector<uint8_t> Capture(int* w, int* h);

  plat::Engine& GetEngine() { return engine_; }
  plat::ui::World& GetWorld() { return world_; }

 private:
  Headless(plat::Engine& e, plat::ui::World& w);
  plat::Engine& engine_;
  plat::ui::World& world_;
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
  std::unique_ptr<TextEngine> text_;
  std::unique_ptr<Renderer> renderer_;
};

// Runs a script file; returns the process exit code (0 when every line passed).
int RunScript(Headless& headless, const std::string& file);
// Runs script text; `name` is used in messages.
int RunScriptText(Headless& headless, const std::string& text, const std::string& name);

}  // namespace Lark::frontend
