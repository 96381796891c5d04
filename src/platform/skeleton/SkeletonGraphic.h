// Draws an animated skeleton in the node tree. The skeleton's origin sits at the node's pivot;
// one skeleton unit is one unit of the node (times `scale`). The graphic advances its
// animation every frame while active, with the engine's scaled time.
//
// `alpha` fades the whole character (the character's material alpha); `silhouette`, when set,
// draws every visible pixel in that colour (shadows of characters not yet met).
//
// In view templates: {"type": "SkeletonGraphic", "skeleton": PATH, "skin"?: NAME,
//                     "animation"?: NAME, "track"?: 1, "loop"?: true, "scale"?: 1,
//                     "alpha"?: 1, "silhouette"?: "#RRGGBBAA"}
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/Subject.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/Mesh.h"

namespace plat::skel {

class SkeletonGraphic final : public ui::MeshGraphic {
 public:
  static constexpr const char* kTypeName = "SkeletonGraphic";
  const char* TypeName() const override { return kTypeName; }

  SkeletonGraphic();
  ~SkeletonGraphic() override;

  void SetSkeleton(std::shared_ptr<const SkeletonData> data);
  // Loads by resource path; on failure the graphic keeps what it had.
  Result<void> Load(std::string_view path);

  // Nullptr until a skeleton is set.
  SkeletonAnimation* Animation() { return anim_.get(); }
  const SkeletonAnimation* Animation() const { return anim_.get(); }

  float alpha = 1;
  std::optional<ui::Color> silhouette;
  float scale = 1;
  float time_scale = 1;

  // Advances by `dt` seconds; the engine hook calls it once a frame while the node is active.
  void Tick(float dt);

  void BuildMesh(std::vector<ui::MeshBatch>& out, float parent_alpha) override;

 private:
  std::shared_ptr<ui::ImageData> SilhouetteMask(const std::string& image);

  std::unique_ptr<SkeletonAnimation> anim_;
  Subscription tick_;
  std::map<std::string, std::shared_ptr<ui::ImageData>, std::less<>> masks_;
};

// Makes "SkeletonGraphic" known to view templates.
void RegisterSkeletonComponents();

}  // namespace plat::skel
