/*
 * Draws the current pose of a skeleton animation as textured quads, one mesh batch per drawn slot.
 * Load or SetSkeleton installs the animation, Tick advances it and BuildMesh reads its pose, so
 * nothing is drawn until a skeleton is set. With a silhouette colour set, the quads use whitened
 * copies of the pictures, which are cached by image name until the skeleton changes. The template
 * factory at the end takes the same path, from loading through skin and animation to a first tick.
 */
#include "platform/skeleton/SkeletonGraphic.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/skeleton/RgbaImage.h"
#include "platform/ui/Node.h"
#include "platform/ui/Templates.h"

namespace plat::skel {

SkeletonGraphic::SkeletonGraphic() {
  // Without an engine (tools, some tests) the owner ticks by hand.
  if (Engine* e = Engine::Current()) {
    // The hook captures this, so it must not outlive the graphic; tick_ holds the subscription as
    // a member for that reason.
    tick_ = e->OnPhase(Phase::Animators, [this, e] {
      if (ActiveAndEnabled()) Tick(static_cast<float>(e->DeltaTime()));
    });
  }
}

SkeletonGraphic::~SkeletonGraphic() = default;

void SkeletonGraphic::SetSkeleton(std::shared_ptr<const SkeletonData> data) {
  anim_ = data ? std::make_unique<SkeletonAnimation>(std::move(data)) : nullptr;
  // Masks are keyed by image name alone, so they go with the skeleton they were made for. This
  // also forgets pictures remembered as missing.
  masks_.clear();
}

Result<void> SkeletonGraphic::Load(std::string_view path) {
  auto data = LoadSkeleton(path);
  if (!data) return Fail(data.error());
  SetSkeleton(std::move(*data));
  return {};
}

void SkeletonGraphic::Tick(float dt) {
  if (anim_) anim_->Update(dt * time_scale);
}

std::shared_ptr<ui::ImageData> SkeletonGraphic::SilhouetteMask(const std::string& image) {
  if (auto it = masks_.find(image); it != masks_.end()) return it->second;
  std::shared_ptr<ui::ImageData> mask;
  if (auto bytes = res::Load(image, res::AssetType::Image)) {
    if (auto img = DecodeImage(*bytes, image)) {
      mask = std::make_shared<ui::ImageData>();
      mask->width = img->width;
      mask->height = img->height;
      mask->rgba = std::move(img->pixels);
      // Only the colour bytes turn white and alpha keeps the shape, so the vertex colour alone
      // sets the tint: 10, 20, 30, 128 becomes 255, 255, 255, 128.
      for (size_t i = 0; i + 3 < mask->rgba.size(); i += 4) {
        mask->rgba[i] = mask->rgba[i + 1] = mask->rgba[i + 2] = 255;
      }
    } else {
      log::Warn(img.error());
    }
  }
  masks_[image] = mask;  // a missing picture is remembered as missing
  return mask;
}

void SkeletonGraphic::BuildMesh(std::vector<ui::MeshBatch>& out, float parent_alpha) {
  if (!anim_ || alpha <= 0 || parent_alpha <= 0) return;
  const ui::Node& node = GetNode();
  const auto& placed = node.Placed();
  const auto& rt = node.Transform();
  // The placed size already includes the scale, so it is divided out to get the pivot in node
  // units. With pivot 0.5, width 200 and scale 2, local.x is 50 and the origin lands 100 from the
  // offset.
  Vec2 local{rt.pivot.x * (placed.rect.w / (placed.scale.x != 0 ? placed.scale.x : 1)),
             rt.pivot.y * (placed.rect.h / (placed.scale.y != 0 ? placed.scale.y : 1))};
  Affine view = Affine::Translate(placed.offset.x + placed.scale.x * local.x,
                                  placed.offset.y + placed.scale.y * local.y) *
                Affine::Scale(placed.scale.x * scale, placed.scale.y * scale);
  float a = alpha * parent_alpha * color.a;
  for (const auto& slot : anim_->CurrentPose()) {
    ui::MeshBatch b;
    ui::Color c{slot.color.r * color.r, slot.color.g * color.g, slot.color.b * color.b,
                slot.color.a * a};
    if (silhouette) {
      b.pixels = SilhouetteMask(*slot.image);
      // A slot whose picture could not be loaded is left out of the silhouette.
      if (!b.pixels) continue;
      // The silhouette replaces the colours of slot and graphic, but their alphas still count, so
      // a slot faded out by the animation stays invisible.
      c = {silhouette->r, silhouette->g, silhouette->b, silhouette->a * slot.color.a * a};
    } else {
      b.image = *slot.image;
    }
    Affine m = view * slot.transform;
    const Vec2 corners[4] = {{0, 0}, {slot.width, 0}, {slot.width, slot.height}, {0, slot.height}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      Vec2 p = m.Apply(corners[i]);
      b.vertices.push_back({p.x, p.y, uv[i][0], uv[i][1], c});
    }
    b.indices = {0, 1, 2, 0, 2, 3};
    out.push_back(std::move(b));
  }
}

void RegisterSkeletonComponents() {
  ui::Templates::RegisterComponent(SkeletonGraphic::kTypeName, [](ui::Node& n, ui::Props& p) {
    auto& g = n.Add<SkeletonGraphic>();
    g.scale = p.Float("scale", 1);
    g.alpha = p.Float("alpha", 1);
    if (p.Has("silhouette")) g.silhouette = p.ColorValue("silhouette");
    std::string path = p.String("skeleton");
    if (path.empty()) return p.Fail("'skeleton' missing");
    if (auto r = g.Load(path); !r) return p.Fail(r.error());
    if (std::string skin = p.String("skin"); !skin.empty()) {
      if (auto r = g.Animation()->GetSkeleton().SetSkin(skin); !r) return p.Fail(r.error());
    }
    if (std::string anim = p.String("animation"); !anim.empty()) {
      auto r = g.Animation()->State().SetAnimation(
          p.Int("track", 1), anim, p.Bool("loop", true) ? Playback::Loop : Playback::Once);
      if (!r) return p.Fail(r.error());
    }
    // A step of zero runs one update with the chosen skin and animation without moving time
    // forward.
    g.Tick(0);
  });
}

}  // namespace plat::skel
