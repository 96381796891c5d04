/*
 * Simulates playback with a map of live voices and a log of what happened to them. Start adds a
 * voice, Update advances its clock, and Stop or reaching the clip's length removes it. Calls for
 * an id that is no longer in the map do nothing and leave no log entry.
 */
#include "platform/audio/RecordingDevice.h"

namespace plat::audio {

VoiceId RecordingDevice::Start(const std::shared_ptr<const AudioClip>& clip, float volume,
                               bool loop) {
  if (!clip) return 0;
  // Ids count up from 1, so 0 stays free to mean that nothing was started.
  VoiceId id = next_++;
  voices_[id] = {clip->path, volume, loop, false, 0, clip->seconds};
  log_.push_back({Kind::Start, id, clip->path, volume, loop});
  return id;
}

void RecordingDevice::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  log_.push_back({Kind::Stop, voice, it->second.path, it->second.volume, it->second.loop});
  voices_.erase(it);
}

void RecordingDevice::SetVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  // Setting the volume a voice already has is not logged, so the log holds real changes only.
  if (it == voices_.end() || it->second.volume == volume) return;
  it->second.volume = volume;
  log_.push_back({Kind::Volume, voice, it->second.path, volume, it->second.loop});
}

void RecordingDevice::SetPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.paused == paused) return;
  it->second.paused = paused;
  log_.push_back({paused ? Kind::Pause : Kind::Resume, voice, it->second.path, it->second.volume,
                  it->second.loop});
}

bool RecordingDevice::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && !it->second.paused;
}

void RecordingDevice::Update(double dt) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    VoiceState& v = it->second;
    if (!v.paused) v.elapsed += dt;
    // A 0.5 second clip updated by 0.2 each frame ends in the third update, at 0.6. A looping
    // voice has no end here; its elapsed time just keeps growing.
    if (!v.loop && v.elapsed >= v.seconds) {
      log_.push_back({Kind::End, it->first, v.path, v.volume, v.loop});
      // erase gives the next voice, so the iterator is advanced only in the other branch.
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<RecordingDevice::VoiceState> RecordingDevice::Playing(const std::string& path) const {
  std::vector<VoiceState> out;
  for (const auto& [id, v] : voices_) {
    if (v.path == path && !v.paused) out.push_back(v);
  }
  return out;
}

}  // namespace plat::audio
