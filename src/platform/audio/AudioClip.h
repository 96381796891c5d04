// A sound loaded by resource path: the file's bytes, kept for the device to decode, and its
// length, known without decoding so every device agrees when a sound has ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::audio {

struct AudioClip {
  std::string path;  // resource path, "larkStory/Sound/SE/button"
  std::string name;  // its last component, "button"
  std::vector<uint8_t> bytes;
  double seconds = 0;
};

}  // namespace plat::audio
