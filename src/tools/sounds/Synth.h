// A small additive synthesiser for the placeholder sounds: notes of instruments made of
// partials with an envelope, noise through simple filters, and a buffer that may wrap (a loop's
// tail sounds again at its start, so loops join without a seam). Deterministic: the same
// calls give the same samples on every machine.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Lark::sounds {

// A seeded generator (xorshift), so noise is the same on every build.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  static Rng For(std::string_view name);
  uint32_t Next();
  double Uniform() { return (Next() >> 8) * (1.0 / 16777216.0); }  // [0, 1)
  double Signed() { return 2 * Uniform() - 1; }                    // [-1, 1)

 private:
  uint32_t state_;
};

double MidiHz(double note);

struct Partial {
  double ratio;  // of the note's frequency
  double gain;
};

struct Instrument {
  std::vector<Partial> partials;
  double attack = 0.01, decay = 0.3, sustain = 0.5, release = 0.2;  // seconds; sustain level
  double vibrato_hz = 0, vibrato_semitones = 0;
  double tremolo_hz = 0, tremolo_depth = 0;
  double damping = 0;  // higher partials fade faster (plucked and struck sounds)
};

namespace instruments {
Instrument ElectricPiano();
Instrument Pad();
Instrument MusicBox();
Instrument Pluck();
Instrument Bass();
Instrument Brass();
Instrument Reed();
Instrument Flute();
Instrument Strings();
}  // namespace instruments

class Buffer {
 public:
  Buffer(int rate, double seconds, bool loop);
  int Rate() const { return rate_; }
  size_t Size() const { return s_.size(); }
  double Seconds() const { return static_cast<double>(s_.size()) / rate_; }
  void Add(int64_t i, double v);

  // A note held `length` seconds from `start`, then released.
  void Note(const Instrument& in, double start, double length, double hz, double gain);
  // Noise from `start` for `length` seconds, band-limited between `low` and `high` Hz (0: no
  // limit), with a linear attack and an exponential decay over the length.
  void Noise(Rng& rng, double start, double length, double low, double high, double gain,
             double attack = 0.002);
  // A sine sliding from `from` to `to` Hz, fading out by the end.
  void Sweep(double start, double length, double from, double to, double gain);

  // Normalised to `peak`, soft-clipped; `fade_edges` for one-shot sounds.
  std::vector<int16_t> Pcm(double peak, bool fade_edges) const;

 private:
  int rate_;
  bool loop_;
  std::vector<double> s_;
};

}  // namespace Lark::sounds
