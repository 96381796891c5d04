// The renderer's surveys and the window's repaints: every drawing call leaves a mark (a hash of
// what it draws and the box it draws in), so a frame can be drawn only where it differs.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "frontend/sdl/Renderer.h"

namespace Lark::frontend {

using namespace plat::ui;

SDL_Texture* Renderer::Adopt(SDL_Texture* tex) {
  if (tex) serials_[tex] = next_serial_++;
  ++cost_.made;
  return tex;
}

void Renderer::Destroy(SDL_Texture* tex) {
  serials_.erase(tex);
  SDL_DestroyTexture(tex);
}

void Renderer::Mix(const void* data, size_t size) {
  // FNV-1a: a changed byte anywhere changes the whole number.
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
}

void Renderer::MixTexture(SDL_Texture* tex) {
  // A texture's pointer can come back for a new picture once the old one is destroyed; its
  // serial never does.
  auto it = tex ? serials_.find(tex) : serials_.end();
  Mix(it == serials_.end() ? uint64_t{0} : it->second);
}

void Renderer::BeginMark() {
  hash_ = kHashSeed;
  Mix(clip_);
}

void Renderer::EndMark(float x0, float y0, float x1, float y1) {
  // Nothing of a call lands outside its clip.
  x0 = std::max(x0, static_cast<float>(clip_.x));
  y0 = std::max(y0, static_cast<float>(clip_.y));
  x1 = std::min(x1, static_cast<float>(clip_.x + clip_.w));
  y1 = std::min(y1, static_cast<float>(clip_.y + clip_.h));
  marks_.push_back({hash_, x0, y0, x1, y1});
}

void Renderer::Fill(const uint8_t rgba[4], const SDL_FRect& d) {
  if (dry_) {
    BeginMark();
    Mix(uint8_t{1});
    Mix(rgba, 4);
    Mix(d);
    EndMark(d.x, d.y, d.x + d.w, d.y + d.h);
    return;
  }
  SDL_SetRenderDrawColor(sdl_, rgba[0], rgba[1], rgba[2], rgba[3]);
  SDL_RenderFillRectF(sdl_, &d);
}

void Renderer::Copy(SDL_Texture* tex, const uint8_t rgba[4], const SDL_Rect* src,
                    const SDL_FRect& d) {
  if (dry_) {
    BeginMark();
    Mix(uint8_t{2});
    MixTexture(tex);
    Mix(rgba, 4);
    const SDL_Rect whole{-1, -1, -1, -1};
    Mix(src ? *src : whole);
    Mix(d);
    EndMark(d.x, d.y, d.x + d.w, d.y + d.h);
    return;
  }
  SDL_FRect at = d;
  if (SDL_Texture* scaled = keep_scaled_ ? Scaled(tex, src, d, at) : nullptr) {
    tex = scaled;
    src = nullptr;
  }
  SDL_SetTextureColorMod(tex, rgba[0], rgba[1], rgba[2]);
  SDL_SetTextureAlphaMod(tex, rgba[3]);
  SDL_RenderCopyF(sdl_, tex, src, &at);
}

SDL_Texture* Renderer::Scaled(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& d,
                              SDL_FRect& at) {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(sdl_, &sx, &sy);
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  const SDL_Rect part = src ? *src : SDL_Rect{0, 0, tw, th};
  const int x = static_cast<int>(std::lround(d.x * sx)),
            y = static_cast<int>(std::lround(d.y * sy));
  const int w = static_cast<int>(std::lround(d.w * sx)),
            h = static_cast<int>(std::lround(d.h * sy));
  auto serial = serials_.find(tex);
  if (serial == serials_.end() || w <= 0 || h <= 0 || (w == part.w && h == part.h) ||
      static_cast<int64_t>(w) * h > 4'000'000) {
    return nullptr;
  }
  // A quarter pixel in, as the renderer cuts positions to whole pixels.
  at = {(static_cast<float>(x) + 0.25f) / sx, (static_cast<float>(y) + 0.25f) / sy,
        (static_cast<float>(w) + 0.25f) / sx, (static_cast<float>(h) + 0.25f) / sy};
  const ScaledKey key{serial->second, part.x, part.y, part.w, part.h, w, h};
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    it->second.used = frame_;
    return it->second.tex;
  }
  SDL_Texture* out =
      SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!out) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(sdl_);
  if (SDL_SetRenderTarget(sdl_, out) != 0) {
    SDL_DestroyTexture(out);
    return nullptr;
  }
  // The picture's own pixels, alpha and all, filtered once.
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
  SDL_RenderClear(sdl_);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_RenderCopy(sdl_, tex, &part, nullptr);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Back on a texture the renderer's scale and clip start afresh; the window's come back alone.
  SDL_SetRenderTarget(sdl_, target);
  if (target) SDL_RenderSetScale(sdl_, sx, sy);
  const SDL_Rect clip{clip_.x, clip_.y, clip_.w, clip_.h};
  SDL_RenderSetClipRect(sdl_, &clip);
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  scaled_[key] = {out, frame_, static_cast<int64_t>(w) * h};
  scaled_pixels_ += static_cast<int64_t>(w) * h;
  return out;
}

