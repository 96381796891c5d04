#include "platform/audio/RecordingDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace Lark::test {
namespace {

TEST(RecordingDevice, SoundsEndAfterTheirLengthUnlessLooping) {
  plat::audio::RecordingDevice d;
  auto clip = std::make_shared<plat::audio::AudioClip>();
  clip->path = "a";
  clip->seconds = 0.1;
  auto once = d.Start(clip, 1, false), loop = d.Start(clip, 0.5f, true);
  d.Update(0.05);
  EXPECT_TRUE(d.IsPlaying(once));
  d.SetPaused(once, true);
  d.Update(0.1);
  EXPECT_FALSE(d.IsPlaying(once));
  d.SetPaused(once, false);
  d.Update(0.06);
  EXPECT_FALSE(d.IsPlaying(once)) << "ended";
  EXPECT_TRUE(d.IsPlaying(loop));
  d.Stop(loop);
  EXPECT_FALSE(d.IsPlaying(loop));
  EXPECT_EQ(d.Start(nullptr, 1, false), 0u);
}

}  // namespace
}  // namespace Lark::test
