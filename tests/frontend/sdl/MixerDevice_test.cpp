/*
 * Runs one looping tone through start, pause, resume and stop, then offers bytes that are no
 * sound.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/sdl/MixerDevice.h"
#include "platform/audio/Wav.h"

namespace Lark::test {
namespace {

TEST(MixerDevice, PlaysLoopsStopsAndRefusesGarbage) {
  // The final 0 keeps a driver already chosen in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto device = Lark::frontend::OpenMixerDevice();
  ASSERT_TRUE(device) << device.error();
  auto& d = *device.value();
  auto clip = std::make_shared<plat::audio::AudioClip>();
  clip->path = "tone";
  // 2205 samples at 22050 per second make the 0.1 s stated below.
  clip->bytes = plat::audio::EncodeWav16(std::vector<int16_t>(2205, 1000), 1, 22050);
  clip->seconds = 0.1;
  auto v = d.Start(clip, 0.5f, true);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(d.IsPlaying(v));
  d.SetPaused(v, true);
  EXPECT_FALSE(d.IsPlaying(v));
  d.SetPaused(v, false);
  d.Stop(v);
  EXPECT_FALSE(d.IsPlaying(v));
  d.Update(0.016);

  auto junk = std::make_shared<plat::audio::AudioClip>();
  junk->path = "junk";
  junk->bytes = {1, 2, 3, 4, 5};
  // Zero stands for no voice.
  EXPECT_EQ(d.Start(junk, 1, false), 0u);
}

}  // namespace
}  // namespace Lark::test
