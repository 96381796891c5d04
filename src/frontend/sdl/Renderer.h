// Draws the UI world with an SDL renderer: images, text, masks, canvas-group alpha and meshes.
// The window and the headless driver share it (the latter on a software renderer).
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Forward.h"
#include "platform/ui/ScreenCapture.h"
#include "platform/ui/World.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Lark::frontend {

class TextEngine;

class Renderer {
 public:
  Renderer(SDL_Renderer* sdl, TextEngine& text);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the roots beneath `above` (all of them when it is nullptr).
  void Draw(plat::ui::World& world, const plat::ui::Node* above = nullptr);
  // Draws into an offscreen target at 1/shrink of the design resolution and reads it back.
  std::shared_ptr<plat::ui::ImageData> Capture(plat::ui::World& world, const plat::ui::Node* above,
                                               int shrink = 1);
  // Drops cached textures (after a scene load, to bound memory).
  void Trim();

 private:
  struct TextKey {
    int size;
    std::string line;
    bool operator<(const TextKey& o) const {
      return size != o.size ? size < o.size : line < o.line;
    }
  };
  // What a subtree inherits: its fade, its tint (a pressed or disabled button) and where it is
  // drawn (a pressed button shrinks about its centre): p' = p * scale + shift.
  struct Look {
    float alpha = 1;
    float shade[3] = {1, 1, 1};
    float scale = 1;
    plat::ui::Vec2 shift;
    plat::ui::Rect Map(const plat::ui::Rect& r) const {
      return {r.x * scale + shift.x, r.y * scale + shift.y, r.w * scale, r.h * scale};
    }
  };
  void DrawNode(plat::ui::Node& n, Look look, const plat::ui::Rect& clip);
  void ApplyButtonLook(const plat::ui::Node& n, const plat::ui::Button& b, Look& look) const;
  void DrawImage(const plat::ui::Node& n, const plat::ui::Image& img, const Look& look);
  void DrawSliced(SDL_Texture* tex, int tw, int th, const plat::ui::Image& img,
                  const plat::ui::Rect& d, float units_per_pixel);
  // The picture from `offset` on (in picture sizes), wrapped round its edges, over `d`.
  void DrawRepeated(SDL_Texture* tex, int tw, int th, plat::ui::Vec2 offset,
                    const plat::ui::Rect& d);
  void DrawText(const plat::ui::Node& n, const plat::ui::Text& t, const Look& look);
  void DrawMesh(plat::ui::Node& n, plat::ui::MeshGraphic& m, const Look& look);
  // Output pixels per design unit of the current target (the window's scale, or a capture's).
  float OutputScale() const;
  SDL_Texture* SpriteTexture(const std::string& path);
  SDL_Texture* PixelTexture(const std::shared_ptr<plat::ui::ImageData>& px);
  SDL_Texture* LineTexture(int size, const std::string& line, int* w, int* h);
  void SetClip(const plat::ui::Rect& r);

  SDL_Renderer* sdl_;
  TextEngine& text_;
  plat::ui::World* world_ = nullptr;  // while drawing
  SDL_Texture* capture_target_ = nullptr;
  int capture_shrink_ = 0;
  std::map<std::string, SDL_Texture*> sprites_;
  std::set<std::string> missing_;
  struct PixelEntry {
    std::weak_ptr<plat::ui::ImageData> data;
    uint64_t version;
    SDL_Texture* tex;
  };
  std::map<const plat::ui::ImageData*, PixelEntry> pixels_;
  struct LineEntry {
    SDL_Texture* tex;
    int w, h;
    uint64_t used;
  };
  std::map<TextKey, LineEntry> lines_;
  uint64_t frame_ = 0;
};

// The world's screen capture, served by a renderer that outlives it.
class RendererCapture final : public plat::ui::ScreenCapture {
 public:
  RendererCapture(Renderer& r, plat::ui::World& w) : r_(r), w_(w) {}
  std::shared_ptr<plat::ui::ImageData> Capture(const plat::ui::Node* above, int shrink) override {
    return r_.Capture(w_, above, shrink);
  }

 private:
  Renderer& r_;
  plat::ui::World& w_;
};

}  // namespace Lark::frontend
