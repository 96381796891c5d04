/*
 * Mixes sounds by adding them into one buffer of doubles and turns the sum into 16-bit samples at
 * the end. Note, Noise and Sweep convert seconds to sample indices, compute one sample at a time
 * and hand it to Add, which alone decides whether an index outside the buffer wraps or is dropped.
 * Pcm scales by the loudest sample, so a gain sets a sound's share of the mix, not its final
 * loudness.
 */
#include "tools/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Lark::sounds {

namespace {
constexpr double kTau = 2 * std::numbers::pi;
}

// Zero would map to zero for ever, which is why the constructor replaces a zero seed.
uint32_t Rng::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

Rng Rng::For(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  // Bytes are taken as unsigned, so a name beyond ASCII hashes alike whether or not plain char is
  // signed.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return Rng(h);
}

double MidiHz(double note) {
  // Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880 and 57 gives 220.
  return 440.0 * std::pow(2.0, (note - 69) / 12);
}

namespace instruments {
Instrument ElectricPiano() {
  // Values follow the field order of Instrument, so the zeros switch off vibrato and tremolo and
  // the last 0.6 is the damping.
  return {{{1, 1}, {2, 0.35}, {3, 0.12}, {4, 0.05}}, 0.005, 0.9, 0.25, 0.35, 0, 0, 0, 0, 0.6};
}
Instrument Pad() {
  // The 1.004 partial lies so near the first that they beat slowly: once a second for a 250 Hz
  // note.
  return {{{1, 1}, {1.004, 0.7}, {2, 0.45}, {3, 0.2}, {4, 0.1}}, 0.6, 1.0, 0.8, 0.9, 4.5, 0.06};
}
Instrument MusicBox() {
  return {{{1, 1}, {2.76, 0.35}, {5.4, 0.15}, {8.93, 0.06}}, 0.002, 1.4, 0, 0.6, 0, 0, 0, 0, 0.35};
}
Instrument Pluck() {
  return {{{1, 1}, {2, 0.5}, {3, 0.3}, {4, 0.18}, {5, 0.1}}, 0.002, 0.28, 0, 0.06, 0, 0, 0, 0, 2.5};
}
Instrument Bass() {
  return {{{1, 1}, {2, 0.45}, {3, 0.15}}, 0.01, 0.4, 0.55, 0.12};
}
Instrument Brass() {
  return {{{1, 1}, {2, 0.55}, {3, 0.38}, {4, 0.26}, {5, 0.18}, {6, 0.12}, {7, 0.08}},
          0.04,
          0.3,
          0.75,
          0.15,
          5.5,
          0.08};
}
Instrument Reed() {
  return {{{1, 1}, {3, 0.5}, {5, 0.28}, {7, 0.14}}, 0.015, 0.15, 0.45, 0.05};
}
Instrument Flute() {
  return {{{1, 1}, {2, 0.12}, {3, 0.04}}, 0.06, 0.25, 0.8, 0.2, 5, 0.1};
}
Instrument Strings() {
  return {{{1, 1}, {1.005, 0.6}, {2, 0.5}, {3, 0.3}, {4, 0.2}, {5, 0.1}},
          0.08,
          0.5,
          0.8,
          0.3,
          6,
          0.07,
          7.5,
          0.35};
}
}  // namespace instruments

// At least one sample is kept, so the modulo in Add never divides by zero.
Buffer::Buffer(int rate, double seconds, bool loop)
    : rate_(rate), loop_(loop), s_(static_cast<size_t>(std::max(1.0, seconds * rate)), 0.0) {}

void Buffer::Add(int64_t i, double v) {
  const auto n = static_cast<int64_t>(s_.size());
  if (loop_) {
    // % keeps the sign of i, hence the second step: with n = 10, -3 stays -3 and then becomes 7.
    s_[static_cast<size_t>(((i % n) + n) % n)] += v;
  } else if (i >= 0 && i < n) {
    s_[static_cast<size_t>(i)] += v;
  }
}

