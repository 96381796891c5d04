// Tracks of animations over one skeleton. Each numbered track plays one animation, looped or
// once (a finished once-animation holds its last frame). Setting a new animation on a track
// replaces the old one, cross-fading over the mix duration; tracks apply in increasing number,
// so a later track overrides what earlier ones keyed. Events keyed in an animation reach the
// listener once each time playback passes them.
//
// Time only moves in Update(dt), and Apply() is a pure function of the track states, so the
// pose at any moment is fully determined by the calls made so far.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/skeleton/SkeletonData.h"

namespace plat::skel {

class Skeleton;

enum class Playback { Once, Loop };

struct TrackEntry {
  const Animation* animation = nullptr;
  Playback playback = Playback::Once;
  double time = 0;  // seconds since the entry started, not wrapped
  float mix_time = 0, mix_duration = 0;
  std::unique_ptr<TrackEntry> mixing_from;  // the entry fading out, while the mix lasts

  // Time inside the animation: wrapped for a loop, held at the end for once.
  float AnimationTime() const;
  bool Finished() const { return playback == Playback::Once && time >= animation->duration; }
};

struct Event {
  int track = 0;
  const Animation* animation = nullptr;
  const EventData* data = nullptr;
  float time = 0;  // the key's time inside the animation
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 16;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Replaces the animation of `track`. `mix` overrides the data's mix duration for this change
  // (0 switches at once). Unknown animation or a track out of range: error, track unchanged.
  Result<void> SetAnimation(int track, std::string_view name, Playback playback,
                            std::optional<float> mix = std::nullopt);
  void ClearTrack(int track);
  void ClearTracks();

  void Update(float dt);
  // Resets `skeleton` to its base pose and applies every track.
  void Apply(Skeleton& skeleton) const;

  const TrackEntry* Current(int track) const;

  using Listener = std::function<void(const Event&)>;
  // One listener; it may replace or remove itself (nullptr) while it hears an event.
  void SetListener(Listener listener) { listener_ = std::move(listener); }

 private:
  void CollectEvents(int track, const TrackEntry& e, double from, double to);
  std::vector<Event> pending_;

  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::unique_ptr<TrackEntry>> tracks_;
  Listener listener_;
};

}  // namespace plat::skel
