// A skeleton with its animation state: what a character on screen owns. Update(dt) advances
// the tracks, poses the skeleton and computes its world transforms; Pose() then holds what to
// draw.
#pragma once

#include <memory>

#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

namespace plat::skel {

class SkeletonAnimation {
 public:
  explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data)
      : skeleton_(data), state_(data) {
    Update(0);
  }

  Skeleton& GetSkeleton() { return skeleton_; }
  const Skeleton& GetSkeleton() const { return skeleton_; }
  AnimationState& State() { return state_; }
  const AnimationState& State() const { return state_; }

  void Update(float dt) {
    state_.Update(dt);
    state_.Apply(skeleton_);
    skeleton_.UpdateWorldTransforms();
    skeleton_.BuildPose(pose_);
  }
  const Pose& CurrentPose() const { return pose_; }

 private:
  Skeleton skeleton_;
  AnimationState state_;
  Pose pose_;
};

}  // namespace plat::skel
