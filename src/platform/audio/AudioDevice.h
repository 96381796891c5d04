// What plays sounds: the SDL mixer in the window, a recording device headless and in tests.
// A voice is one playing sound; ids are never reused, so a stale id is simply not playing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace plat::audio {

using VoiceId = uint64_t;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts the clip; 0 when it cannot be played.
  virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  // Sounding now: started, not ended, not stopped, not paused.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Once a frame with the real time that passed.
  virtual void Update(double /*unscaled_dt*/) {}
};

}  // namespace plat::audio
