#include "platform/audio/Wav.h"

#include <gtest/gtest.h>

namespace Lark::test {
namespace {

using plat::audio::ParseWav;

TEST(Wav, EncodedFilesParseBackWithTheirLength) {
  std::vector<int16_t> samples(22050 * 2, 100);  // one second of stereo
  for (int bits : {16, 8}) {
    auto wav = bits == 16 ? plat::audio::EncodeWav16(samples, 2, 22050)
                          : plat::audio::EncodeWav8(samples, 2, 22050);
    auto info = ParseWav(wav);
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sample_rate, 22050);
    EXPECT_EQ(info->bits_per_sample, bits);
    EXPECT_DOUBLE_EQ(info->Seconds(), 1.0);
  }
  // Eight-bit samples are unsigned around 128.
  auto low = plat::audio::EncodeWav8({-32768, 0, 32767}, 1, 8000);
  EXPECT_EQ(std::vector<uint8_t>(low.end() - 3, low.end()), (std::vector<uint8_t>{0, 128, 255}));
}

TEST(Wav, BadFilesAreRefused) {
  auto good = plat::audio::EncodeWav16(std::vector<int16_t>(100), 1, 22050);
  std::vector<std::vector<uint8_t>> bad = {
      {}, {'R', 'I', 'F', 'F'}, std::vector<uint8_t>(good.begin(), good.begin() + 20)};
  auto not_pcm = good;
  not_pcm[20] = 3;
  bad.push_back(not_pcm);
  auto no_rate = good;
  no_rate[24] = no_rate[25] = no_rate[26] = no_rate[27] = 0;
  bad.push_back(no_rate);
  for (const auto& b : bad) EXPECT_FALSE(ParseWav(b)) << b.size() << " bytes";
  // A cut-off data chunk plays what there is.
  auto cut = std::vector<uint8_t>(good.begin(), good.end() - 50);
  auto info = ParseWav(cut);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->data_bytes, 150u);
}

}  // namespace
}  // namespace Lark::test
