// Short synthesised stand-ins for the game's sounds, so every sound name plays before real
// recordings exist: every BGM and SE of the stories' vocabulary, the interface's clicks, and a
// voice for each voice name a scenario set uses. Deterministic: the same bytes on every build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lark::sounds {

struct Placeholder {
  std::string path;  // resource path without extension, "larkStory/Sound/SE/button"
  std::vector<uint8_t> wav;
  bool operator==(const Placeholder&) const = default;
};

// The BGM and SE, and a voice for each of `voices` (resource paths, as a set names them).
std::vector<Placeholder> MakePlaceholders(const std::vector<std::string>& voices = {});

// The parts, for the list above.
std::vector<Placeholder> MakeMusic(const std::string& dir);
std::vector<Placeholder> MakeEffects(const std::string& dir);
std::vector<uint8_t> MakeVoice(const std::string& path);
// "larkStory/Sound/Voice/ren_1103" -> "ren".
std::string SpeakerOf(const std::string& voice);

// Every voice a scenario set names (sheet rows and Voice commands), from its folder; nothing
// when the folder holds no readable set.
std::vector<std::string> VoicesOfSet(const std::string& scenario_dir);

}  // namespace Lark::sounds
