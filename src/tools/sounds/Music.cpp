// The BGM loops: each a few bars of chords with its own key, tempo and instruments, so a warm
// everyday scene never sounds like a sad or a tense one.
#include "tools/sounds/PlaceholderSounds.h"
#include "tools/sounds/Synth.h"

#include "platform/audio/Wav.h"

namespace Lark::sounds {

namespace {

constexpr int kRate = 12000;

struct Chord {
  int bass;                // MIDI note
  std::vector<int> tones;  // MIDI notes, low to high
};

struct Tone {
  double beat, beats;
  int note;
};

struct Part {
  enum Kind { Pad, Bass, Arpeggio, Hits, Melody } kind;
  Instrument instrument;
  double gain;
  // Bass, hits: the beats within a chord where it sounds, and how long. Arpeggio: a step in
  // beats and an octave shift.
  std::vector<double> beats = {};
  double length = 1;
  int shift = 0;
  std::vector<Tone> melody = {};
};

struct Piece {
  double bpm;
  int beats_per_chord;
  std::vector<Chord> chords;
  std::vector<Part> parts;
};

std::vector<uint8_t> Render(const Piece& p) {
  const double beat = 60.0 / p.bpm;
  const double span = p.beats_per_chord * beat;
  Buffer b(kRate, span * static_cast<double>(p.chords.size()), true);
  for (const Part& part : p.parts) {
    for (size_t c = 0; c < p.chords.size(); ++c) {
      const Chord& chord = p.chords[c];
      const double at = span * static_cast<double>(c);
      switch (part.kind) {
        case Part::Pad:
          for (int n : chord.tones) b.Note(part.instrument, at, span * 0.92, MidiHz(n), part.gain);
          break;
        case Part::Bass:
          for (size_t i = 0; i < part.beats.size(); ++i) {
            // Every other hit a fifth up, as a walking bass does.
            int n = chord.bass + (i % 2 == 1 && part.shift ? 7 : 0);
            b.Note(part.instrument, at + part.beats[i] * beat, part.length * beat, MidiHz(n),
                   part.gain);
          }
          break;
        case Part::Hits:
          for (double h : part.beats) {
            for (int n : chord.tones) {
              b.Note(part.instrument, at + h * beat, part.length * beat, MidiHz(n), part.gain);
            }
          }
          break;
        case Part::Arpeggio: {
          const double step = part.beats.empty() ? 0.5 : part.beats[0];
          const int count = static_cast<int>(p.beats_per_chord / step);
          for (int i = 0; i < count; ++i) {
            // Up the chord and back down, an octave shifted.
            const size_t m = chord.tones.size();
            const size_t cycle = m > 1 ? 2 * m - 2 : 1;
            const size_t k = static_cast<size_t>(i) % cycle;
            int n = chord.tones[k < m ? k : cycle - k] + 12 * part.shift;
            b.Note(part.instrument, at + i * step * beat, step * beat * 1.5, MidiHz(n), part.gain);
          }
          break;
        }
        case Part::Melody:
          break;
      }
    }
    if (part.kind == Part::Melody) {
      for (const Tone& t : part.melody) {
        b.Note(part.instrument, t.beat * beat, t.beats * beat * 0.95, MidiHz(t.note), part.gain);
      }
    }
  }
  return plat::audio::EncodeWav16(b.Pcm(0.75, false), 1, kRate);
}

namespace in = instruments;

// The tune of a piece: sounds once through, as written.
Part Melody(Instrument instrument, double gain, std::vector<Tone> line) {
  return {Part::Melody, instrument, gain, {}, 1, 0, std::move(line)};
}

// A melody written bar by bar: {beats, note} pairs, a note of 0 a rest.
std::vector<Tone> Line(std::initializer_list<std::pair<double, int>> notes) {
  std::vector<Tone> out;
  double at = 0;
  for (const auto& [beats, note] : notes) {
    if (note > 0) out.push_back({at, beats, note});
    at += beats;
  }
  return out;
}

}  // namespace

std::vector<Placeholder> MakeMusic(const std::string& dir) {
  std::vector<Placeholder> out;
  auto add = [&](const std::string& name, const Piece& p) {
    out.push_back({dir + name, Render(p)});
  };

  // The home screen: G major, gentle piano with a music box above, no tune to talk over.
  add("home", {96,
               4,
               {{43, {59, 62, 67}}, {40, {59, 64, 67}}, {48, {60, 64, 67}}, {50, {57, 62, 66}}},
               {{Part::Hits, in::ElectricPiano(), 0.22, {0, 2}, 1.8},
                {Part::Arpeggio, in::MusicBox(), 0.12, {1}, 1, 1},
                {Part::Bass, in::Bass(), 0.35, {0, 2}, 1.8, 1}}});

  // The prologue: C major, hopeful, a flute over a rolling piano.
  add("prologue", {92,
                   4,
                   {{48, {60, 64, 67}}, {47, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}}},
                   {{Part::Arpeggio, in::ElectricPiano(), 0.16, {0.5}},
                    {Part::Pad, in::Pad(), 0.06},
                    {Part::Bass, in::Bass(), 0.3, {0}, 3.5},
                    Melody(in::Flute(), 0.3,
                           Line({{1.5, 76},
                                 {0.5, 74},
                                 {1, 72},
                                 {1, 67},
                                 {1.5, 74},
                                 {0.5, 72},
                                 {1, 71},
                                 {1, 67},
                                 {1, 72},
                                 {1, 76},
                                 {1.5, 81},
                                 {0.5, 79},
                                 {1, 77},
                                 {1, 76},
                                 {2, 74}}))}});

