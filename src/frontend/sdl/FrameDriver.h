// What a script drives: frames of the engine, drawn by a real renderer. The headless driver
// draws into an offscreen surface; the window draws into the window it shows. Frames have a
// fixed length and run as fast as they can, slowing to real time while the game waits on the
// outside world (a request, a worker), so a script's seconds are a player's seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Forward.h"
#include "platform/core/Result.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace Lark::frontend {

// A drawn frame as the renderer left it, and where the design space lies in it.
struct DrawnFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // row-major, 4 bytes a pixel
  float scale = 1;            // output pixels per design unit
  plat::ui::Vec2 offset;      // output pixel of the design origin (letterbox bars)
};

class FrameDriver {
 public:
  FrameDriver(plat::Engine& engine, plat::ui::World& world) : engine_(engine), world_(world) {}
  virtual ~FrameDriver() = default;

  virtual void Frame();
  void Frames(int n);
  // Runs frames until `done` or until `seconds` of game time pass; false on time-out.
  bool RunUntil(double seconds, const std::function<bool()>& done);
  // Draws the world and keeps what the renderer drew.
  virtual DrawnFrame Draw() = 0;
  // Draws the world and writes what the renderer drew as a PNG.
  plat::Result<void> Screenshot(const std::string& file);

  plat::Engine& GetEngine() { return engine_; }
  plat::ui::World& GetWorld() { return world_; }

 protected:
  // One engine step of the fixed frame length, keeping real time while outside work runs.
  void Step();

 private:
  plat::Engine& engine_;
  plat::ui::World& world_;
};

// Writes RGBA pixels as a PNG.
plat::Result<void> SavePng(const DrawnFrame& frame, const std::string& file);

}  // namespace Lark::frontend
