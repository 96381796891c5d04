// One posed instance of a SkeletonData: the current bone values, which attachment each slot
// shows, the skin, and the world transforms computed from them.
//
// Each frame the animation state resets the skeleton to its base pose and applies its tracks
// over it. The base pose is the setup pose plus what the owner changed on purpose
// (SetSlotAttachment), so a slot hidden by its owner stays hidden until an animation keys it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/skeleton/Pose.h"
#include "platform/skeleton/SkeletonData.h"

namespace plat::skel {

struct BoneState {
  float x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
  Affine world;
};

struct SlotState {
  const std::string* attachment = nullptr;  // name, owned by the data; none hides the slot
  Color color;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& Data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& SharedData() const { return data_; }

  // "default" or "" selects the default skin alone; another name must be a skin of the data.
  // Attachments are looked up in the selected skin first, then in the default skin.
  Result<void> SetSkin(std::string_view name);
  const std::string& SkinName() const { return skin_ ? skin_->name : data_->skins[0].name; }

  // Changes the base pose of one slot: which attachment it shows (none hides it).
  Result<void> SetSlotAttachment(std::string_view slot, std::optional<std::string_view> name);

  // Bones to their setup values, slots to the base pose.
  void ResetToBase();
  void UpdateWorldTransforms();

  // Fills `out` with the visible slots, in draw order, from the last world transforms.
  void BuildPose(Pose& out) const;
  Pose BuildPose() const {
    Pose p;
    BuildPose(p);
    return p;
  }

  // Attachment shown by a slot in the current pose, after skin look-up; nullptr when hidden.
  const Attachment* VisibleAttachment(int slot) const;

  Color color;  // tints every slot

  std::vector<BoneState>& Bones() { return bones_; }
  const std::vector<BoneState>& Bones() const { return bones_; }
  std::vector<SlotState>& Slots() { return slots_; }
  const std::vector<SlotState>& Slots() const { return slots_; }

 private:
  std::shared_ptr<const SkeletonData> data_;
  const Skin* skin_ = nullptr;  // none: the default skin only
  std::vector<BoneState> bones_;
  std::vector<SlotState> slots_;
  std::vector<const std::string*> base_attachment_;
};

}  // namespace plat::skel
