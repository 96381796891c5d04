/*
 * Moves values over time along easing curves and chains such moves into sequences. Tweens::Tick
 * drives the top-level tweens, Advance turns elapsed time into progress from 0 to 1, Evaluate
 * bends that progress, and apply_ writes the value. A sequence advances its steps' tweens by its
 * own clock, which is why Tick passes over nested ones. A killed or finished tween stays in
 * running_ until the end of a Tick, which drops the inactive entries.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/Components.h"

namespace plat::ui {

// Progress is clamped, but the result may leave 0..1: at t = 0.5 InBack gives about -0.09 and
// OutBack about 1.09, so whatever receives the value must bear a small overshoot.
float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  constexpr float pi = std::numbers::pi_v<float>;
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InSine:
      return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
      return std::sin(t * pi / 2);
    case Ease::InOutSine:
      return -(std::cos(pi * t) - 1) / 2;
    case Ease::InBack:
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack:
      return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
  }
  return t;
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete) {
    // The start value must be captured even when the tween is killed during its delay, because
    // apply_ computes from it.
    if (!started_) Begin();
    if (is_sequence_) {
      for (auto& s : steps_) {
        if (s.done) continue;
        // Marked before the callback runs, so a Kill or Advance made from inside it passes over
        // this step.
        s.done = true;
        if (s.tween) s.tween->Kill(true);
        if (s.callback) s.callback();
      }
    } else if (apply_) {
      apply_(1);
    }
    Finish();
    return;
  }
  killed_ = true;
  for (auto& s : steps_) {
    if (s.tween) s.tween->killed_ = true;
  }
}

void Tween::Begin() {
  started_ = true;
  if (begin_) begin_();
}

void Tween::Apply(float eased) {
  if (apply_) apply_(eased);
  if (on_update_) on_update_();
}

void Tween::Finish() {
  completed_ = true;
  if (on_complete_) {
    // Moved out first, so it runs at most once and stays alive even if the callback installs a new
    // on_complete_.
    auto f = std::move(on_complete_);
    f();
  }
}

bool Tween::Advance(double dt) {
  if (!IsActive()) return true;
  if (TargetGone()) {
    killed_ = true;
    return true;
  }
  if (delay_ > 0) {
    delay_ -= dt;
    if (delay_ > 0) return false;
    // Time left over from the delay counts as playing time: a delay of 0.1 and a dt of 0.25 leave
    // 0.15.
    dt = -delay_;
    delay_ = 0;
  }
  // Begin waits for the delay to pass, so the start value is the one in force then, not at
  // creation.
  if (!started_) Begin();
  elapsed_ += dt;
  if (is_sequence_) {
    bool all = true;
    for (size_t i = 0; i < steps_.size(); ++i) {
      Step& s = steps_[i];
      if (s.done) continue;
      if (elapsed_ + 1e-9 < s.at) {
        all = false;
        continue;
      }
      if (s.callback) {
        s.done = true;
        s.callback();
        if (!IsActive()) return true;
        continue;
      }
      if (s.tween) {
        double local = elapsed_ - s.at;
        double before = s.tween->elapsed_;
        // The child gets the gap between the sequence's local time and its own clock: with the
        // step at 1, the sequence at 1.5 and the child at 0.2, it advances by 0.3.
        if (s.tween->Advance(local - before)) {
          s.done = true;
        } else {
          all = false;
        }
      }
    }
    if (on_update_) on_update_();
    // Finished steps are not enough: a trailing interval has no step and only lengthens duration_.
    if (all && elapsed_ + 1e-9 >= duration_) {
      Finish();
      return true;
    }
    return false;
  }
  float t = duration_ <= 0 ? 1.f : static_cast<float>(std::min(1.0, elapsed_ / duration_));
  Apply(Evaluate(ease_, t));
  if (t >= 1.f) {
    Finish();
    return true;
  }
  return false;
}

Tween& Tween::Append(std::shared_ptr<Tween> t) {
  last_step_start_ = duration_;
  t->nested_ = true;
  double d = t->delay_ + t->duration_;
  t->delay_ = 0;
  steps_.push_back({duration_, t, nullptr});
  duration_ += d;
  return *this;
}

// Starts together with the latest appended tween or interval. With no delays, Append of 0.3 and
// Join of 0.5 both start at 0, and the next Append starts at 0.5.
Tween& Tween::Join(std::shared_ptr<Tween> t) {
  t->nested_ = true;
  double d = t->delay_ + t->duration_;
  t->delay_ = 0;
  steps_.push_back({last_step_start_, t, nullptr});
  duration_ = std::max(duration_, last_step_start_ + d);
  return *this;
}

Tween& Tween::AppendInterval(double s) {
  last_step_start_ = duration_;
  duration_ += s;
  return *this;
}

Tween& Tween::AppendCallback(std::function<void()> f) {
  steps_.push_back({duration_, nullptr, std::move(f)});
  return *this;
}

TweenHandle Tweens::Add(TweenHandle t) {
  running_.push_back(t);
  return t;
}

TweenHandle Tweens::Fade(CanvasGroup& group, float to, double duration) {
  auto t = std::make_shared<Tween>();
  t->duration_ = duration;
  t->SetTarget(group.GetNode());
  // Shared storage, because begin_ writes the start value and apply_ reads it later.
  auto from = std::make_shared<float>(group.alpha);
  CanvasGroup* g = &group;
  t->begin_ = [g, from] { *from = g->alpha; };
  t->apply_ = [g, from, to](float e) { g->alpha = *from + (to - *from) * e; };
  return Add(t);
}

TweenHandle Tweens::Move(Node& node, Vec2 to, double duration) {
  auto t = std::make_shared<Tween>();
  t->duration_ = duration;
  t->SetTarget(node);
  auto from = std::make_shared<Vec2>(node.Transform().position);
  Node* n = &node;
  t->begin_ = [n, from] { *from = n->Transform().position; };
  t->apply_ = [n, from, to](float e) { n->Transform().position = *from + (to - *from) * e; };
  return Add(t);
}

TweenHandle Tweens::Scale(Node& node, Vec2 to, double duration) {
  auto t = std::make_shared<Tween>();
  t->duration_ = duration;
  t->SetTarget(node);
  auto from = std::make_shared<Vec2>(node.Transform().scale);
  Node* n = &node;
  t->begin_ = [n, from] { *from = n->Transform().scale; };
  t->apply_ = [n, from, to](float e) { n->Transform().scale = *from + (to - *from) * e; };
  return Add(t);
}

TweenHandle Tweens::Value(float from, float to, double duration, std::function<void(float)> set) {
  auto t = std::make_shared<Tween>();
  t->duration_ = duration;
  t->apply_ = [from, to, set = std::move(set)](float e) { set(from + (to - from) * e); };
  return Add(t);
}

TweenHandle Tweens::Sequence() {
  auto t = std::make_shared<Tween>();
  t->is_sequence_ = true;
  return Add(t);
}

void Tweens::KillTarget(const Node& node, bool complete) {
  Node* target = const_cast<Node*>(&node);
  // Walks a copy, since completion callbacks may add tweens to running_.
  for (auto& t : std::vector<TweenHandle>(running_)) {
    if (t->has_target_ && t->target_.Get() == target) t->Kill(complete);
  }
}

void Tweens::Tick(double dt, double unscaled_dt) {
  // Tweens added during the pass are not in this copy and first advance in the next Tick.
  auto now = running_;  // tweens may create tweens
  for (auto& t : now) {
    if (t->nested_) continue;  // driven by its sequence
    if (!t->IsActive()) continue;
    t->Advance(t->unscaled_ ? unscaled_dt : dt);
  }
  std::erase_if(running_, [](const TweenHandle& t) { return !t->IsActive(); });
}

}  // namespace plat::ui
