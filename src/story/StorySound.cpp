/*
 * Plays the story's music, effects and voice through three players, picked by the channel's
 * number. A play call replaces the clip its player held. The music's volume is the player's
 * setting times a fade level, which Tick moves on each update, so a volume change during a fade
 * keeps the fade's place.
 */
#include "story/StorySound.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"

namespace Lark {

using plat::vn::Channel;

namespace {

std::shared_ptr<const plat::audio::AudioClip> ClipOf(const plat::vn::Asset& asset) {
  auto* audio = plat::audio::Audio::Current();
  if (!audio || asset.Empty() || !asset.bytes) return nullptr;
  return audio->Clip(asset.path);
}

}  // namespace

StorySound::StorySound(plat::Engine& engine) : engine_(engine) {
  players_[Index(Channel::Bgm)].loop = true;
  tick_ = engine_.OnPhase(plat::Phase::Update, [this] { Tick(); });
}

const plat::audio::AudioSource& StorySound::Player(Channel channel) const {
  return players_[Index(channel)];
}

void StorySound::PlayBgm(const plat::vn::Asset& clip, double fade_in) {
  auto& bgm = players_[Index(Channel::Bgm)];
  bgm.clip = ClipOf(clip);
  // Drops a fade-out still running, which would otherwise stop the new music when it ended.
  fade_ = {};
  if (fade_in > 0) fade_ = {0, 1, 0, fade_in, 0, false, true};
  ApplyBgmVolume();
  bgm.Play();
}

void StorySound::StopBgm(double fade_out) {
  auto& bgm = players_[Index(Channel::Bgm)];
  if (fade_out <= 0 || !bgm.IsPlaying()) {
    bgm.Stop();
    fade_ = {};
    return;
  }
  // Starts from the level reached so far, so a stop during a fade-in makes no jump: from level 0.5
  // over 2 seconds, the level is 0.25 after one second.
  fade_ = {fade_.level, 0, fade_.level, fade_out, 0, true, true};
}

void StorySound::PlaySe(const plat::vn::Asset& clip) {
  auto& se = players_[Index(Channel::Se)];
  se.clip = ClipOf(clip);
  se.Play();
}

void StorySound::StopSe() {
  players_[Index(Channel::Se)].Stop();
}

void StorySound::PlayVoice(const plat::vn::Asset& clip) {
  auto& voice = players_[Index(Channel::Voice)];
  voice.clip = ClipOf(clip);
  voice.Play();
}

void StorySound::StopVoice() {
  players_[Index(Channel::Voice)].Stop();
}

bool StorySound::VoicePlaying() const {
  return players_[Index(Channel::Voice)].IsPlaying();
}

void StorySound::SetVolume(Channel channel, float volume) {
  volume_[Index(channel)] = std::clamp(volume, 0.f, 1.f);
  if (channel == Channel::Bgm) {
    ApplyBgmVolume();
  } else {
    players_[Index(channel)].SetVolume(volume_[Index(channel)]);
  }
}

void StorySound::ApplyBgmVolume() {
  players_[Index(Channel::Bgm)].SetVolume(volume_[Index(Channel::Bgm)] * fade_.level);
}

void StorySound::Tick() {
  if (!fade_.running) return;
  fade_.elapsed += engine_.DeltaTime();
  // `seconds` is above zero here, since only a positive time starts a fade.
  const double t = std::clamp(fade_.elapsed / fade_.seconds, 0.0, 1.0);
  fade_.level = fade_.from + static_cast<float>(t) * (fade_.to - fade_.from);
  ApplyBgmVolume();
  if (t < 1) return;
  fade_.running = false;
  if (fade_.stop_at_end) {
    players_[Index(Channel::Bgm)].Stop();
    fade_ = {};
  }
}

}  // namespace Lark
