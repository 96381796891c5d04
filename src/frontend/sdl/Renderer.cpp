/*
 * Walks the UI tree and turns its images, text and meshes into SDL drawing calls, from textures it
 * makes on first use and caches. Draw, Capture and the window's repaints all enter through Walk,
 * which lays the world out, draws the roots in order and then evicts stale textures. DrawNode
 * carries the inherited Look and the clip down the tree and hands each component to its own
 * drawing method. Those methods end in Fill, Copy or Geometry, which record a mark instead of
 * drawing while dry_ is set. Prefetch and ReadAhead feed a decoder, from which SpriteTexture takes
 * pictures that are ready.
 */
#include "frontend/sdl/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "frontend/sdl/PictureDecoder.h"
#include "frontend/sdl/TextEngine.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "platform/ui/Mesh.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextFit.h"

namespace Lark::frontend {

using namespace plat::ui;

namespace {
// A soft limit: past it Walk drops only the lines that recent walks did not use, so a screen
// showing more than this keeps them all.
constexpr size_t kMaxLineTextures = 2000;
// Walks (two a shown frame) a scaled copy of a picture outlives its last use.
constexpr uint64_t kScaledFrames = 240;
// At most this many pixels of scaled copies (32 MB).
constexpr int64_t kScaledPixels = 8'000'000;

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255. The
// clamp comes first, as a value past 1 would not fit the byte.
Uint8 Byte(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

SDL_FRect ToSdl(const Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// Skips `count` code points across `lines`; returns how many lines and the cut of the last.
std::string TakeCodePoints(const std::string& s, int& budget) {
  // A negative budget means no limit. It stays negative, so the lines that follow come back whole
  // too.
  if (budget < 0) return s;
  size_t i = 0;
  // The budget is shared by the lines of one text: with 5 left, "abc" takes 3, and "defg" is then
  // cut to "de" with 0 left. Counting code points keeps a cut from falling inside a UTF-8
  // sequence.
  while (i < s.size() && budget > 0) {
    NextCodePoint(s, i);
    --budget;
  }
  return s.substr(0, i);
}
}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, TextEngine& text) : sdl_(sdl), text_(text) {}

// The textures belong to the SDL renderer, so this must run before that renderer is destroyed. The
// serials need no upkeep here, hence the plain SDL calls.
Renderer::~Renderer() {
  if (kept_) SDL_DestroyTexture(kept_);
  for (auto& [k, e] : scaled_) SDL_DestroyTexture(e.tex);
  if (capture_target_) SDL_DestroyTexture(capture_target_);
  for (auto& [k, t] : sprites_) SDL_DestroyTexture(t);
  for (auto& [k, e] : pixels_) SDL_DestroyTexture(e.tex);
  for (auto& [k, e] : lines_) SDL_DestroyTexture(e.tex);
}

// Sprites and lines go through Destroy so that their serials go with them; scaled copies never had
// one. Pixel textures stay, since Walk drops them once their images are gone. A texture made again
// gets a new serial, so the next repaint sees its calls as changed and draws them afresh.
void Renderer::Trim() {
  for (auto& [k, e] : scaled_) SDL_DestroyTexture(e.tex);
  scaled_.clear();
  scaled_pixels_ = 0;
  for (auto& [k, t] : sprites_) Destroy(t);
  sprites_.clear();
  for (auto& [k, e] : lines_) Destroy(e.tex);
  lines_.clear();
}

// A survey takes this same path, so it also loads pictures and renders lines: the marks need their
// textures' serials. Only the calls that touch the target are held back.
void Renderer::Walk(World& world, const Node* above, const std::vector<Rect>* areas) {
  // Counts walks, not shown frames; the ages of lines and scaled copies are measured in it.
  ++frame_;
  world_ = &world;
  world.Layout();
  const Rect screen{0, 0, world.ScreenSize().x, world.ScreenSize().y};
  if (!areas && !dry_) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  }
  const std::vector<Rect> whole{screen};
  // The whole tree is walked once per area, with the area as the outermost clip.
  for (const Rect& area : areas ? *areas : whole) {
    if (areas) {
      // Only this part is drawn again; the rest of the target keeps what it shows.
      SetClip(area);
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
      SDL_FRect all = ToSdl(area);
      SDL_RenderFillRectF(sdl_, &all);
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    }
    for (Node* root : world.RootsInOrder()) {
      // Roots from `above` on are left out, itself included.
      if (root == above) break;
      DrawNode(*root, Look{}, area);
    }
  }
  if (!dry_) SDL_RenderSetClipRect(sdl_, nullptr);
  // ApplyButtonLook tests this pointer, which is valid only during a walk.
  world_ = nullptr;

