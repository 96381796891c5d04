// An audio device that plays nothing and writes down everything: which clip started at which
// volume, volume changes, stops. Time passes with Update, so a sound ends after its length in
// game frames, exactly and repeatably.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace plat::audio {

class RecordingDevice final : public AudioDevice {
 public:
  enum class Kind { Start, Stop, Volume, Pause, Resume, End };
  struct Entry {
    Kind kind;
    VoiceId voice;
    std::string path;
    float volume;
    bool loop;
  };
  struct VoiceState {
    std::string path;
    float volume = 0;
    bool loop = false;
    bool paused = false;
    double elapsed = 0;
    double seconds = 0;
  };

  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPaused(VoiceId voice, bool paused) override;
  bool IsPlaying(VoiceId voice) const override;
  void Update(double unscaled_dt) override;

  const std::vector<Entry>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // Voices that have not ended or been stopped (paused ones included).
  const std::map<VoiceId, VoiceState>& Voices() const { return voices_; }
  // The live voices playing this resource path.
  std::vector<VoiceState> Playing(const std::string& path) const;

 private:
  std::map<VoiceId, VoiceState> voices_;
  std::vector<Entry> log_;
  VoiceId next_ = 1;
};

}  // namespace plat::audio
