// Runs the game without a window: the same frames, drawn into an offscreen surface only when a
// screenshot is asked for, with input from a script.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/sdl/FrameDriver.h"
#include "platform/core/Result.h"

namespace Lark::frontend {

class Renderer;
class TextEngine;

class Headless final : public FrameDriver {
 public:
  static plat::Result<std::unique_ptr<Headless>> Open(plat::Engine& engine, plat::ui::World& world);
  ~Headless() override;

  DrawnFrame Draw() override;
  // Draws and returns RGBA pixels of the whole screen (750×1334).
  std::vector<uint8_t> Capture(int* w, int* h);

 private:
  Headless(plat::Engine& e, plat::ui::World& w);
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
  std::unique_ptr<TextEngine> text_;
  std::unique_ptr<Renderer> renderer_;
};

// Runs a script file; returns the process exit code (0 when every line passed).
int RunScript(FrameDriver& driver, const std::string& file);
// Runs script text; `name` is used in messages.
int RunScriptText(FrameDriver& driver, const std::string& text, const std::string& name);

}  // namespace Lark::frontend