  // Pixel textures whose images are gone.
  for (auto it = pixels_.begin(); it != pixels_.end();) {
    // The map is keyed by address, and a new image may get the address of a dead one. The weak
    // pointer tells them apart.
    if (it->second.data.expired()) {
      Destroy(it->second.tex);
      it = pixels_.erase(it);
    } else {
      ++it;
    }
  }
  // Scaled copies of pictures gone or no longer shown at that size, and the oldest while they
  // hold too much (a zoom makes one a frame).
  std::vector<std::pair<uint64_t, ScaledKey>> by_age;
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    // A copy last used in walk 100 survives walk 340 (100 + 240 is not below 340) and goes in walk
    // 341.
    if (it->second.used + kScaledFrames < frame_) {
      scaled_pixels_ -= it->second.pixels;
      SDL_DestroyTexture(it->second.tex);
      it = scaled_.erase(it);
    } else {
      // Only candidates are gathered here. The total may still fall as later entries expire, so
      // the loop below checks it again before each removal.
      if (scaled_pixels_ > kScaledPixels) by_age.emplace_back(it->second.used, it->first);
      ++it;
    }
  }
  // Pairs sort by last use first, so the longest unused copies go until the total fits.
  std::sort(by_age.begin(), by_age.end());
  for (const auto& [used, key] : by_age) {
    if (scaled_pixels_ <= kScaledPixels) break;
    auto it = scaled_.find(key);
    scaled_pixels_ -= it->second.pixels;
    SDL_DestroyTexture(it->second.tex);
    scaled_.erase(it);
  }
  if (lines_.size() > kMaxLineTextures) {
    for (auto it = lines_.begin(); it != lines_.end();) {
      // A line used in walk 10 stays through walk 12 and goes in walk 13. One walk that leaves out
      // some roots, as a capture can, does not cost their lines the textures at once.
      if (it->second.used + 2 < frame_) {
        Destroy(it->second.tex);
        it = lines_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void Renderer::Draw(World& world, const Node* above) {
  Walk(world, above, nullptr);
}

// Returns nullptr when there is no target support, the size comes out as zero, or any SDL step
// fails. The target is kept for the next capture and made again only when the shrink or the size
// changes: 1920x1080 with a shrink of 4 needs 480x270.
std::shared_ptr<ImageData> Renderer::Capture(World& world, const Node* above, int shrink) {
  shrink = std::clamp(shrink, 1, 16);
  const int w = static_cast<int>(world.ScreenSize().x) / shrink,
            h = static_cast<int>(world.ScreenSize().y) / shrink;
  if (!SDL_RenderTargetSupported(sdl_) || w <= 0 || h <= 0) return nullptr;
  int tw = 0, th = 0;
  if (capture_target_) SDL_QueryTexture(capture_target_, nullptr, nullptr, &tw, &th);
  if (capture_target_ && (capture_shrink_ != shrink || tw != w || th != h)) {
    SDL_DestroyTexture(capture_target_);
    capture_target_ = nullptr;
  }
  if (!capture_target_) {
    capture_target_ =
        SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!capture_target_) {
      plat::log::Warn(std::string("no offscreen target for captures: ") + SDL_GetError());
      return nullptr;
    }
    capture_shrink_ = shrink;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  if (SDL_SetRenderTarget(sdl_, capture_target_) != 0) return nullptr;
  const float scale = 1.f / static_cast<float>(shrink);
  // Set after the target, because SDL starts a texture target at scale 1. The walk can then go on
  // drawing in design units.
  SDL_RenderSetScale(sdl_, scale, scale);
  Draw(world, above);
  auto out = std::make_shared<ImageData>();
  out->width = w;
  out->height = h;
  out->rgba.resize(static_cast<size_t>(w) * h * 4);
  // The pixels must be read while the capture target is still set; afterwards the call would read
  // the previous one.
  bool ok =
      SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ABGR8888, out->rgba.data(), w * 4) == 0;
  // Leaving the target restores the window's own scale.
  SDL_SetRenderTarget(sdl_, previous);
  if (!ok) return nullptr;
  out->version = 1;
  return out;
}

void Renderer::SetClip(const Rect& r) {
  SDL_Rect c{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
             static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))};
  // Kept during a survey too: BeginMark hashes this box and EndMark cuts the mark to it. Scaled
  // also puts the clip back from it after switching targets.
  clip_ = {c.x, c.y, c.w, c.h};
  if (!dry_) SDL_RenderSetClipRect(sdl_, &c);
}

float Renderer::OutputScale() const {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(sdl_, &sx, &sy);
  // Callers divide by this, so it is never zero or negative.
  return sy > 0 ? sy : 1;
}

// Changes the caller's Look before the node's components are drawn, so the tint and the shrink
// reach the button's whole subtree. A disabled button returns early and never takes the pressed
// look as well.
void Renderer::ApplyButtonLook(const Node& n, const Button& b, Look& look) const {
  if (b.look == Button::Look::Off) return;
  Rect r = n.WorldRect();
  if (b.look == Button::Look::Auto && world_) {
    const Vec2 screen = world_->ScreenSize();
    // With the Auto look, a button over more than a quarter of the screen shows no state: on
    // 1920x1080 that is an area above 518400.
    if (r.w * r.h > screen.x * screen.y / 4) return;  // a tap area
  }
  // Only the button's own state greys it: a popup that ignores taps while it opens does not.
  if (!b.interactable || !b.Enabled()) {
    for (float& c : look.shade) c *= 0.8f;
    look.alpha *= 0.45f;
    return;
  }
  if (!b.Pressed() || !world_ || !world_->PointerHeld()) return;
  for (float& c : look.shade) c *= b.pressed_shade;
  const Vec2 c = look.Map(r).Center();
  const float s = b.pressed_scale;
  look.scale *= s;
  // Keeps the centre in place under p' = p * scale + shift. With no shift, a centre at 100 and a
  // pressed scale of 0.9, the shift becomes (0 - 100) * 0.9 + 100 = 10, and 100 * 0.9 + 10 is 100
  // again.
  look.shift = {(look.shift.x - c.x) * s + c.x, (look.shift.y - c.y) * s + c.y};
}

// Draws the node's own components first and its children over them. `look` is a copy, so what a
// node adds reaches its subtree but not its siblings. An inactive or fully faded node ends its
// whole subtree here.
void Renderer::DrawNode(Node& n, Look look, const Rect& clip) {
  if (!n.ActiveSelf()) return;
  if (auto* g = n.Get<CanvasGroup>()) look.alpha *= g->alpha;
  if (look.alpha <= 0.002f) return;
  if (auto* b = n.Get<Button>()) ApplyButtonLook(n, *b, look);
  // Set again for each node, since a masked sibling drawn before may have left a narrower clip.
  SetClip(clip);
  for (const auto& c : n.Components()) {
    if (!c->Enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c.get())) {
      DrawImage(n, *img, look);
    } else if (auto* t = dynamic_cast<Text*>(c.get())) {
      DrawText(n, *t, look);
    } else if (auto* m = dynamic_cast<MeshGraphic*>(c.get())) {
      DrawMesh(n, *m, look);
    }
  }
  Rect inner = clip;
  if (n.Get<Mask>()) {
    // `clip` is already in screen space, so only the mask's box is mapped; the mask of a pressed
    // button shrinks with it. Masks affect children only, and nested ones intersect.
    inner = clip.Intersect(look.Map(n.WorldRect()));
    if (inner.w <= 0 || inner.h <= 0) return;
  }
  for (const auto& child : n.Children()) DrawNode(*child, look, inner);
}

