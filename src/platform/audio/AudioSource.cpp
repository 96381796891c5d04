/*
 * Turns a component's play, pause and volume calls into voice calls on the current engine's
 * device. One voice id tracks the main clip, with 0 meaning none, and a list tracks the
 * overlapping one-shots so the destructor can stop them. The device is looked up on each call, and
 * without one the calls make no sound.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/ui/Node.h"
#include "platform/ui/Templates.h"

namespace plat::audio {

AudioSource::~AudioSource() {
  if (AudioDevice* d = Device()) {
    d->Stop(voice_);
    for (VoiceId v : one_shots_) d->Stop(v);
  }
}

AudioDevice* AudioSource::Device() const {
  Audio* a = Audio::Current();
  return a ? &a->Device() : nullptr;
}

void AudioSource::SetVolume(float volume) {
  // Kept even without a device, so the next Play starts at this volume. One-shots already started
  // keep theirs.
  volume_ = std::clamp(volume, 0.f, 1.f);
  if (AudioDevice* d = Device()) d->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  AudioDevice* d = Device();
  if (!d) return;
  d->Stop(voice_);
  voice_ = clip ? d->Start(clip, volume_, loop) : 0;
}

void AudioSource::Stop() {
  if (AudioDevice* d = Device()) d->Stop(voice_);
  voice_ = 0;
}

void AudioSource::Pause() {
  if (AudioDevice* d = Device()) d->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (AudioDevice* d = Device()) d->SetPaused(voice_, false);
}

bool AudioSource::IsPlaying() const {
  AudioDevice* d = Device();
  return d && voice_ != 0 && d->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& one_shot, float scale) {
  AudioDevice* d = Device();
  if (!d || !one_shot) return;
  // Drops ended voices here, which stops the list from growing with each one-shot played.
  std::erase_if(one_shots_, [d](VoiceId v) { return !d->IsPlaying(v); });
  // Both factors lie in 0 to 1, so the product does too: volume 0.5 with scale 0.5 starts at 0.25.
  if (VoiceId v = d->Start(one_shot, volume_ * std::clamp(scale, 0.f, 1.f), false)) {
    one_shots_.push_back(v);
  }
}

void RegisterComponents() {
  ui::Templates::RegisterComponent(AudioSource::kTypeName, [](ui::Node& n, ui::Props& p) {
    auto& s = n.Add<AudioSource>();
    s.SetVolume(p.Float("volume", 1));
    s.loop = p.Bool("loop", false);
  });
}

}  // namespace plat::audio