void Buffer::Note(const Instrument& in, double start, double length, double hz, double gain) {
  const double total = length + in.release;
  const auto count = static_cast<int64_t>(total * rate_);
  const auto from = static_cast<int64_t>(start * rate_);
  const double nyquist = rate_ / 2.0;
  std::vector<double> phase(in.partials.size(), 0.0), level(in.partials.size()),
      fall(in.partials.size());
  for (size_t p = 0; p < in.partials.size(); ++p) {
    level[p] = in.partials[p].gain;
    // A factor per sample. Ratio 1 gives exp(0) = 1 and never fades here; with damping 0.6, ratio
    // 2 falls by exp(-2.4) in a second.
    fall[p] = std::exp(-in.damping * 4 * (in.partials[p].ratio - 1) / rate_);
  }
  double released_level = 0;
  for (int64_t k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / rate_;
    double env;
    if (t < in.attack) {
      env = t / in.attack;
    } else {
      const double d = in.decay > 0 ? std::exp(-(t - in.attack) / in.decay) : 0;
      env = in.sustain + (1 - in.sustain) * d;
    }
    if (t < length) {
      // The release starts from the last held level, so a note let go during its attack does not
      // jump.
      released_level = env;
    } else {
      env = released_level * std::max(0.0, 1 - (t - length) / std::max(in.release, 1e-3));
    }
    if (in.tremolo_hz > 0)
      env *= 1 - in.tremolo_depth * (0.5 + 0.5 * std::sin(kTau * in.tremolo_hz * t));
    const double vib =
        in.vibrato_hz > 0
            ? std::pow(2.0, in.vibrato_semitones * std::sin(kTau * in.vibrato_hz * t) / 12) *
                  std::min(1.0, t / 0.3)
            : 1.0;
    double v = 0;
    for (size_t p = 0; p < in.partials.size(); ++p) {
      const double f = hz * in.partials[p].ratio * vib;
      // A partial at or above half the sample rate would fold back as a false lower tone.
      if (f >= nyquist) continue;
      phase[p] += kTau * f / rate_;
      v += level[p] * std::sin(phase[p]);
      level[p] *= fall[p];
    }
    Add(from + k, gain * env * v);
  }
}

void Buffer::Noise(Rng& rng, double start, double length, double low, double high, double gain,
                   double attack) {
  const auto count = static_cast<int64_t>(length * rate_);
  const auto from = static_cast<int64_t>(start * rate_);
  // One-pole filters: a low-pass at `high`, then a high-pass at `low`.
  const double a_hi = high > 0 ? 1 - std::exp(-kTau * high / rate_) : 1.0;
  // With `low` 0 this is 0, so lp_low stays 0 and nothing is subtracted from the low-passed noise.
  const double a_lo = low > 0 ? 1 - std::exp(-kTau * low / rate_) : 0.0;
  double lp = 0, lp_low = 0;
  for (int64_t k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / rate_;
    lp += a_hi * (rng.Signed() - lp);
    lp_low += a_lo * (lp - lp_low);
    const double v = lp - lp_low;
    const double env = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-4.0 * t / length);
    Add(from + k, gain * env * v);
  }
}

void Buffer::Sweep(double start, double length, double from_hz, double to_hz, double gain) {
  const auto count = static_cast<int64_t>(length * rate_);
  const auto from = static_cast<int64_t>(start * rate_);
  double phase = 0;
  for (int64_t k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / count;
    // Phase is summed step by step, so the changing frequency bends the wave without breaking it.
    phase += kTau * (from_hz + (to_hz - from_hz) * t) / rate_;
    const double env = std::min(1.0, t * 20) * (1 - t);
    Add(from + k, gain * env * (std::sin(phase) + 0.2 * std::sin(2 * phase)));
  }
}

std::vector<int16_t> Buffer::Pcm(double peak, bool fade_edges) const {
  // The small floor keeps a silent buffer from dividing by zero.
  double top = 1e-9;
  for (double v : s_) top = std::max(top, std::abs(v));
  const double scale = peak / top;
  const size_t n = s_.size();
  // Short buffers fade over a quarter of their length: 400 samples give 100 at each edge.
  const double fade = std::min<double>(200, static_cast<double>(n) / 4);
  std::vector<int16_t> pcm(n);
  for (size_t i = 0; i < n; ++i) {
    // The divisor maps a scaled 1.0 back to 1.0; with peak 0.75 the loudest sample becomes
    // tanh(0.9) / tanh(1.2), about 0.86.
    double v = std::tanh(s_[i] * scale * 1.2) / std::tanh(1.2);
    if (fade_edges) {
      v *= std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(n - i) / fade});
    }
    pcm[i] = static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 32000);
  }
  return pcm;
}

}  // namespace Lark::sounds
