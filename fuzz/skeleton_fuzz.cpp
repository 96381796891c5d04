// Skeleton files of the animated characters, as bundles carry them: parsed, then every animation
// played a little on every skin and posed, as the home screen and the stories do.
#include "FuzzSupport.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Lark::fuzz::Quiet();
    return true;
  }();
  (void)once;
  auto parsed = plat::skel::ParseSkeleton(Lark::fuzz::Text(data, size), "fuzz.json");
  if (!parsed) {
    if (parsed.error().empty()) __builtin_trap();  // a failure must say why
    return 0;
  }
  auto skeleton_data = *parsed;
  plat::skel::Skeleton skeleton(skeleton_data);
  plat::skel::AnimationState state(skeleton_data);
  for (const auto& skin : skeleton_data->skins) {
    (void)skeleton.SetSkin(skin.name);
    for (const auto& a : skeleton_data->animations) {
      (void)state.SetAnimation(0, a.name, plat::skel::Playback::Loop);
      for (float dt : {0.f, 0.25f, 1.f}) {
        state.Update(dt);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransforms();
        (void)skeleton.BuildPose();
      }
    }
  }
  return 0;
}
