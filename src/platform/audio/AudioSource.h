// An audio player on a node: one clip at a time with a volume and a loop flag, plus one-shot
// plays that overlap it. Stops its sounds when it goes away.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/ui/Component.h"

namespace plat::audio {

class AudioSource : public ui::Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  const char* TypeName() const override { return kTypeName; }
  ~AudioSource() override;

  std::shared_ptr<const AudioClip> clip;
  bool loop = false;

  float Volume() const { return volume_; }
  // Applies at once to the sound playing.
  void SetVolume(float volume);

  // Plays `clip` from its start; with no clip it plays silence (nothing is playing).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool IsPlaying() const;
  // Plays a clip over whatever plays, at Volume() × scale; nothing for no clip.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& one_shot, float scale = 1);

 private:
  AudioDevice* Device() const;
  float volume_ = 1;
  VoiceId voice_ = 0;
  std::vector<VoiceId> one_shots_;
};

// Makes "AudioSource" known to view templates ({"type": "AudioSource", "volume": 1, "loop": true}).
void RegisterComponents();

}  // namespace plat::audio
