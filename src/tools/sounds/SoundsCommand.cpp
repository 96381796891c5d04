// lark-pack sounds OUTDIR [--scenario DIR] [--home FILE]
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "outgame/audio/KTAudioManager.h"
#include "tools/pack/Commands.h"
#include "tools/sounds/HomeVoices.h"
#include "tools/sounds/PlaceholderSounds.h"

namespace Lark::pack {

namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    std::cerr << "lark-pack sounds: cannot create " << file.parent_path() << ": " << ec.message()
              << "\n";
    return false;
  }
  // Written beside and renamed, so a half-written file never looks finished.
  const fs::path tmp = file.string() + ".tmp";
  {
    // The stream lives only in this block, so its destructor closes the file before the rename
    // below.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "lark-pack sounds: cannot write " << tmp << "\n";
      return false;
    }
  }
  // A rename replaces a file already at the target, so a second run into the same folder
  // overwrites its sounds.
  fs::rename(tmp, file, ec);
  if (ec) {
    std::cerr << "lark-pack sounds: cannot write " << file << ": " << ec.message() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int Sounds(const std::vector<std::string>& args) {
  std::string out_dir, scenario_dir, home_file;
  for (size_t i = 0; i < args.size(); ++i) {
    // An option given last has no value and falls to the final branch, as a second folder does:
    // `out --home` clears out_dir and so ends in the usage text.
    if (args[i] == "--scenario" && i + 1 < args.size()) {
      scenario_dir = args[++i];
    } else if (args[i] == "--home" && i + 1 < args.size()) {
      home_file = args[++i];
    } else if (out_dir.empty() && args[i].rfind("--", 0) != 0) {
      out_dir = args[i];
    } else {
      out_dir.clear();
      break;
    }
  }
  if (out_dir.empty()) {
    std::cerr << "usage: lark-pack sounds OUTDIR [--scenario DIR] [--home FILE]\n";
    return 2;
  }
  const fs::path root = out_dir;
  std::vector<std::string> voices;
  if (!scenario_dir.empty()) voices = sounds::VoicesOfSet(scenario_dir);
  // Read before the first sound is written, so a bad table leaves the output folder as it was.
  if (!home_file.empty()) {
    auto home = sounds::VoicesOfHomeReactions(home_file);
    if (!home) {
      std::cerr << "lark-pack sounds: " << home.error() << "\n";
      return 1;
    }
    // A path named by both sources stands here twice; MakePlaceholders makes one sound of it.
    voices.insert(voices.end(), home->begin(), home->end());
  }
  // These paths start from the same root as the folder walk below, so its entries can be looked up
  // here.
  std::set<fs::path> written;
  size_t bytes = 0;
  for (const auto& s : sounds::MakePlaceholders(voices)) {
    const fs::path file = root / (s.path + ".wav");
    if (!WriteFile(file, s.wav)) return 1;
    written.insert(file);
    bytes += s.wav.size();
  }
  // Voices the set no longer names go, so they are not packed for ever.
  std::error_code ec;
  const fs::path voice_dir = root / Lark::KTAudioManager::VoicePath;
  // Collected first and removed after the walk, since it is unspecified whether a directory
  // iterator notices entries deleted under it.
  std::vector<fs::path> stale;
  // Subfolders are not entered, and a folder that cannot be opened sets ec, which ends the loop
  // before its first pass.
  for (fs::directory_iterator it(voice_dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".wav" && !written.count(it->path())) stale.push_back(it->path());
  }
  for (const auto& p : stale) fs::remove(p, ec);
  std::cout << "lark-pack sounds: " << written.size() << " sounds (" << voices.size() << " voices, "
            << bytes / 1024 << " KiB) in " << root.string() << "\n";
  return 0;
}

}  // namespace Lark::pack
