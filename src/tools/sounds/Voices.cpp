// Placeholder voices: a few syllables of babble in the speaker's register, each line with its
// own vowels and melody, so a voiced line is heard as that person talking. Kept small (6 kHz,
// 8-bit): a set has hundreds of voiced lines.
#include <cmath>
#include <map>
#include <numbers>

#include "platform/audio/Wav.h"
#include "tools/sounds/PlaceholderSounds.h"
#include "tools/sounds/Synth.h"

namespace Lark::sounds {

namespace {

constexpr int kRate = 6000;

struct Register {
  double pitch;   // Hz
  double tempo;   // syllables a second
  double spread;  // how far the melody moves, in semitones
};

Register RegisterOf(const std::string& speaker) {
  static const std::map<std::string, Register> registers = {
      {"ren", {150, 7.5, 3}},  {"sho", {120, 8.5, 2}},  {"tai", {165, 10, 5}},
      {"yuu", {135, 6, 2}},    {"mei", {215, 9, 6}},    {"aki", {185, 6.5, 2}},
      {"mother", {235, 7, 4}}, {"hana", {270, 8.5, 5}}, {"goro", {105, 7, 3}}};
  auto it = registers.find(speaker);
  return it == registers.end() ? Register{170, 8, 3} : it->second;
}

// Formants of the five vowels (F1, F2 in Hz).
constexpr double kVowels[5][2] = {{800, 1200}, {300, 2300}, {350, 1300}, {500, 1900}, {500, 900}};

double Resonance(double f, double centre, double width) {
  double d = (f - centre) / width;
  return std::exp(-d * d);
}

// A voiced syllable: harmonics of the pitch, shaped by the vowel's formants, with a glide.
void Syllable(Buffer& b, Rng& rng, double at, double length, double pitch, double glide,
              int vowel) {
  const double f1 = kVowels[vowel][0], f2 = kVowels[vowel][1];
  // A consonant in front of most syllables: a breath of noise.
  if (rng.Uniform() < 0.7) b.Noise(rng, at, 0.025, 1200, 2900, 0.25);
  const double start = at + 0.02;
  const int harmonics = static_cast<int>(2900 / pitch);
  std::vector<double> gain(static_cast<size_t>(harmonics) + 1);
  for (int h = 1; h <= harmonics; ++h) {
    double f = h * pitch;
    gain[static_cast<size_t>(h)] =
        (Resonance(f, f1, 130) + 0.7 * Resonance(f, f2, 200) + 0.15) / std::sqrt(h);
  }
  const auto count = static_cast<int64_t>(length * kRate);
  const auto from = static_cast<int64_t>(start * kRate);
  double phase = 0;
  for (int64_t k = 0; k < count; ++k) {
    double t = static_cast<double>(k) / static_cast<double>(count);
    double f0 = pitch * std::pow(2.0, glide * t / 12);
    phase += 2 * std::numbers::pi * f0 / kRate;
    double v = 0;
    for (int h = 1; h <= harmonics; ++h) v += gain[static_cast<size_t>(h)] * std::sin(h * phase);
    double env = std::min(1.0, t * 8) * std::min(1.0, (1 - t) * 5);
    b.Add(from + k, 0.3 * env * v);
  }
}

// Koro only barks.
std::vector<uint8_t> Bark(Rng& rng) {
  Buffer b(kRate, 0.6, false);
  for (double at : {0.0, 0.28}) {
    b.Sweep(at, 0.14, 700 + 100 * rng.Uniform(), 380, 1);
    b.Noise(rng, at, 0.08, 500, 3000, 0.4);
  }
  return plat::audio::EncodeWav8(b.Pcm(0.8, true), 1, kRate);
}

}  // namespace

std::string SpeakerOf(const std::string& voice) {
  size_t slash = voice.find_last_of('/');
  std::string name = voice.substr(slash == std::string::npos ? 0 : slash + 1);
  return name.substr(0, name.find('_'));
}

std::vector<uint8_t> MakeVoice(const std::string& path) {
  Rng rng = Rng::For(path);
  const std::string speaker = SpeakerOf(path);
  if (speaker == "koro") return Bark(rng);
  const Register r = RegisterOf(speaker);
  const int syllables = 3 + static_cast<int>(rng.Next() % 3);
  const double step = 1.0 / r.tempo;
  Buffer b(kRate, syllables * step + 0.15, false);
  // A line rises, falls or asks; each syllable somewhere on that line.
  const int shape = static_cast<int>(rng.Next() % 3);
  for (int i = 0; i < syllables; ++i) {
    double x = syllables > 1 ? static_cast<double>(i) / (syllables - 1) : 0;
    double contour = shape == 0 ? 1 - x : shape == 1 ? std::sin(x * std::numbers::pi) : x * x;
    double semis = r.spread * (contour - 0.5) + rng.Signed();
    double pitch = r.pitch * std::pow(2.0, semis / 12);
    Syllable(b, rng, i * step, step * 0.8, pitch, rng.Signed() * 1.5,
             static_cast<int>(rng.Next() % 5));
  }
  return plat::audio::EncodeWav8(b.Pcm(0.8, true), 1, kRate);
}

}  // namespace Lark::sounds