// Looks in the cache, then among the known failures, then takes the decoder's surface, and only
// then loads and decodes on the spot. A failure is remembered, so it costs one attempt and one
// warning.
SDL_Texture* Renderer::SpriteTexture(const std::string& path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  if (missing_.count(path)) return nullptr;
  SurfacePtr ready = decoder_ ? decoder_->Take(path) : nullptr;
  auto bytes = ready ? std::nullopt : plat::res::Load(path, plat::res::AssetType::Image);
  SDL_Texture* tex = nullptr;
  if (ready) {
    tex = Adopt(SDL_CreateTextureFromSurface(sdl_, ready.get()));
  } else if (bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 makes SDL_image close the stream. `bytes` must outlive this call, as the stream reads
    // straight from it.
    if (SDL_Surface* s = IMG_Load_RW(rw, 1)) {
      tex = Adopt(SDL_CreateTextureFromSurface(sdl_, s));
      SDL_FreeSurface(s);
    }
  }
  if (!tex) {
    plat::log::Warn("image '" + path + "' could not be loaded");
    missing_.insert(path);
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Pictures are drawn at the window's size, rarely their own: filtered, never stair-stepped.
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  sprites_[path] = tex;
  return tex;
}

void Renderer::Prefetch(const std::vector<std::string>& paths) {
  for (const auto& path : paths) {
    if (path.empty() || sprites_.count(path) || missing_.count(path)) continue;
    // Keeps a path announced twice from waiting twice.
    if (std::find(to_read_.begin(), to_read_.end(), path) == to_read_.end())
      to_read_.push_back(path);
  }
}

// Takes paths in the order announced. The clock is read after each path, so the first is handled
// even when `ms` is 0, and one slow file can overrun the limit.
void Renderer::ReadAhead(double ms) {
  if (to_read_.empty()) return;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  do {
    const std::string path = std::move(to_read_.front());
    to_read_.pop_front();
    // Drawn already (it came before its turn), or known to be missing.
    if (sprites_.count(path) || missing_.count(path)) continue;
    if (!decoder_) decoder_ = std::make_unique<PictureDecoder>();
    if (decoder_->Has(path)) continue;
    // A name that is no picture is not found and costs nothing.
    if (auto bytes = plat::res::Load(path, plat::res::AssetType::Image))
      decoder_->Queue(path, std::move(*bytes));
  } while (!to_read_.empty() &&
           static_cast<double>(SDL_GetPerformanceCounter() - start) / freq * 1000 < ms);
}

// A cached texture is good only while its image lives and its version is unchanged, so whoever
// edits the pixels must change the version to have them shown. An image whose buffer is smaller
// than width * height * 4 is refused before SDL reads it.
SDL_Texture* Renderer::PixelTexture(const std::shared_ptr<ImageData>& px) {
  if (!px || px->width <= 0 || px->height <= 0 ||
      px->rgba.size() < static_cast<size_t>(px->width) * px->height * 4) {
    return nullptr;
  }
  auto it = pixels_.find(px.get());
  if (it != pixels_.end() && !it->second.data.expired() && it->second.version == px->version) {
    return it->second.tex;
  }
  if (it != pixels_.end()) {
    Destroy(it->second.tex);
    pixels_.erase(it);
  }
  SDL_Texture* tex = Adopt(SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888,
                                             SDL_TEXTUREACCESS_STATIC, px->width, px->height));
  if (!tex) return nullptr;
  SDL_UpdateTexture(tex, nullptr, px->rgba.data(), px->width * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Run-time pictures (captures, their blurred copies) are often drawn larger than they are.
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  // Holds the image weakly, so the cache does not keep it alive.
  pixels_[px.get()] = {px, px->version, tex};
  return tex;
}

void Renderer::DrawImage(const Node& n, const Image& img, const Look& look) {
  Rect r = look.Map(n.WorldRect());
  if (r.w <= 0 || r.h <= 0) return;
  // Run-time pixels win over a named sprite. With neither, the image is a plain box of its colour.
  SDL_Texture* tex = img.pixels ? PixelTexture(img.pixels)
                                : (img.sprite.empty() ? nullptr : SpriteTexture(img.sprite));
  const float a = img.color.a * look.alpha;
  const Uint8 cr = Byte(img.color.r * look.shade[0]), cg = Byte(img.color.g * look.shade[1]),
              cb = Byte(img.color.b * look.shade[2]);
  float fill = std::clamp(img.fill_amount, 0.f, 1.f);
  const uint8_t rgba[4] = {cr, cg, cb, Byte(a)};
  if (!tex) {
    if (!img.sprite.empty() && !img.pixels) return;  // missing picture: leave the space empty
    Rect d = r;
    if (img.fill == Image::Fill::Horizontal) d.w *= fill;
    if (img.fill == Image::Fill::Vertical) d.h *= fill;
    Fill(rgba, ToSdl(d));
    return;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // Repeating comes first: such an image ignores its slices, fill and aspect setting.
  if (img.repeat && tw > 0 && th > 0) {
    DrawRepeated(tex, rgba, tw, th, img.uv_offset, r);
    return;
  }
  if (img.Sliced()) {
    // A sliced image is filled by narrowing its box, so the borders stay complete at both ends
    // instead of being cut off.
    Rect d = r;
    if (img.fill == Image::Fill::Horizontal) d.w *= fill;
    if (img.fill == Image::Fill::Vertical) d.h *= fill;
    DrawSliced(tex, rgba, tw, th, img, d, n.Placed().scale.y * look.scale);
    return;
  }
  SDL_Rect src{0, 0, tw, th};
  Rect d = r;
  if (img.preserve_aspect && tw > 0 && th > 0) {
    // Fits inside the box and centres: a 50x50 picture in 200x100 gets min(4, 2) = 2, so it is
    // drawn 100x100 with 50 free on each side.
    float s = std::min(r.w / tw, r.h / th);
    d = {r.x + (r.w - tw * s) / 2, r.y + (r.h - th * s) / 2, tw * s, th * s};
  }
  // Source and target shrink together, so a partial fill uncovers the picture rather than
  // squeezing it: half of 64 pixels is 32, drawn over half the width. A fill too small for one
  // source pixel draws nothing.
  if (img.fill == Image::Fill::Horizontal) {
    src.w = static_cast<int>(tw * fill);
    d.w *= fill;
  } else if (img.fill == Image::Fill::Vertical) {
    src.h = static_cast<int>(th * fill);
    d.h *= fill;
  }
  if (src.w <= 0 || src.h <= 0) return;
  Copy(tex, rgba, &src, ToSdl(d));
}

void Renderer::DrawSliced(SDL_Texture* tex, const uint8_t rgba[4], int tw, int th, const Image& img,
                          const Rect& d, float units_per_pixel) {
  if (d.w <= 0 || d.h <= 0) return;
  // Picture pixels of the borders, and their size on screen (shrunk to fit a small box).
  float l = std::min(img.slice[0], tw / 2.f), t = std::min(img.slice[1], th / 2.f);
  float rr = std::min(img.slice[2], tw / 2.f), b = std::min(img.slice[3], th / 2.f);
  // With borders of 20 and 20 at one unit a pixel, a box 30 wide gives 30 / 40 = 0.75, so each
  // border takes 15 and the middle vanishes. One factor serves both axes, which keeps the corners
  // in proportion.
  float fit = std::min({1.f, (l + rr) > 0 ? d.w / ((l + rr) * units_per_pixel) : 1.f,
                        (t + b) > 0 ? d.h / ((t + b) * units_per_pixel) : 1.f});
  const float k = units_per_pixel * fit;
  const float sx[4] = {0, l, tw - rr, static_cast<float>(tw)};
  const float sy[4] = {0, t, th - b, static_cast<float>(th)};
  // The nine pieces meet on whole output pixels: a renderer that rounds each piece's corner and
  // size apart would leave a seam between them.
  const float out = OutputScale();
  // At an output scale of 1.5, 10.2 is 15.3 pixels, rounds to 15 and comes back as 10.
  // Neighbouring pieces share the same snapped edge.
  auto snap = [out](float v) { return std::round(v * out) / out; };
  const float dx[4] = {snap(d.x), snap(d.x + l * k), snap(d.x + d.w - rr * k), snap(d.x + d.w)};
  const float dy[4] = {snap(d.y), snap(d.y + t * k), snap(d.y + d.h - b * k), snap(d.y + d.h)};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      SDL_Rect src{static_cast<int>(sx[col]), static_cast<int>(sy[row]),
                   static_cast<int>(sx[col + 1] - sx[col]),
                   static_cast<int>(sy[row + 1] - sy[row])};
      SDL_FRect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      // Missing borders and a squeezed-out middle give empty pieces.
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      Copy(tex, rgba, &src, dst);
    }
  }
}

