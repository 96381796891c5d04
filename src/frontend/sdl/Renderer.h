// Draws the UI world with an SDL renderer: images, text, masks, canvas-group alpha and meshes.
// The window and the headless driver share it (the latter on a software renderer).
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/Forward.h"
#include "platform/ui/ScreenCapture.h"
#include "platform/ui/World.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Vertex;

namespace Lark::frontend {

class TextEngine;
class PictureDecoder;

class Renderer {
 public:
  Renderer(SDL_Renderer* sdl, TextEngine& text);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the roots beneath `above` (all of them when it is nullptr).
  void Draw(plat::ui::World& world, const plat::ui::Node* above = nullptr);
  // The window's way to draw: a copy of the screen is kept, and only the part where a drawing
  // call differs from the last time is drawn again into it; then the copy goes to the output.
  // False when nothing would look different, and then nothing is drawn. `whole` draws it all
  // (the window lost its picture).
  bool Repaint(plat::ui::World& world, bool whole = false);
  // What the last repaint spent, for the window's frame trace (LARK_FRAME_TRACE).
  struct RepaintCost {
    uint64_t survey = 0, draw = 0;  // performance-counter ticks
    int area_w = 0, area_h = 0;     // the box round what was drawn again, in design units
    int areas = 0;                  // parts drawn again
    int made = 0;                   // textures made while drawing
  };
  const RepaintCost& LastRepaint() const { return cost_; }
  // Keeps each picture also at the size it is shown at, so a renderer that scales in software
  // (the window without a graphics chip) copies it instead of filtering it afresh every frame.
  void KeepScaledCopies(bool on) { keep_scaled_ = on; }
  // Draws into an offscreen target at 1/shrink of the design resolution and reads it back.
  std::shared_ptr<plat::ui::ImageData> Capture(plat::ui::World& world, const plat::ui::Node* above,
                                               int shrink = 1);
  // Drops cached textures (after a scene load, to bound memory).
  void Trim();
  // Pictures about to be shown: read by ReadAhead and decoded on a worker, so the frame that
  // first draws one does not decode it. One not decoded in time is loaded as without this.
  void Prefetch(const std::vector<std::string>& paths);
  // Reads announced pictures' files for about `ms` (at least one file when any wait): a label's
  // few dozen files are spread over the frames that follow, not all read in the one that
  // announced them (the resource loader is the main thread's).
  void ReadAhead(double ms);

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
  // Where the output shows the design space; a change draws everything again.
  struct Output {
    int w = 0, h = 0;
    float sx = 0, sy = 0;
    int view_x = 0, view_y = 0, view_w = 0, view_h = 0;
    bool operator==(const Output&) const = default;
  };
  // One drawing call as a survey saw it: a hash of what it draws, and the box it draws in.
  struct Mark {
    uint64_t hash;
    float x0, y0, x1, y1;
  };
  // The drawing walk. While surveying (dry_) it only records marks; with `areas` it draws those
  // parts alone, over what the target holds.
  void Walk(plat::ui::World& world, const plat::ui::Node* above,
            const std::vector<plat::ui::Rect>* areas);
  // The parts of the screen to draw again for the marks that differ: a few boxes round them.
  std::vector<plat::ui::Rect> ChangedAreas(const std::vector<Mark>& changed,
                                           plat::ui::Vec2 screen) const;
  Output Survey(plat::ui::World& world);
  void DrawNode(plat::ui::Node& n, Look look, const plat::ui::Rect& clip);
  void ApplyButtonLook(const plat::ui::Node& n, const plat::ui::Button& b, Look& look) const;
  void DrawImage(const plat::ui::Node& n, const plat::ui::Image& img, const Look& look);
  void DrawSliced(SDL_Texture* tex, const uint8_t rgba[4], int tw, int th,
                  const plat::ui::Image& img, const plat::ui::Rect& d, float units_per_pixel);
  // The picture from `offset` on (in picture sizes), wrapped round its edges, over `d`.
  void DrawRepeated(SDL_Texture* tex, const uint8_t rgba[4], int tw, int th, plat::ui::Vec2 offset,
                    const plat::ui::Rect& d);
  void DrawText(const plat::ui::Node& n, const plat::ui::Text& t, const Look& look);
  void DrawMesh(plat::ui::Node& n, plat::ui::MeshGraphic& m, const Look& look);
  // Output pixels per design unit of the current target (the window's scale, or a capture's).
  float OutputScale() const;
  SDL_Texture* SpriteTexture(const std::string& path);
  SDL_Texture* PixelTexture(const std::shared_ptr<plat::ui::ImageData>& px);
  SDL_Texture* LineTexture(int size, const std::string& line, int* w, int* h);
  void SetClip(const plat::ui::Rect& r);
  // Every drawing call goes through these three; while surveying they only record a mark.
  void Fill(const uint8_t rgba[4], const SDL_FRect& d);
  void Copy(SDL_Texture* tex, const uint8_t rgba[4], const SDL_Rect* src, const SDL_FRect& d);
  void Geometry(SDL_Texture* tex, const std::vector<SDL_Vertex>& verts,
                const std::vector<int>& indices);
  void Mix(const void* data, size_t size);
  template <typename T>
  void Mix(const T& v) {
    Mix(&v, sizeof v);
  }
  void MixTexture(SDL_Texture* tex);
  // `tex`'s part `src` already scaled to `d` in output pixels, and where to put it so it lands
  // on them; nullptr when it is drawn at its own size or cannot be kept.
  SDL_Texture* Scaled(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& d, SDL_FRect& at);
  void BeginMark();
  void EndMark(float x0, float y0, float x1, float y1);
  // Cached textures are made and destroyed through these, so each keeps a serial of its own.
  SDL_Texture* Adopt(SDL_Texture* tex);
  void Destroy(SDL_Texture* tex);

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
  static constexpr uint64_t kHashSeed = 0xcbf29ce484222325ull;
  bool dry_ = false;  // surveying
  uint64_t hash_ = kHashSeed;
  std::vector<Mark> marks_, shown_;  // this survey's, and those of the picture kept
  Output shown_output_;
  SDL_Texture* kept_ = nullptr;
  int kept_w_ = 0, kept_h_ = 0;
  struct ClipBox {
    int x = 0, y = 0, w = 0, h = 0;
  } clip_;
  std::unordered_map<SDL_Texture*, uint64_t> serials_;
  struct ScaledKey {
    uint64_t serial;
    int x, y, w, h;  // the part of the picture
    int out_w, out_h;
    auto operator<=>(const ScaledKey&) const = default;
  };
  struct ScaledEntry {
    SDL_Texture* tex;
    uint64_t used;
    int64_t pixels;
  };
  std::map<ScaledKey, ScaledEntry> scaled_;
  bool keep_scaled_ = false;
  int64_t scaled_pixels_ = 0;
  uint64_t next_serial_ = 1;
  std::unique_ptr<PictureDecoder> decoder_;
  std::deque<std::string> to_read_;
  RepaintCost cost_;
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
