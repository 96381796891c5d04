// RIFF/WAVE files of PCM: what the game's sounds are shipped as, and what the build's
// placeholder generator writes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Result.h"

namespace plat::audio {

struct WavInfo {
  int channels = 0;
  int sample_rate = 0;
  int bits_per_sample = 0;
  size_t data_bytes = 0;
  double Seconds() const;
};

// Reads the header; fails on anything that is not a well-formed PCM WAVE file.
Result<WavInfo> ParseWav(const std::vector<uint8_t>& bytes);

// Interleaved signed 16-bit samples to a complete file.
std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int channels,
                                 int sample_rate);
// The same samples kept to 8 bits: a quarter of the size at 16 kHz and below, for short clips
// where the hiss does not matter (placeholder voices).
std::vector<uint8_t> EncodeWav8(const std::vector<int16_t>& samples, int channels, int sample_rate);

}  // namespace plat::audio