// Covers `d` with exactly one picture's worth, cut into up to four pieces.
void Renderer::DrawRepeated(SDL_Texture* tex, const uint8_t rgba[4], int tw, int th, Vec2 offset,
                            const Rect& d) {
  // Where the picture starts, in whole pixels: the part from there to its edge comes first,
  // then its beginning again.
  auto start = [](float o, int size) {
    // Only the fraction counts, so offsets may grow without end or be negative: for 100 pixels,
    // 0.25 starts at 25 and -0.25 at 75. A fraction such as 0.999 rounds up to 100, which wraps to
    // 0.
    int px = static_cast<int>(std::lround((o - std::floor(o)) * static_cast<float>(size)));
    return px >= size ? 0 : std::max(px, 0);
  };
  const int sx = start(offset.x, tw), sy = start(offset.y, th);
  // Pairs of start and length. With a start of 25 in 100, pixels 25 to 99 fill the first three
  // quarters of the box and 0 to 24 the rest. A start of 0 leaves the second pair empty, and it is
  // skipped.
  const int src_x[2][2] = {{sx, tw - sx}, {0, sx}};
  const int src_y[2][2] = {{sy, th - sy}, {0, sy}};
  const float first_w = d.w * static_cast<float>(tw - sx) / static_cast<float>(tw);
  const float first_h = d.h * static_cast<float>(th - sy) / static_cast<float>(th);
  const float dst_x[2][2] = {{d.x, first_w}, {d.x + first_w, d.w - first_w}};
  const float dst_y[2][2] = {{d.y, first_h}, {d.y + first_h, d.h - first_h}};
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      SDL_Rect src{src_x[col][0], src_y[row][0], src_x[col][1], src_y[row][1]};
      SDL_FRect dst{dst_x[col][0], dst_y[row][0], dst_x[col][1], dst_y[row][1]};
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      Copy(tex, rgba, &src, dst);
    }
  }
}

