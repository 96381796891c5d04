/*
 * Gathers the sounds to write: music first, then effects, then one generated voice for each
 * distinct path. The voice paths come from the caller; VoicesOfSet can supply them by loading a
 * scenario folder and keeping the audio assets under the voice prefix. Both functions pass the
 * names through a std::set, so repeats collapse and voices come out in name order.
 */
#include "tools/sounds/PlaceholderSounds.h"

#include <set>

#include "outgame/audio/KTAudioManager.h"
#include "platform/res/ResourceSource.h"
#include "platform/vn/Scenario.h"
#include "tools/vnlint/GameCommands.h"

namespace Lark::sounds {

std::vector<Placeholder> MakePlaceholders(const std::vector<std::string>& voices) {
  using Lark::KTAudioManager;
  std::vector<Placeholder> out = MakeMusic(KTAudioManager::BgmPath);
  for (auto& e : MakeEffects(KTAudioManager::SePath)) out.push_back(std::move(e));
  // Named by the sample views (the demo's voice button).
  std::set<std::string> all(voices.begin(), voices.end());
  all.insert(std::string(KTAudioManager::VoicePath) + "sample_voice");
  for (const auto& v : all) out.push_back({v, MakeVoice(v)});
  return out;
}

std::vector<std::string> VoicesOfSet(const std::string& scenario_dir) {
  plat::res::FolderSource folder(scenario_dir);
  auto read = [&](const std::string& path) -> std::optional<std::string> {
    // The folder is asked for a path without its extension, so "index.tsv" is read as the text
    // asset "index".
    auto bytes = folder.Read(plat::vn::StripExtension(path), plat::res::AssetType::Text);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  };
  std::vector<plat::vn::Diagnostic> problems;
  plat::vn::ScenarioSet set = plat::vn::ReadScenarioSet("index.tsv", read, problems);
  // A set with problems still names its voices; the linter tells the problems.
  plat::vn::LoadOutput loaded = plat::vn::LoadScenario(set, {pack::GameCommandChecker()});
  const std::string prefix = Lark::KTAudioManager::VoicePath;
  std::set<std::string> voices;
  for (const auto& a : loaded.scenario->assets) {
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    if (a.type == plat::res::AssetType::Audio && a.path.rfind(prefix, 0) == 0) {
      voices.insert(a.path);
    }
  }
  return {voices.begin(), voices.end()};
}

}  // namespace Lark::sounds
