/*
 * Reads the header of a PCM WAVE file and writes complete files from 16-bit samples. ParseWav
 * walks the chunks until it reaches the data, and WavInfo::Seconds turns the sizes it found into a
 * length. Both encoders share Header, which writes a fixed 44 bytes, and then append the samples.
 * Numbers are put together byte by byte in little-endian order, whatever the machine's own order.
 */
#include "platform/audio/Wav.h"

#include <cstring>
#include <string>

namespace plat::audio {

namespace {
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
}  // namespace

double WavInfo::Seconds() const {
  // A frame is one sample for each channel. 16-bit stereo has 4 bytes a frame, so 176400 bytes at
  // 44100 Hz last 1 second.
  const double frame = static_cast<double>(channels) * (bits_per_sample / 8);
  if (frame <= 0 || sample_rate <= 0) return 0;
  return static_cast<double>(data_bytes) / frame / sample_rate;
}

Result<WavInfo> ParseWav(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return Fail("not a WAVE file");
  }
  WavInfo info;
  bool have_fmt = false;
  size_t pos = 12;
  // Each chunk has an 8-byte head, a four-letter name and a size; fewer bytes than that left over
  // end the walk.
  while (pos + 8 <= b.size()) {
    const uint8_t* chunk = b.data() + pos;
    const size_t size = U32(chunk + 4);
    const size_t body = pos + 8;
    // Compared with the bytes left rather than by adding to the position, so a huge size cannot
    // overflow. The loop condition keeps the subtraction from going below zero.
    if (size > b.size() - body) {
      // A truncated data chunk still plays what is there.
      if (std::memcmp(chunk, "data", 4) != 0) return Fail("WAVE chunk runs past the end");
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below reach up to byte 16 of the chunk.
      if (size < 16) return Fail("WAVE format chunk is too short");
      if (U16(b.data() + body) != 1) return Fail("WAVE is not PCM");
      info.channels = U16(b.data() + body + 2);
      info.sample_rate = static_cast<int>(U32(b.data() + body + 4));
      info.bits_per_sample = U16(b.data() + body + 14);
      if (info.channels < 1 || info.channels > 8 || info.sample_rate < 1000 ||
          info.sample_rate > 384000 ||
          (info.bits_per_sample != 8 && info.bits_per_sample != 16 && info.bits_per_sample != 24 &&
           info.bits_per_sample != 32)) {
        return Fail("WAVE format is out of range");
      }
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Without the format the data's length in seconds could not be worked out.
      if (!have_fmt) return Fail("WAVE data comes before its format");
      info.data_bytes = std::min(size, b.size() - body);
      return info;
    }
    // Chunks start on even offsets, so an odd size is followed by a padding byte: a 5-byte body
    // takes 6. Unknown chunks are skipped this way too.
    pos = body + size + (size & 1);
  }
  return Fail("WAVE file has no data chunk");
}

namespace {

// `count` is the number of samples over all channels together, not of frames.
std::vector<uint8_t> Header(size_t count, int channels, int sample_rate, int bytes_per_sample) {
  const uint32_t data = static_cast<uint32_t>(count * bytes_per_sample);
  std::vector<uint8_t> out;
  out.reserve(44 + data);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's head make 36.
  Put32(out, 36 + data);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(sample_rate));
  Put32(out, static_cast<uint32_t>(sample_rate * channels * bytes_per_sample));
  Put16(out, static_cast<uint16_t>(channels * bytes_per_sample));
  Put16(out, static_cast<uint16_t>(8 * bytes_per_sample));
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, data);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int channels,
                                 int sample_rate) {
  std::vector<uint8_t> out = Header(samples.size(), channels, sample_rate, 2);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

std::vector<uint8_t> EncodeWav8(const std::vector<int16_t>& samples, int channels,
                                int sample_rate) {
  std::vector<uint8_t> out = Header(samples.size(), channels, sample_rate, 1);
  // 8-bit WAVE samples are unsigned, silence at 128.
  for (int16_t s : samples) out.push_back(static_cast<uint8_t>((s >> 8) + 128));
  return out;
}

}  // namespace plat::audio
