/*
 * Plays keyframed states by name and writes the sampled values straight into transforms and canvas
 * groups. Play selects a state and shows its pose at once, Tick moves the clock, and both leave
 * the writing to Apply. Apply works from current_ and time_ without changing them, so it can be
 * repeated at will.
 */
#include "platform/ui/Animator.h"

#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"

namespace plat::ui {

// Interpolates linearly between neighbouring keys and holds the first or last value outside them.
// Keys (0, 10) and (2, 20) at time 0.5 give 10 + 10 * 0.25 = 12.5.
float AnimTrack::Sample(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      auto [t0, v0] = keys[i - 1];
      auto [t1, v1] = keys[i];
      float span = t1 - t0;
      float f = span <= 0 ? 1 : (t - t0) / span;
      return v0 + (v1 - v0) * f;
    }
  }
  return keys.back().second;
}

bool Animator::Play(const std::string& name, float normalized_time) {
  auto it = states.find(name);
  if (it == states.end()) {
    log::Warn("animator on '" + GetNode().Path() + "' has no state '" + name + "'");
    return false;
  }
  current_ = name;
  time_ = normalized_time * it->second.duration;
  playing_ = true;
  Apply();
  return true;
}

float Animator::NormalizedTime() const {
  auto it = states.find(current_);
  if (it == states.end()) return 0;
  if (it->second.duration <= 0) return 1;
  return time_ / it->second.duration;
}

void Animator::Tick(double dt) {
  if (!playing_ || !Enabled()) return;
  auto it = states.find(current_);
  if (it == states.end()) {
    playing_ = false;
    return;
  }
  const AnimState& st = it->second;
  time_ += static_cast<float>(dt) * speed;
  if (!st.loop && time_ >= st.duration) {
    time_ = st.duration;
    playing_ = false;
    Apply();
    // A listener may call Play, which overwrites current_, so the event gets a copy. playing_ is
    // cleared before the event for the same reason; clearing it afterwards would stop the newly
    // started state.
    std::string done = current_;
    on_state_complete.Invoke(done);
    return;
  }
  Apply();
}

void Animator::Apply() {
  auto it = states.find(current_);
  if (it == states.end()) return;
  const AnimState& st = it->second;
  float t = time_;
  // Wraps a local copy, so time_ keeps growing. With duration 2, time 5 samples at 1, and time 4
  // samples at 2, the end of the loop rather than its start.
  if (st.loop && st.duration > 0) {
    while (t > st.duration) t -= st.duration;
  }
  for (const AnimTrack& tr : st.tracks) {
    Node* target = tr.path.empty() ? &GetNode() : GetNode().Find(tr.path);
    if (!target) continue;
    float v = tr.Sample(t);
    RectTransform& rt = target->Transform();
    switch (tr.property) {
      case AnimTrack::Property::Alpha: {
        auto* g = target->Get<CanvasGroup>();
        if (!g) g = &target->Add<CanvasGroup>();
        g->alpha = v;
        break;
      }
      case AnimTrack::Property::PosX:
        rt.position.x = v;
        break;
      case AnimTrack::Property::PosY:
        rt.position.y = v;
        break;
      case AnimTrack::Property::Scale:
        rt.scale = {v, v};
        break;
      case AnimTrack::Property::ScaleX:
        rt.scale.x = v;
        break;
      case AnimTrack::Property::ScaleY:
        rt.scale.y = v;
        break;
    }
  }
}

}  // namespace plat::ui
