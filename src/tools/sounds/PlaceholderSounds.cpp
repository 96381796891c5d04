#include "tools/sounds/PlaceholderSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/SoundNames.h"
#include "platform/audio/Wav.h"

namespace Lark::sounds {

namespace {

constexpr int kRate = 22050;

struct Note {
  double start, length, freq, gain;
};

// Sine notes with a short attack and an exponential decay, summed and soft-clipped.
std::vector<uint8_t> Render(double seconds, const std::vector<Note>& notes, double sweep = 0) {
  const size_t n = static_cast<size_t>(seconds * kRate);
  std::vector<double> mix(n, 0.0);
  for (const Note& note : notes) {
    const size_t from = static_cast<size_t>(note.start * kRate);
    const size_t len = static_cast<size_t>(note.length * kRate);
    double phase = 0;
    for (size_t i = 0; i < len && from + i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double f = note.freq * (1 + sweep * t / note.length);
      phase += 2 * std::numbers::pi * f / kRate;
      const double env = std::min(1.0, t / 0.005) * std::exp(-4.0 * t / note.length);
      mix[from + i] += note.gain * env * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    }
  }
  std::vector<int16_t> pcm(n);
  for (size_t i = 0; i < n; ++i) {
    // A fade at both ends keeps loops and cut-offs free of clicks.
    const double edge =
        std::min({1.0, static_cast<double>(i) / 200.0, static_cast<double>(n - i) / 200.0});
    pcm[i] = static_cast<int16_t>(std::tanh(mix[i]) * edge * 30000);
  }
  return plat::audio::EncodeWav16(pcm, 1, kRate);
}

std::vector<Note> Arpeggio(const std::vector<double>& freqs, double step, double gain) {
  std::vector<Note> out;
  for (size_t i = 0; i < freqs.size(); ++i) {
    out.push_back({static_cast<double>(i) * step, step * 1.8, freqs[i], gain});
  }
  return out;
}

}  // namespace

std::vector<Placeholder> MakePlaceholders() {
  using Lark::KTAudioManager;
  const std::string bgm = KTAudioManager::BgmPath, se = KTAudioManager::SePath,
                    voice = KTAudioManager::VoicePath;
  std::vector<Placeholder> out;
  // A gentle four-bar loop in C major for the home screen; a minor one for the story.
  out.push_back({bgm + Lark::BgmName::Home,
                 Render(4.0, Arpeggio({261.6, 329.6, 392.0, 523.3, 220.0, 261.6, 329.6, 440.0,
                                       174.6, 220.0, 261.6, 349.2, 196.0, 246.9, 293.7, 392.0},
                                      0.25, 0.35))});
  out.push_back({bgm + "story_01",
                 Render(4.0, Arpeggio({220.0, 261.6, 329.6, 261.6, 174.6, 220.0, 261.6, 220.0,
                                       196.0, 246.9, 293.7, 246.9, 164.8, 207.7, 246.9, 329.6},
                                      0.25, 0.3))});
  out.push_back({se + Lark::SeName::Button, Render(0.09, {{0, 0.09, 880, 0.6}})});
  out.push_back({se + Lark::SeName::Change, Render(0.3, {{0, 0.3, 440, 0.5}}, 1.0)});
  // Named by other screens: the brothers' reaction and the data-transfer buttons.
  out.push_back({se + "kachinko", Render(0.35, {{0, 0.2, 1318.5, 0.5}, {0.08, 0.27, 1760, 0.4}})});
  out.push_back({se + "common_btn", Render(0.1, {{0, 0.1, 660, 0.6}})});
  out.push_back(
      {voice + "sample_voice",
       Render(0.8, {{0, 0.4, 196, 0.5}, {0, 0.4, 392, 0.2}, {0.35, 0.45, 220, 0.5}}, -0.2)});

  // What the sample scenarios play: the prologue's theme, its two effects and the voiced lines.
  out.push_back({bgm + "prologue",
                 Render(4.0, Arpeggio({293.7, 370.0, 440.0, 587.3, 246.9, 293.7, 370.0, 493.9,
                                       196.0, 246.9, 293.7, 392.0, 220.0, 277.2, 329.6, 440.0},
                                      0.25, 0.3))});
  // Two short rings with a pause, like a phone; a soft rustle-like falling sweep for paper.
  out.push_back({se + "phone", Render(1.2, {{0, 0.4, 1046.5, 0.35},
                                            {0, 0.4, 1318.5, 0.25},
                                            {0.6, 0.4, 1046.5, 0.35},
                                            {0.6, 0.4, 1318.5, 0.25}})});
  out.push_back({se + "paper", Render(0.25, {{0, 0.25, 2400, 0.3}, {0.05, 0.2, 1900, 0.2}}, -0.6)});
  // A voice is a few syllables in the speaker's register, each line a different contour.
  struct Line {
    const char* name;
    double pitch;
    int contour;
  };
  const Line lines[] = {{"mother_0001", 262, 0}, {"ren_0001", 147, 1}, {"ren_0002", 147, 2},
                        {"ren_0003", 147, 3},    {"ren_0004", 147, 4}, {"sho_0001", 220, 1}};
  for (const Line& l : lines) {
    std::vector<Note> syllables;
    for (int i = 0; i < 4; ++i) {
      const double rise = 1.0 + 0.06 * (((l.contour + i) % 3) - 1);
      syllables.push_back({i * 0.18, 0.22, l.pitch * rise, 0.5});
      syllables.push_back({i * 0.18, 0.22, 2 * l.pitch * rise, 0.15});
    }
    out.push_back({voice + l.name, Render(0.8, syllables, -0.1)});
  }
  return out;
}

}  // namespace Lark::sounds