// The key is size and text without colour: lines are rendered white and tinted when drawn, so one
// texture serves every colour and fade. On failure nothing is cached, and a later call tries
// again.
SDL_Texture* Renderer::LineTexture(int size, const std::string& line, int* w, int* h) {
  TextKey key{size, line};
  if (auto it = lines_.find(key); it != lines_.end()) {
    // Spares the line from the eviction at the end of Walk.
    it->second.used = frame_;
    *w = it->second.w;
    *h = it->second.h;
    return it->second.tex;
  }
  TTF_Font* font = text_.Font(size);
  if (!font) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Texture* tex = Adopt(SDL_CreateTextureFromSurface(sdl_, s));
  *w = s->w;
  *h = s->h;
  SDL_FreeSurface(s);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  lines_[key] = {tex, *w, *h, frame_};
  return tex;
}

void Renderer::DrawText(const Node& n, const Text& t, const Look& look) {
  if (t.text.empty() || t.visible_chars == 0) return;
  const float node_scale = n.Placed().scale.y;
  if (node_scale <= 0) return;
  // Lines break in design units, as the layout measured them.
  const Rect box = n.WorldRect();
  // The look's scale is left out, so a label in a pressed button shrinks without breaking its
  // lines anew.
  FittedText fitted = FitText(text_, t, box.w / node_scale, box.h / node_scale);
  const Rect r = look.Map(box);
  const float size = fitted.font_size * node_scale * look.scale;  // design units on screen
  // Glyphs are rendered at the size they take in the output, so they are never scaled.
  const float out = OutputScale();
  // A 30-unit font at an output scale of 1.5 is rendered at 45. Texture sizes are divided by `out`
  // below to return to design units.
  const int raster = static_cast<int>(std::lround(size * out));
  if (raster < 2) return;
  float line_h = size * t.line_spacing;
  // Counts all lines, also those not revealed yet, so the block keeps its height while text
  // appears.
  float total = line_h * static_cast<float>(fitted.lines.size());
  // Alignments run row by row, three to a row: 5 is column 2, row 1, the right edge at middle
  // height.
  int col = static_cast<int>(t.align) % 3, row = static_cast<int>(t.align) / 3;
  float y = row == 0 ? r.y : row == 1 ? r.y + (r.h - total) / 2 : r.y + r.h - total;
  int budget = t.visible_chars;
  // The fitted lines are of the text without its colour tags; the tags colour runs of them.
  const RichText rich = ParseRichText(t.text);
  size_t at = 0;  // where the line starts in the plain text
  for (const auto& full : fitted.lines) {
    if (budget == 0) break;
    // Searches from the end of the previous line, so a repeated line finds its own place and not
    // the first one's. If nothing matches, npos is cut down to the end of the text.
    at = std::min(rich.plain.find(full, at), rich.plain.size());
    std::string line = TakeCodePoints(full, budget);
    struct Piece {
      SDL_Texture* tex;
      float w, h;
      Color color;
    };
    // Gathered before drawing, because the line's start depends on the width of all its runs.
    std::vector<Piece> pieces;
    float lw = 0;
    for (const auto& run : RunsOfLine(rich, at, line)) {
      int w = 0, h = 0;
      if (SDL_Texture* tex = LineTexture(raster, run.text, &w, &h)) {
        Color c = t.color;
        // A tag replaces the text's colour but its alpha multiplies, so a faded text fades its
        // coloured runs too.
        if (run.colored) c = {run.color.r, run.color.g, run.color.b, run.color.a * t.color.a};
        pieces.push_back({tex, static_cast<float>(w) / out, static_cast<float>(h) / out, c});
        lw += static_cast<float>(w) / out;
      }
    }
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - lw) / 2 : r.x + r.w - lw;
    for (const auto& p : pieces) {
      const uint8_t rgba[4] = {Byte(p.color.r * look.shade[0]), Byte(p.color.g * look.shade[1]),
                               Byte(p.color.b * look.shade[2]), Byte(p.color.a * look.alpha)};
      // Whole output pixels, so the glyphs land on the pixel grid they were rendered for.
      SDL_FRect d{std::round(x * out) / out, std::round((y + (line_h - p.h) / 2) * out) / out, p.w,
                  p.h};
      Copy(p.tex, rgba, nullptr, d);
      x += p.w;
    }
    // Moves on by the full line, not the part shown, to stay in step with the plain text.
    at += full.size();
    y += line_h;
  }
}

void Renderer::DrawMesh(Node&, MeshGraphic& m, const Look& look) {
  std::vector<MeshBatch> batches;
  // The fade is handed to BuildMesh, so the loop below applies only the tint, scale and shift and
  // takes each vertex's alpha as it comes.
  m.BuildMesh(batches, look.alpha);
  for (const auto& b : batches) {
    SDL_Texture* tex =
        b.pixels ? PixelTexture(b.pixels) : (b.image.empty() ? nullptr : SpriteTexture(b.image));
    std::vector<SDL_Vertex> verts;
    verts.reserve(b.vertices.size());
    for (const auto& v : b.vertices) {
      verts.push_back({{v.x * look.scale + look.shift.x, v.y * look.scale + look.shift.y},
                       {Byte(v.color.r * look.shade[0]), Byte(v.color.g * look.shade[1]),
                        Byte(v.color.b * look.shade[2]), Byte(v.color.a)},
                       {v.u, v.v}});
    }
    Geometry(tex, verts, b.indices);
  }
}

}  // namespace Lark::frontend