void Renderer::Geometry(SDL_Texture* tex, const std::vector<SDL_Vertex>& verts,
                        const std::vector<int>& indices) {
  if (dry_) {
    BeginMark();
    Mix(uint8_t{3});
    MixTexture(tex);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // Members one by one: the vertex struct may have padding.
    for (const SDL_Vertex& v : verts) {
      Mix(v.position);
      Mix(v.color);
      Mix(v.tex_coord);
      x0 = std::min(x0, v.position.x);
      y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x);
      y1 = std::max(y1, v.position.y);
    }
    Mix(verts.size());
    if (!indices.empty()) Mix(indices.data(), indices.size() * sizeof(int));
    EndMark(x0, y0, x1, y1);
    return;
  }
  SDL_RenderGeometry(sdl_, tex, verts.data(), static_cast<int>(verts.size()),
                     indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

Renderer::Output Renderer::Survey(World& world) {
  Output out;
  SDL_GetRendererOutputSize(sdl_, &out.w, &out.h);
  SDL_RenderGetScale(sdl_, &out.sx, &out.sy);
  SDL_Rect view{};
  SDL_RenderGetViewport(sdl_, &view);
  out.view_x = view.x;
  out.view_y = view.y;
  out.view_w = view.w;
  out.view_h = view.h;
  marks_.clear();
  dry_ = true;
  Walk(world, nullptr, nullptr);
  dry_ = false;
  return out;
}

std::vector<Rect> Renderer::ChangedAreas(const std::vector<Mark>& changed, Vec2 screen) const {
  // Whole design units and a unit to spare, so a part drawn at a fraction is covered.
  struct Box {
    float l, t, r, b;
    float Size() const { return (r - l) * (b - t); }
    Box With(const Box& o) const {
      return {std::min(l, o.l), std::min(t, o.t), std::max(r, o.r), std::max(b, o.b)};
    }
    bool Meets(const Box& o) const { return l <= o.r && o.l <= r && t <= o.b && o.t <= b; }
  };
  std::vector<Box> boxes;
  for (const Mark& m : changed) {
    if (m.x1 <= m.x0 || m.y1 <= m.y0) continue;  // leaves nothing on screen
    Box b{std::max(0.f, std::floor(m.x0) - 2), std::max(0.f, std::floor(m.y0) - 2),
          std::min(screen.x, std::ceil(m.x1) + 2), std::min(screen.y, std::ceil(m.y1) + 2)};
    if (b.r <= b.l || b.b <= b.t) continue;
    // Into a box it meets, which may then meet others.
    for (;;) {
      auto it = std::find_if(boxes.begin(), boxes.end(), [&](const Box& o) { return o.Meets(b); });
      if (it == boxes.end()) break;
      b = b.With(*it);
      boxes.erase(it);
    }
    boxes.push_back(b);
  }
  // A few parts at most: each is a walk of the whole world. Those that grow least join first.
  constexpr size_t kParts = 4;
  while (boxes.size() > kParts) {
    size_t bi = 0, bj = 1;
    float best = 1e30f;
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const float grow = boxes[i].With(boxes[j]).Size() - boxes[i].Size() - boxes[j].Size();
        if (grow < best) best = grow, bi = i, bj = j;
      }
    }
    boxes[bi] = boxes[bi].With(boxes[bj]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  std::vector<Rect> out;
  for (const Box& b : boxes) out.push_back({b.l, b.t, b.r - b.l, b.b - b.t});
  return out;
}

bool Renderer::Repaint(World& world, bool whole) {
  const uint64_t start = SDL_GetPerformanceCounter();
  cost_ = {};
  const Output out = Survey(world);
  cost_.survey = SDL_GetPerformanceCounter() - start;
  const Vec2 screen = world.ScreenSize();
  bool all = whole || !(out == shown_output_);
  std::vector<Rect> areas;
  if (!all) {
    // What differs lies between the calls both pictures begin with and those they end with: a
    // line of text that comes or goes changes the middle of the list and not its ends.
    const size_t n_old = shown_.size(), n_new = marks_.size();
    size_t head = 0;
    while (head < n_old && head < n_new && shown_[head].hash == marks_[head].hash) ++head;
    size_t tail = 0;
    while (tail < n_old - head && tail < n_new - head &&
           shown_[n_old - 1 - tail].hash == marks_[n_new - 1 - tail].hash) {
      ++tail;
    }
    if (head == n_old && head == n_new) return false;
    // Where it is drawn now, and where it was. As many calls as before: only those that differ
    // in their place (a pixel no such call touches sees the same calls, in the same order).
    std::vector<Mark> changed;
    const bool aligned = n_old == n_new;
    for (size_t i = head; i < n_new - tail; ++i) {
      if (!aligned || marks_[i].hash != shown_[i].hash) changed.push_back(marks_[i]);
    }
    for (size_t i = head; i < n_old - tail; ++i) {
      if (!aligned || marks_[i].hash != shown_[i].hash) changed.push_back(shown_[i]);
    }
    areas = ChangedAreas(changed, screen);
    if (areas.empty()) {
      // Only calls that leave nothing on screen changed.
      shown_.swap(marks_);
      return false;
    }
  }
  // A kept copy of the screen, drawn only where something changed, then shown whole.
  const int tw = static_cast<int>(std::lround(out.view_w * out.sx)),
            th = static_cast<int>(std::lround(out.view_h * out.sy));
  if (kept_ && (kept_w_ != tw || kept_h_ != th)) {
    SDL_DestroyTexture(kept_);
    kept_ = nullptr;
  }
  if (!kept_ && tw > 0 && th > 0 && SDL_RenderTargetSupported(sdl_)) {
    kept_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (kept_) {
      SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
      kept_w_ = tw;
      kept_h_ = th;
      all = true;
    }
  }
  shown_.swap(marks_);
  shown_output_ = out;
  if (!kept_ || SDL_SetRenderTarget(sdl_, kept_) != 0) {
    Draw(world);
    return true;
  }
  SDL_RenderSetScale(sdl_, out.sx, out.sy);
  if (all) areas = {Rect{0, 0, screen.x, screen.y}};
  const uint64_t drawing = SDL_GetPerformanceCounter();
  Walk(world, nullptr, &areas);
  float l = screen.x, t = screen.y, r = 0, b = 0;
  for (const Rect& a : areas) {
    l = std::min(l, a.x), t = std::min(t, a.y);
    r = std::max(r, a.x + a.w), b = std::max(b, a.y + a.h);
  }
  cost_.area_w = static_cast<int>(r - l);
  cost_.area_h = static_cast<int>(b - t);
  cost_.areas = static_cast<int>(areas.size());
  SDL_SetRenderTarget(sdl_, nullptr);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
  SDL_FRect dst{0, 0, static_cast<float>(out.view_w), static_cast<float>(out.view_h)};
  SDL_RenderCopyF(sdl_, kept_, nullptr, &dst);
  cost_.draw = SDL_GetPerformanceCounter() - drawing;
  return true;
}

}  // namespace Lark::frontend
