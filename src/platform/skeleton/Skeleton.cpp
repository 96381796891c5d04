/*
 * Holds the current state of one skeleton and turns it into a list of pictures to draw. Bone and
 * slot states are parallel to the lists in the shared data, so one index serves both. Callers
 * change the states, then run UpdateWorldTransforms, then BuildPose, which reads the stored world
 * transforms and does not refresh them.
 */
#include "platform/skeleton/Skeleton.h"

namespace plat::skel {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.resize(data_->bones.size());
  slots_.resize(data_->slots.size());
  base_attachment_.resize(data_->slots.size());
  for (size_t i = 0; i < data_->slots.size(); ++i) {
    const auto& a = data_->slots[i].attachment;
    // Points at the string inside the shared data, which `data_` keeps alive as long as the
    // skeleton.
    base_attachment_[i] = a ? &*a : nullptr;
  }
  ResetToBase();
  UpdateWorldTransforms();
}

Result<void> Skeleton::SetSkin(std::string_view name) {
  if (name.empty() || name == "default") {
    skin_ = nullptr;
    return {};
  }
  const Skin* s = data_->FindSkin(name);
  if (!s) return Fail(data_->name + ": skin '" + std::string(name) + "' not found");
  skin_ = s;
  return {};
}

Result<void> Skeleton::SetSlotAttachment(std::string_view slot,
                                         std::optional<std::string_view> name) {
  int i = data_->FindSlot(slot);
  if (i < 0) return Fail(data_->name + ": slot '" + std::string(slot) + "' not found");
  if (!name) {
    base_attachment_[i] = nullptr;
    slots_[i].attachment = nullptr;
    return {};
  }
  // Keep a pointer to a name the data owns, so the state never dangles.
  for (const auto& skin : data_->skins) {
    // A match in any skin is enough, as only the name is kept. VisibleAttachment resolves it again
    // against the selected skin, so a later skin change takes effect without another call here.
    if (const Attachment* a = skin.Find(i, *name)) {
      base_attachment_[i] = &a->name;
      slots_[i].attachment = &a->name;
      return {};
    }
  }
  return Fail(data_->name + ": attachment '" + std::string(*name) + "' not found (slot '" +
              std::string(slot) + "')");
}

void Skeleton::ResetToBase() {
  for (size_t i = 0; i < bones_.size(); ++i) {
    const auto& b = data_->bones[i];
    auto& s = bones_[i];
    s.x = b.x;
    s.y = b.y;
    s.rotation = b.rotation;
    s.scale_x = b.scale_x;
    s.scale_y = b.scale_y;
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].attachment = base_attachment_[i];
    slots_[i].color = data_->slots[i].color;
  }
}

void Skeleton::UpdateWorldTransforms() {
  // Parents come before children in the data, so one pass suffices.
  for (size_t i = 0; i < bones_.size(); ++i) {
    auto& s = bones_[i];
    Affine local = Affine::Compose(s.x, s.y, s.rotation, s.scale_x, s.scale_y);
    int p = data_->bones[i].parent;
    s.world = p < 0 ? local : bones_[p].world * local;
  }
}

const Attachment* Skeleton::VisibleAttachment(int slot) const {
  const std::string* name = slots_[slot].attachment;
  if (!name) return nullptr;
  if (skin_)
    if (const Attachment* a = skin_->Find(slot, *name)) return a;
  return data_->skins[0].Find(slot, *name);
}

void Skeleton::BuildPose(Pose& out) const {
  out.clear();
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Attachment* a = VisibleAttachment(static_cast<int>(i));
    if (!a) continue;
    Color c = slots_[i].color * color;
    // The skeleton's own colour is already multiplied in, so fading it to zero alpha leaves the
    // pose empty.
    if (c.a <= 0) continue;
    const Affine& bone = bones_[data_->slots[i].bone].world;
    PoseSlot p;
    p.image = &a->image;
    p.width = a->width;
    p.height = a->height;
    // Applied right to left: the picture's centre moves to the origin (a 64 by 32 picture shifts
    // by -32, -16), then the attachment places it relative to the bone, then the bone places it in
    // the skeleton.
    p.transform = bone * a->local * Affine::Translate(-a->width / 2, -a->height / 2);
    p.color = c;
    p.slot = static_cast<int>(i);
    out.push_back(p);
  }
}

}  // namespace plat::skel