  // story_01, everyday and warm: F major, off-beat piano, walking bass, a light tune.
  add("story_01",
      {104,
       4,
       {{41, {57, 60, 65}}, {38, {57, 62, 65}}, {46, {58, 62, 65}}, {48, {55, 58, 60, 64}}},
       {{Part::Hits, in::ElectricPiano(), 0.16, {0, 1.5, 2.5}, 0.9},
        {Part::Bass, in::Bass(), 0.34, {0, 2, 3.5}, 0.9, 1},
        Melody(in::Flute(), 0.26,
               Line({{1, 72},
                     {0.5, 69},
                     {0.5, 72},
                     {1, 74},
                     {1, 72},
                     {1.5, 69},
                     {0.5, 65},
                     {1, 69},
                     {1, 74},
                     {1, 74},
                     {1, 77},
                     {0.5, 74},
                     {0.5, 72},
                     {1, 70},
                     {1, 72},
                     {0.5, 76},
                     {0.5, 74},
                     {2, 72}}))}});

  // story_02, tender: D major sevenths, a music box turning slowly over a soft pad.
  add("story_02", {76,
                   4,
                   {{50, {66, 69, 73}}, {47, {62, 66, 69}}, {43, {59, 62, 66}}, {45, {61, 64, 69}}},
                   {{Part::Arpeggio, in::MusicBox(), 0.2, {0.5}, 1, 1},
                    {Part::Pad, in::Pad(), 0.07},
                    {Part::Bass, in::Bass(), 0.22, {0}, 3.8},
                    Melody(in::Flute(), 0.18,
                           Line({{2, 78},
                                 {1, 76},
                                 {1, 74},
                                 {2, 74},
                                 {1, 73},
                                 {1, 71},
                                 {2, 71},
                                 {1, 69},
                                 {1, 71},
                                 {3, 73},
                                 {1, 0}}))}});

  // story_03, tense: D minor, a low reed ostinato, trembling strings, a clock-like pulse.
  add("story_03", {126,
                   4,
                   {{38, {62, 65, 69}}, {38, {62, 65, 69}}, {34, {62, 65, 70}}, {33, {61, 64, 69}}},
                   {{Part::Bass, in::Reed(), 0.3, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 0.35},
                    {Part::Pad, in::Strings(), 0.07},
                    Melody(in::Pluck(), 0.1,
                           Line({{1, 81},
                                 {1, 82},
                                 {1, 81},
                                 {1, 82},
                                 {1, 81},
                                 {1, 82},
                                 {1, 81},
                                 {1, 82},
                                 {1, 81},
                                 {1, 82},
                                 {1, 81},
                                 {1, 82},
                                 {1, 81},
                                 {1, 82},
                                 {1, 80},
                                 {1, 81}}))}});

