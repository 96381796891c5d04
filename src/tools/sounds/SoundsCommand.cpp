// lark-pack sounds OUTDIR
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/pack/Commands.h"
#include "tools/sounds/PlaceholderSounds.h"

namespace Lark::pack {

int Sounds(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: lark-pack sounds OUTDIR\n";
    return 2;
  }
  const std::filesystem::path root = args[0];
  int written = 0;
  for (const auto& s : sounds::MakePlaceholders()) {
    const std::filesystem::path file = root / (s.path + ".wav");
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      std::cerr << "lark-pack sounds: cannot create " << file.parent_path() << ": " << ec.message()
                << "\n";
      return 1;
    }
    // Written beside and renamed, so a half-written file never looks finished.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(s.wav.data()),
                static_cast<std::streamsize>(s.wav.size()));
      if (!out) {
        std::cerr << "lark-pack sounds: cannot write " << tmp << "\n";
        return 1;
      }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
      std::cerr << "lark-pack sounds: cannot write " << file << ": " << ec.message() << "\n";
      return 1;
    }
    ++written;
  }
  std::cout << "lark-pack sounds: " << written << " sounds in " << root.string() << "\n";
  return 0;
}

}  // namespace Lark::pack
