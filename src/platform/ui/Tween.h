// Tweens: a value moved from a start to an end over a duration with easing, started on the next
// frame, with update and completion callbacks. A tween with a target node dies with it, without
// calling its completion. Sequences run steps one after another (Append) or together (Join).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Node.h"

namespace plat::ui {

class CanvasGroup;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
};
float Evaluate(Ease ease, float t);

class Tween {
 public:
  Tween& SetEase(Ease e) {
    ease_ = e;
    return *this;
  }
  Tween& SetDelay(double s) {
    delay_ = s;
    return *this;
  }
  Tween& SetUnscaled(bool u = true) {
    unscaled_ = u;
    return *this;
  }
  Tween& SetTarget(const Node& n) {
    target_ = n.Ref();
    has_target_ = true;
    return *this;
  }
  Tween& OnUpdate(std::function<void()> f) {
    on_update_ = std::move(f);
    return *this;
  }
  Tween& OnComplete(std::function<void()> f) {
    on_complete_ = std::move(f);
    return *this;
  }
  // Stops it; with `complete` it jumps to the end and calls its completion first.
  void Kill(bool complete = false);
  bool IsActive() const { return !killed_ && !completed_; }
  bool IsComplete() const { return completed_; }
  double Duration() const { return duration_; }

  // Sequence building (only on tweens made by Tweens::Sequence()).
  Tween& Append(std::shared_ptr<Tween> t);
  Tween& Join(std::shared_ptr<Tween> t);
  Tween& AppendInterval(double s);
  Tween& AppendCallback(std::function<void()> f);

 private:
  friend class Tweens;
  bool TargetGone() const { return has_target_ && target_.Expired(); }
  void Begin();
  void Apply(float eased);
  // Advances by dt; returns true when finished.
  bool Advance(double dt);
  void Finish();

  double duration_ = 0;
  double delay_ = 0;
  double elapsed_ = 0;
  Ease ease_ = Ease::OutQuad;
  bool unscaled_ = false;
  bool started_ = false;
  bool killed_ = false;
  bool completed_ = false;
  bool nested_ = false;
  bool has_target_ = false;
  NodeRef target_;
  std::function<void()> begin_;       // captures the start value
  std::function<void(float)> apply_;  // writes the value for eased progress 0..1
  std::function<void()> on_update_;
  std::function<void()> on_complete_;
  struct Step {
    double at;
    std::shared_ptr<Tween> tween;
    std::function<void()> callback;
    bool done = false;
  };
  bool is_sequence_ = false;
  std::vector<Step> steps_;
  double last_step_start_ = 0;
};

using TweenHandle = std::shared_ptr<Tween>;

// The running tweens of a world. Creation functions return a handle; keeping it is optional.
class Tweens {
 public:
  TweenHandle Fade(CanvasGroup& group, float to, double duration);
  TweenHandle Move(Node& node, Vec2 to, double duration);  // the node's position
  TweenHandle Scale(Node& node, Vec2 to, double duration);
  TweenHandle Value(float from, float to, double duration, std::function<void(float)> set);
  TweenHandle Sequence();
  // Kills every tween whose target is this node.
  void KillTarget(const Node& node, bool complete = false);
  size_t Count() const { return running_.size(); }
  void Tick(double dt, double unscaled_dt);

 private:
  TweenHandle Add(TweenHandle t);
  std::vector<TweenHandle> running_;
};

}  // namespace plat::ui