  // story_04, sad: A minor, slow, a falling piano line over a pad that swells in.
  add("story_04",
      {66,
       2,
       {{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {40, {56, 59, 64}}},
       {{Part::Pad, in::Pad(), 0.09},
        {Part::Arpeggio, in::ElectricPiano(), 0.1, {1}},
        {Part::Bass, in::Bass(), 0.25, {0}, 1.9},
        Melody(in::ElectricPiano(), 0.3,
               Line({{1, 76}, {1, 72}, {1.5, 69}, {0.5, 72}, {1, 67}, {1, 64}, {2, 68}}))}});

  // story_05, comic and lively: C major, fast, an oom-pah reed and a jumping plucked tune.
  add("story_05",
      {144,
       4,
       {{48, {60, 64, 67}}, {41, {60, 65, 69}}, {43, {59, 62, 65, 67}}, {48, {60, 64, 67}}},
       {{Part::Bass, in::Reed(), 0.32, {0, 2}, 0.4, 1},
        {Part::Hits, in::Pluck(), 0.12, {1, 3}, 0.25},
        Melody(in::MusicBox(), 0.3,
               Line({{0.5, 67}, {0.5, 72}, {0.5, 76}, {0.5, 79}, {0.5, 76}, {0.5, 72}, {1, 67},
                     {0.5, 69}, {0.5, 72}, {0.5, 77}, {0.5, 81}, {1, 77},   {1, 0},    {0.5, 71},
                     {0.5, 74}, {0.5, 79}, {0.5, 77}, {0.5, 74}, {0.5, 71}, {1, 67},   {0.5, 72},
                     {0.5, 76}, {0.5, 79}, {0.5, 84}, {1, 72},   {1, 0}}))}});

  // story_06, night and calm: E-flat major, a slow pad and a few bells far apart.
  add("story_06",
      {60,
       4,
       {{39, {58, 62, 65, 67}}, {44, {60, 63, 67, 70}}},
       {{Part::Pad, in::Pad(), 0.08},
        {Part::Bass, in::Bass(), 0.16, {0}, 3.8},
        Melody(in::MusicBox(), 0.16,
               Line({{0.5, 0}, {1.5, 82}, {1.5, 79}, {1, 86}, {1, 84}, {1.5, 87}, {1, 79}}))}});

  // The Neet ending: G major, a lullaby on the music box, warm and at home.
  add("ending_neet",
      {84,
       4,
       {{43, {59, 62, 67}}, {48, {60, 64, 67}}, {40, {59, 64, 67}}, {50, {57, 62, 66}}},
       {{Part::Pad, in::Pad(), 0.07},
        {Part::Hits, in::ElectricPiano(), 0.1, {0, 1, 2, 3}, 0.8},
        {Part::Bass, in::Bass(), 0.26, {0, 2}, 1.8, 1},
        Melody(in::MusicBox(), 0.34,
               Line({{1, 71},
                     {1, 74},
                     {1.5, 79},
                     {0.5, 78},
                     {1.5, 76},
                     {0.5, 74},
                     {1, 72},
                     {1, 76},
                     {1, 71},
                     {1, 67},
                     {1, 71},
                     {1, 76},
                     {1.5, 74},
                     {0.5, 72},
                     {1, 69},
                     {1, 66}}))}});

  // The Star ending: D major, bright brass, a driving bass and a tune that climbs.
  add("ending_star",
      {120,
       4,
       {{38, {62, 66, 69}}, {45, {61, 64, 69}}, {47, {62, 66, 71}}, {43, {62, 67, 71}}},
       {{Part::Hits, in::Brass(), 0.1, {0, 2.5, 3}, 0.6},
        {Part::Bass, in::Bass(), 0.3, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 0.45},
        {Part::Arpeggio, in::MusicBox(), 0.07, {0.25}, 1, 1},
        Melody(in::Brass(), 0.22,
               Line({{1, 69},
                     {1, 74},
                     {1, 78},
                     {1, 81},
                     {1.5, 76},
                     {0.5, 73},
                     {1, 76},
                     {1, 81},
                     {1, 78},
                     {1, 83},
                     {1, 81},
                     {1, 78},
                     {1, 79},
                     {0.5, 78},
                     {0.5, 76},
                     {2, 74}}))}});
  return out;
}

}  // namespace Lark::sounds
