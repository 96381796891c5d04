// The story's own BGM, SE and voice players, driven by the scenario engine at the volumes the
// player set; the BGM fades in and out over the seconds the scenario asks for.
#pragma once

#include <array>

#include "platform/audio/AudioSource.h"
#include "platform/core/Forward.h"
#include "platform/core/Subject.h"
#include "platform/vn/Presentation.h"

namespace Lark {

class StorySound final : public plat::vn::Sound {
 public:
  explicit StorySound(plat::Engine& engine);

  void PlayBgm(const plat::vn::Asset& clip, double fade_in) override;
  void StopBgm(double fade_out) override;
  void PlaySe(const plat::vn::Asset& clip) override;
  void StopSe() override;
  void PlayVoice(const plat::vn::Asset& clip) override;
  void StopVoice() override;
  bool VoicePlaying() const override;
  void SetVolume(plat::vn::Channel channel, float volume) override;

  float Volume(plat::vn::Channel channel) const { return volume_[Index(channel)]; }
  // The clip each player holds, for tests.
  const plat::audio::AudioSource& Player(plat::vn::Channel channel) const;

 private:
  static size_t Index(plat::vn::Channel c) { return static_cast<size_t>(c); }
  void Tick();
  void ApplyBgmVolume();

  plat::Engine& engine_;
  std::array<plat::audio::AudioSource, 3> players_;
  std::array<float, 3> volume_ = {1, 1, 1};
  // The BGM's fade: its level goes from `from` to `to` over `seconds`.
  struct Fade {
    float from = 1, to = 1, level = 1;
    double seconds = 0, elapsed = 0;
    bool stop_at_end = false;
    bool running = false;
  } fade_;
  plat::Subscription tick_;
};

}  // namespace Lark
