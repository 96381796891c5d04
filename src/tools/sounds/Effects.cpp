// The sound effects the stories name, and the interface's own clicks.
#include "platform/audio/Wav.h"
#include "tools/sounds/PlaceholderSounds.h"
#include "tools/sounds/Synth.h"

namespace Lark::sounds {

namespace {

constexpr int kRate = 22050;

namespace in = instruments;

// A short struck body: a falling low tone under a burst of noise.
void Thump(Buffer& b, Rng& rng, double at, double hz, double gain) {
  b.Sweep(at, 0.12, hz * 1.4, hz, gain);
  b.Noise(rng, at, 0.05, 80, 900, gain * 0.5);
}

std::vector<uint8_t> Wav(const Buffer& b, bool loop = false) {
  return plat::audio::EncodeWav16(b.Pcm(loop ? 0.6 : 0.8, !loop), 1, kRate);
}

}  // namespace

std::vector<Placeholder> MakeEffects(const std::string& dir) {
  std::vector<Placeholder> out;
  auto add = [&](const std::string& name, auto draw, double seconds, bool loop = false) {
    Buffer b(kRate, seconds, loop);
    Rng rng = Rng::For(name);
    draw(b, rng);
    out.push_back({dir + name, Wav(b, loop)});
  };
  // The interface: a click, a soft swoosh, a bright double chime.
  add(
      "button", [](Buffer& b, Rng&) { b.Note(in::Pluck(), 0, 0.05, 880, 1); }, 0.12);
  add(
      "change", [](Buffer& b, Rng&) { b.Sweep(0, 0.3, 440, 880, 1); }, 0.3);
  add(
      "common_btn", [](Buffer& b, Rng&) { b.Note(in::Pluck(), 0, 0.05, 660, 1); }, 0.12);
  add(
      "kachinko",
      [](Buffer& b, Rng&) {
        b.Note(in::MusicBox(), 0, 0.1, 1318.5, 0.8);
        b.Note(in::MusicBox(), 0.08, 0.2, 1760, 0.7);
      },
      0.5);

  // A phone: two rings, each a fast warble between two tones.
  add(
      "phone",
      [](Buffer& b, Rng&) {
        for (double ring : {0.0, 0.7}) {
          for (int i = 0; i < 16; ++i) {
            b.Note(in::Pluck(), ring + i * 0.025, 0.025, i % 2 ? 1568 : 1318.5, 0.5);
          }
        }
      },
      1.3);
  // Paper: a rustle of bright noise in three short strokes.
  add(
      "paper",
      [](Buffer& b, Rng& rng) {
        for (int i = 0; i < 3; ++i) b.Noise(rng, i * 0.09, 0.12, 2500, 9000, 0.6 - 0.1 * i, 0.02);
      },
      0.4);
  // A door: the latch, then the thud of it closing.
  add(
      "door",
      [](Buffer& b, Rng& rng) {
        b.Noise(rng, 0, 0.03, 2000, 8000, 0.5);
        Thump(b, rng, 0.18, 70, 1);
        b.Noise(rng, 0.18, 0.3, 40, 400, 0.5, 0.005);
      },
      0.7);
  // Three knocks on wood.
  add(
      "knock",
      [](Buffer& b, Rng& rng) {
        for (int i = 0; i < 3; ++i) Thump(b, rng, i * 0.19, 190 - 8 * i, 1);
      },
      0.7);
  // Four soft steps.
  add(
      "footsteps",
      [](Buffer& b, Rng& rng) {
        for (int i = 0; i < 4; ++i) {
          b.Noise(rng, i * 0.36, 0.09, 60, 700, 0.8, 0.01);
          b.Sweep(i * 0.36, 0.07, 110, 80, 0.3);
        }
      },
      1.5);
  // The doorbell: ding, dong.
  add(
      "doorbell",
      [](Buffer& b, Rng&) {
        b.Note(in::MusicBox(), 0, 0.4, 659.3, 1);
        b.Note(in::MusicBox(), 0.5, 0.8, 523.3, 1);
      },
      1.8);
  // A dish set down: two clinks of glassy, unharmonic partials.
  add(
      "dish",
      [](Buffer& b, Rng&) {
        Instrument clink{{{1, 1}, {1.58, 0.6}, {2.37, 0.4}, {3.1, 0.2}}, 0.001, 0.12, 0, 0.05};
        b.Note(clink, 0, 0.05, 2200, 1);
        b.Note(clink, 0.11, 0.05, 2400, 0.6);
      },
      0.5);
  // Rain, a loop: a steady hush with drops falling through it.
  add(
      "rain",
      [](Buffer& b, Rng& rng) {
        b.Noise(rng, 0, b.Seconds(), 300, 5000, 0.25, 0.001);
        for (int i = 0; i < 90; ++i) {
          b.Noise(rng, rng.Uniform() * b.Seconds(), 0.02, 3000, 10000, 0.3 + 0.4 * rng.Uniform());
        }
      },
      3.0, true);
  // Wind, a loop: low noise that swells and falls twice.
  add(
      "wind",
      [](Buffer& b, Rng& rng) {
        for (int i = 0; i < 6; ++i) {
          b.Noise(rng, i * 0.5, 1.2, 150 + 60 * (i % 3), 900 + 200 * (i % 2), 0.5, 0.4);
        }
      },
      3.0, true);
  // Applause: many short claps, thick in the middle.
  add(
      "applause",
      [](Buffer& b, Rng& rng) {
        for (int i = 0; i < 70; ++i) {
          double t = 2.2 * (rng.Uniform() + rng.Uniform()) / 2;
          b.Noise(rng, t, 0.03, 700, 4500, 0.4 + 0.4 * rng.Uniform(), 0.001);
        }
      },
      2.5);
  // A camera: the shutter's two clicks and a little whirr.
  add(
      "camera",
      [](Buffer& b, Rng& rng) {
        b.Noise(rng, 0, 0.015, 2000, 10000, 1, 0.0005);
        b.Sweep(0.02, 0.1, 900, 700, 0.15);
        b.Noise(rng, 0.12, 0.02, 1500, 8000, 0.8, 0.0005);
      },
      0.35);
  // A message arrives: two quick rising tones.
  add(
      "notify",
      [](Buffer& b, Rng&) {
        b.Note(in::MusicBox(), 0, 0.08, 880, 0.9);
        b.Note(in::MusicBox(), 0.1, 0.2, 1318.5, 0.9);
      },
      0.6);
  // A heartbeat: lub-dub, twice.
  add(
      "heart",
      [](Buffer& b, Rng& rng) {
        for (double beat : {0.0, 0.85}) {
          Thump(b, rng, beat, 55, 1);
          Thump(b, rng, beat + 0.22, 48, 0.7);
        }
      },
      1.6);
  // Surprise: a quick rising slide with a sparkle on top.
  add(
      "surprise",
      [](Buffer& b, Rng&) {
        b.Sweep(0, 0.22, 330, 1320, 0.8);
        b.Note(in::MusicBox(), 0.2, 0.1, 1760, 0.6);
        b.Note(in::MusicBox(), 0.24, 0.1, 2637, 0.4);
      },
      0.6);
  return out;
}

}  // namespace Lark::sounds
