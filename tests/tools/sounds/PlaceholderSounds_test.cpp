/*
 * Makes the placeholder sounds in memory and parses them as WAV to check their length, size and
 * distinctness, then runs the Sounds command and looks at the files it writes. The voices are not
 * a fixed list: VoicesOfSet collects them from the scenario folder, so these tests follow the
 * sample stories. Sound paths carry no extension until the command writes them as .wav files.
 */
#include "tools/sounds/PlaceholderSounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/audio/Wav.h"
#include "support/TempDir.h"
#include "tools/pack/Commands.h"

namespace fs = std::filesystem;

namespace Lark::test {
namespace {

const std::string kScenarios = std::string(LARK_TEST_SOURCE_DIR) + "/content/scenario";

// If two placeholders had the same path, the later one would silently replace the earlier.
std::map<std::string, std::vector<uint8_t>> ByPath(
    const std::vector<Lark::sounds::Placeholder>& v) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const auto& p : v) out[p.path] = p.wav;
  return out;
}

// The names the stories may use: each has its own sound, none a copy of another.
TEST(PlaceholderSounds, TheStoriesVocabularyIsMadeEachItsOwn) {
  const auto made = ByPath(Lark::sounds::MakePlaceholders());
  struct Name {
    std::string path;
    double min_seconds;
  };
  std::vector<Name> names;
  for (const char* bgm : {"story_01", "story_02", "story_03", "story_04", "story_05", "story_06",
                          "ending_neet", "ending_star", "prologue", "home"}) {
    names.push_back({std::string("larkStory/Sound/BGM/") + bgm, 5.0});  // loops, not blips
  }
  for (const char* se : {"phone", "paper", "door", "knock", "footsteps", "doorbell", "dish", "rain",
                         "wind", "applause", "camera", "notify", "heart", "surprise", "kachinko",
                         "button", "change", "common_btn"}) {
    names.push_back({std::string("larkStory/Sound/SE/") + se, 0.05});
  }
  std::set<std::vector<uint8_t>> distinct;
  for (const auto& n : names) {
    auto it = made.find(n.path);
    ASSERT_NE(it, made.end()) << n.path;
    auto info = plat::audio::ParseWav(it->second);
    ASSERT_TRUE(info) << n.path << ": " << info.error();
    EXPECT_GE(info->Seconds(), n.min_seconds) << n.path;
    // The set holds the complete bytes of each sound, and insert reports false when an equal one
    // is already there. Music and effects share the set, so they are compared with each other too.
    EXPECT_TRUE(distinct.insert(it->second).second) << n.path << " sounds like another";
  }
  EXPECT_EQ(Lark::sounds::MakeEffects(""), Lark::sounds::MakeEffects(""))
      << "the same bytes on every build";
}

// Every voice the sample set names is made, short and small, in its speaker's own voice.
TEST(PlaceholderSounds, EveryVoiceOfTheSetIsMadeSmall) {
  const auto voices = Lark::sounds::VoicesOfSet(kScenarios);
  // Besides catching an empty scenario folder, this keeps the average below from dividing by zero.
  ASSERT_FALSE(voices.empty());
  size_t total = 0;
  for (const auto& v : voices) {
    auto wav = Lark::sounds::MakeVoice(v);
    auto info = plat::audio::ParseWav(wav);
    ASSERT_TRUE(info) << v;
    EXPECT_LT(info->Seconds(), 1.5) << v;
    total += wav.size();
  }
  // A full set voices about three lines a scene: 810 voices must stay a few megabytes.
  EXPECT_LT(total / voices.size() * 810, 6u << 20);
  // Two speakers saying the "same" line do not sound alike.
  EXPECT_NE(Lark::sounds::MakeVoice("larkStory/Sound/Voice/ren_1101"),
            Lark::sounds::MakeVoice("larkStory/Sound/Voice/mei_1101"));
  EXPECT_EQ(Lark::sounds::SpeakerOf("larkStory/Sound/Voice/mother_0001"), "mother");
}

TEST(PlaceholderSounds, TheCommandWritesEverySoundAndDropsVoicesNoLongerNamed) {
  TempDir tmp;
  const fs::path out = tmp.Path();
  fs::create_directories(out / "larkStory/Sound/Voice");
  // Stands for a voice from an earlier run, so its name must be one that no scenario uses.
  std::ofstream(out / "larkStory/Sound/Voice/ren_9999.wav") << "old";
  EXPECT_EQ(Lark::pack::Sounds({out.string(), "--scenario", kScenarios}), 0);
  EXPECT_FALSE(fs::exists(out / "larkStory/Sound/Voice/ren_9999.wav"));
  for (const auto& v : Lark::sounds::VoicesOfSet(kScenarios)) {
    EXPECT_TRUE(fs::exists(out / (v + ".wav"))) << v;
  }
  EXPECT_TRUE(fs::exists(out / "larkStory/Sound/BGM/story_04.wav"));
  // Called without an output folder, the command returns 2 and not the 0 of a successful run.
  EXPECT_EQ(Lark::pack::Sounds({}), 2);
}

}  // namespace
}  // namespace Lark::test
