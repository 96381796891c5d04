// Short synthesised stand-ins for the game's sounds, so every sound name plays before real
// recordings exist. Deterministic: the same bytes on every build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lark::sounds {

struct Placeholder {
  std::string path;  // resource path without extension, "larkStory/Sound/SE/button"
  std::vector<uint8_t> wav;
};

std::vector<Placeholder> MakePlaceholders();

}  // namespace Lark::sounds
