/*
 * Plays keyed animations on numbered tracks and poses a skeleton from them. Update moves each
 * track's entry and the chain of entries fading out behind it, gathers the events passed, and
 * raises them once all tracks have moved. Apply resets the skeleton and blends each chain from
 * oldest to newest, track by track, without changing any playback state. Entries hold bare
 * pointers to animations, so the shared skeleton data must stay alive as long as they do.
 */
#include "platform/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "platform/skeleton/Skeleton.h"

namespace plat::skel {

namespace {

// A fade chain longer than this drops its oldest entry; it only happens when a track is
// replaced again and again faster than its mix.
constexpr int kMaxMixDepth = 4;
// Loop passes whose events are raised in one update; a huge step skips the older passes.
constexpr long kMaxPassesPerUpdate = 64;

// Shapes progress within 0..1. Stepped holds the earlier key until the next is reached; Smooth
// turns 0.25 into 0.0625 * 2.5 = 0.15625.
float Ease(float p, Curve c) {
  switch (c) {
    case Curve::Stepped:
      return 0;
    case Curve::Smooth:
      return p * p * (3 - 2 * p);
    case Curve::Linear:
      break;
  }
  return p;
}

// Index of the last key at or before t, and the progress towards the next key.
template <typename K>
std::pair<size_t, float> Locate(const std::vector<K>& keys, float t) {
  // Keys must be non-empty and sorted by time. With keys at 0, 1 and 3, t = 2 finds key 1 and
  // progress (2 - 1) / 2 = 0.5 before easing. Before the first key and from the last one on,
  // progress is 0.
  if (t <= keys.front().time) return {0, 0.0f};
  auto it =
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
  size_t i = static_cast<size_t>(it - keys.begin()) - 1;
  if (i + 1 >= keys.size()) return {i, 0.0f};
  float span = keys[i + 1].time - keys[i].time;
  float p = span > 0 ? (t - keys[i].time) / span : 1.0f;
  return {i, Ease(p, keys[i].curve)};
}

Vec2 Sample(const std::vector<Key2>& keys, float t) {
  auto [i, p] = Locate(keys, t);
  const Key2& a = keys[i];
  // Progress 0 may mean that i is the last key, so this return also keeps keys[i + 1] in range.
  if (p <= 0) return {a.x, a.y};
  const Key2& b = keys[i + 1];
  return {a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p};
}

float Sample(const std::vector<Key1>& keys, float t) {
  auto [i, p] = Locate(keys, t);
  if (p <= 0) return keys[i].value;
  return keys[i].value + (keys[i + 1].value - keys[i].value) * p;
}

Color Sample(const std::vector<ColorKey>& keys, float t) {
  auto [i, p] = Locate(keys, t);
  const Color& a = keys[i].color;
  if (p <= 0) return a;
  const Color& b = keys[i + 1].color;
  return {a.r + (b.r - a.r) * p, a.g + (b.g - a.g) * p, a.b + (b.b - a.b) * p,
          a.a + (b.a - a.a) * p};
}

float Lerp(float from, float to, float alpha) {
  return from + (to - from) * alpha;
}

// Blends from what the skeleton holds now towards the keyed pose by alpha. Translation and
// rotation keys are offsets added to the setup pose, scale keys multiply it, and colour keys
// replace the colour outright.
void ApplyAnimation(const Animation& anim, float t, Skeleton& sk, float alpha) {
  const SkeletonData& d = sk.Data();
  auto& bones = sk.Bones();
  for (const auto& tl : anim.bones) {
    const BoneData& setup = d.bones[tl.bone];
    BoneState& b = bones[tl.bone];
    if (!tl.translate.empty()) {
      Vec2 v = Sample(tl.translate, t);
      b.x = Lerp(b.x, setup.x + v.x, alpha);
      b.y = Lerp(b.y, setup.y + v.y, alpha);
    }
    if (!tl.rotate.empty())
      b.rotation = Lerp(b.rotation, setup.rotation + Sample(tl.rotate, t), alpha);
    if (!tl.scale.empty()) {
      Vec2 v = Sample(tl.scale, t);
      b.scale_x = Lerp(b.scale_x, setup.scale_x * v.x, alpha);
      b.scale_y = Lerp(b.scale_y, setup.scale_y * v.y, alpha);
    }
  }
  auto& slots = sk.Slots();
  for (const auto& tl : anim.slots) {
    SlotState& s = slots[tl.slot];
    // Attachments cannot blend: the incoming animation's key wins at once, and nothing
    // changes before the first key.
    if (!tl.attachment.empty() && t >= tl.attachment.front().time) {
      auto [i, p] = Locate(tl.attachment, t);
      (void)p;
      const auto& name = tl.attachment[i].name;
      // The slot gets a pointer to the key's name, not a copy; null hides the attachment.
      s.attachment = name ? &*name : nullptr;
    }
    if (!tl.color.empty()) {
      Color c = Sample(tl.color, t);
      s.color = {Lerp(s.color.r, c.r, alpha), Lerp(s.color.g, c.g, alpha),
                 Lerp(s.color.b, c.b, alpha), Lerp(s.color.a, c.a, alpha)};
    }
  }
}

// Applies the outgoing chain first at the alpha passed in, then this entry over it by its mix
// progress. At 0.1 s of a 0.4 s mix the weight is 0.25, so a rotation held at 40 and keyed to 80
// becomes 50.
void ApplyEntry(const TrackEntry& e, Skeleton& sk, float alpha) {
  float mix = 1;
  if (e.mixing_from) {
    ApplyEntry(*e.mixing_from, sk, alpha);
    mix = e.mix_duration > 0 ? std::min(1.0f, e.mix_time / e.mix_duration) : 1.0f;
  }
  ApplyAnimation(*e.animation, e.AnimationTime(), sk, alpha * mix);
}

// The outgoing entry keeps playing while it fades. Once the mix is complete it is freed together
// with everything behind it.
void Advance(TrackEntry& e, float dt) {
  e.time += dt;
  if (!e.mixing_from) return;
  e.mix_time += dt;
  Advance(*e.mixing_from, dt);
  if (e.mix_time >= e.mix_duration) e.mixing_from.reset();
}

// Keeps at most four entries, the newest included; resetting the fourth one's link frees all older
// ones.
void TrimMixChain(TrackEntry& e) {
  TrackEntry* p = &e;
  for (int depth = 1; p->mixing_from; ++depth, p = p->mixing_from.get()) {
    if (depth >= kMaxMixDepth) {
      p->mixing_from.reset();
      break;
    }
  }
}

}  // namespace

float TrackEntry::AnimationTime() const {
  float dur = animation->duration;
  if (playback == Playback::Loop) {
    // The remainder is taken in double before narrowing, so a long-running loop keeps its
    // precision.
    return dur > 0 ? static_cast<float>(std::fmod(time, static_cast<double>(dur))) : 0.0f;
  }
  return static_cast<float>(std::min(time, static_cast<double>(dur)));
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)), tracks_(kMaxTracks) {}

