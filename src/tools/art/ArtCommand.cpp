/*
 * Runs the art command: makes the output folder, draws the characters and then the scenery into
 * it, and prints the counts. The result is 0 on success, 1 at the first failure and 2 for wrong
 * arguments.
 */
#include <filesystem>
#include <iostream>

#include "platform/core/Log.h"
#include "tools/art/CharacterArt.h"
#include "tools/art/SceneryArt.h"
#include "tools/pack/Commands.h"

namespace Lark::pack {

int ArtCommand(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty()) {
    std::cerr << "usage: lark-pack art OUTDIR\n";
    return 2;
  }
  const std::string& root = args[0];
  std::error_code ec;
  // A folder that already exists is no error, so the command can run again over its own output.
  std::filesystem::create_directories(root, ec);
  if (ec) {
    plat::log::Error(root + ": " + ec.message());
    return 1;
  }
  for (const auto& c : Lark::art::Characters()) {
    if (auto r = Lark::art::WriteCharacter(c, root); !r) {
      plat::log::Error(r.error());
      return 1;
    }
  }
  std::vector<std::string> written;
  if (auto r = Lark::art::WriteScenery(root, written); !r) {
    plat::log::Error(r.error());
    return 1;
  }
  std::cout << "art: " << Lark::art::Characters().size() << " characters and " << written.size()
            << " pictures in " << root << "\n";
  return 0;
}

}  // namespace Lark::pack