Result<void> AnimationState::SetAnimation(int track, std::string_view name, Playback playback,
                                          std::optional<float> mix) {
  // Both checks come before any change, so a failed call leaves the track playing as it was.
  if (track < 0 || track >= kMaxTracks)
    return Fail(data_->name + ": track " + std::to_string(track) + " out of range");
  const Animation* anim = data_->FindAnimation(name);
  if (!anim) return Fail(data_->name + ": animation '" + std::string(name) + "' not found");
  auto entry = std::make_unique<TrackEntry>();
  entry->animation = anim;
  entry->playback = playback;
  auto& slot = tracks_[track];
  if (slot) {
    float d = mix ? std::max(0.0f, *mix) : data_->MixDuration(slot->animation->name, anim->name);
    if (d > 0) {
      entry->mix_duration = d;
      // The old entry moves in whole, with any fade it was still in, so an interrupted mix carries
      // on from the pose on screen. With no mix time it is destroyed by the assignment below.
      entry->mixing_from = std::move(slot);
      TrimMixChain(*entry);
    }
  }
  slot = std::move(entry);
  return {};
}

void AnimationState::ClearTrack(int track) {
  if (track >= 0 && track < kMaxTracks) tracks_[track].reset();
}

void AnimationState::ClearTracks() {
  for (auto& t : tracks_) t.reset();
}

const TrackEntry* AnimationState::Current(int track) const {
  if (track < 0 || track >= kMaxTracks) return nullptr;
  return tracks_[track].get();
}

// Covers the half-open span [from, to): a key exactly at `to` is left to the next update, which
// starts there, so it is not raised twice.
void AnimationState::CollectEvents(int track, const TrackEntry& e, double from, double to) {
  const Animation& a = *e.animation;
  if (a.events.empty() || !(to > from)) return;
  double dur = a.duration;
  if (e.playback == Playback::Loop && dur > 0) {
    // Works on unwrapped time, pass by pass. With duration 1 and a key at 0.25, going from 0.9 to
    // 2.3 covers passes 0 to 2 and raises the key at 1.25 and 2.25.
    long k0 = static_cast<long>(std::floor(from / dur));
    long k1 = static_cast<long>(std::floor(to / dur));
    k0 = std::max(k0, k1 - kMaxPassesPerUpdate);
    for (long k = k0; k <= k1; ++k) {
      for (const auto& ev : a.events) {
        double t = k * dur + ev.time;
        if (from <= t && t < to) pending_.push_back({track, &a, &ev.event, ev.time});
      }
    }
    return;
  }
  // Once: every key fires when first reached; a key at the very end fires on arrival there.
  if (from >= dur && dur > 0) return;
  for (const auto& ev : a.events) {
    bool hit = from <= ev.time && (ev.time < to || (ev.time >= dur && to >= dur));
    if (hit) pending_.push_back({track, &a, &ev.event, ev.time});
  }
}

void AnimationState::Update(float dt) {
  // The negated test also turns away NaN, which would otherwise stay in the track times.
  if (!(dt > 0)) return;
  pending_.clear();
  for (int i = 0; i < kMaxTracks; ++i) {
    TrackEntry* e = tracks_[i].get();
    if (!e) continue;
    double from = e->time;
    Advance(*e, dt);
    // Only the track's current entry raises events; those fading out stay silent.
    CollectEvents(i, *e, from, e->time);
  }
  // Raised after every track has moved, so a listener may change tracks safely. The listener
  // may also replace or remove itself: it runs from a copy, and a removed listener hears
  // nothing more of this update.
  if (listener_) {
    // Moved to a local list, so a listener that calls Update again cannot disturb this loop.
    auto events = std::move(pending_);
    pending_.clear();
    for (const auto& ev : events) {
      if (!listener_) break;
      Listener running = listener_;
      running(ev);
    }
  }
}

void AnimationState::Apply(Skeleton& skeleton) const {
  // Blends start from the skeleton's present state, so without the reset a half-mixed track would
  // creep towards its target with each call.
  skeleton.ResetToBase();
  for (const auto& t : tracks_)
    if (t) ApplyEntry(*t, skeleton, 1.0f);
}

}  // namespace plat::skel
