/*
 * Prints one brother's story progress as text from a data directory. RunPrintProgress sets up the
 * engine and device, then PrintProgress reads the tables into the data manager's model, builds the
 * game rules over it and writes the report. Judgements such as the ending threshold or a chapter's
 * release come from the story service, while points and scene lines come straight from the loaded
 * rows. The device has to be installed before the first table is read, and the tables loaded
 * before the rules are asked.
 */
#include "tools/progress/ProgressReport.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <map>
#include <ostream>
#include <set>

#include "common/KTAppVersion.h"
#include "common/MasterDate.h"
#include "common/SingletonRegistry.h"
#include "data/AbstractDAO.h"
#include "data/KTDataManager.h"
#include "data/SecureStoreUtility.h"
#include "game/BrotherDefExt.h"
#include "game/GameRules.h"
#include "platform/core/Engine.h"
#include "platform/os/Device.h"

namespace Lark::tools {
namespace {

using namespace Lark;

// Takes a plain int because it serves both the converted chapter state and the raw ChapterState of
// a row; a value outside the list prints "?" instead of failing.
const char* StateName(int state) {
  switch (state) {
    case 0:
      return "Closed";
    case 1:
      return "NowReading";
    case 2:
      return "Cleared";
    case -1:
      return "None(-1)";
    default:
      return "?";
  }
}

const char* EndingName(int ending) {
  switch (ending) {
    case 0:
      return "None";
    case 1:
      return "Neet";
    case 2:
      return "Star";
    case 3:
      return "All";
    default:
      return "?";
  }
}

// Unlike the two functions above, any unlisted value counts as "Normal" here, not as "?".
const char* TypeName(ChapterType t) {
  switch (t) {
    case ChapterType::NeetEnding:
      return "NeetEnding";
    case ChapterType::StarEnding:
      return "StarEnding";
    default:
      return "Normal";
  }
}

// The game manager's rule for parameters: the later row of a keyword wins.
float ParamFromCache(std::string_view key, float def) {
  float v = def;
  // There is no early exit on a match: rows 30 and 50 for one keyword give 50, and a keyword
  // without a row gives def.
  for (const auto& p : KD::M().ParameterList) {
    if (p.Keyword == key) v = p.Number;
  }
  return v;
}

bool HasGameData(const std::string& data_dir, std::ostream& err) {
  namespace fs = std::filesystem;
  // With an error code, a path that cannot be examined counts as missing instead of throwing.
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(data_dir) / AbstractDAO::Define::DB_NAME, ec) ||
      !fs::is_regular_file(fs::path(data_dir) / SecureStoreUtility::kDataFileName, ec)) {
    err << "no game data in '" << data_dir << "'\n";
    return false;
  }
  return true;
}

}  // namespace

std::optional<int> ParseBrother(const std::string& text) {
  // The match is exact, so "3" is accepted but "03" is not.
  for (int i = 1; i <= 6; ++i) {
    auto b = static_cast<BrotherDef>(i);
    if (text == std::to_string(i) || text == BrotherDefExt::EnumName(b)) return i;
  }
  return std::nullopt;
}

int PrintProgress(const std::string& data_dir, const std::string& brother, std::ostream& out,
                  std::ostream& err) {
  auto chara = ParseBrother(brother);
  if (!chara) {
    err << "unknown brother '" << brother << "' (1..6 or ren, sho, tai, yuu, mei, aki)\n";
    return 1;
  }
  // Checked here as well as in RunPrintProgress, because this function can also be called on its
  // own.
  if (!HasGameData(data_dir, err)) return 1;

  // Read only: no table is set up or written, so the player's file stays as it was.
  KTDataManager& dm = KD::I();
  auto& m = dm.Model();
  // These three tables are required; the first one that fails stops the report before anything is
  // written to out.
  if (!dm.GetEntityData(1, m.PlayerEntity, PlayerEntity::TableName) ||
      !dm.GetAllPlayerEntityDataList(m.PlayerStoryList, PlayerStoryEntity::TableName) ||
      !dm.GetAllPlayerEntityDataList(m.PlayerStoryStateList, PlayerStoryStateEntity::TableName)) {
    err << "the player tables in '" << data_dir << "' cannot be read\n";
    return 1;
  }
  // Master data is optional: a failure here only adds the "default" note to the threshold line. If
  // the story table fails, the parameter table is not read at all.
  bool has_master = dm.GetAllEntityDataList(m.StoryList, StoryEntity::TableName) &&
                    dm.GetAllEntityDataList(m.ParameterList, ParameterEntity::TableName);

  GameContext context;
  context.param = ParamFromCache;
  context.now = [] { return MasterDate::DeviceNow(); };
  GameRules rules = GameRules::Create(context);
  StoryProgressService& story = *rules.story_progress;

  const int id = *chara;
  auto b = static_cast<BrotherDef>(id);
  // Searches the loaded rows directly, so the heading can say "no record yet" while the state
  // below is still printed.
  bool known = m.PlayerStoryStateList.Contains(
      [&](const PlayerStoryStateEntity& s) { return s.CharaId == id; });
  const PlayerStoryStateEntity state = story.GetPlayerStoryStateEntity(id);

  out << "brother " << id << " " << BrotherDefExt::EnumName(b) << " (" << BrotherDefExt::Name(b)
      << ")" << (known ? "" : " - no record yet") << "\n";
  out << "lap " << state.CountOfLap << "  clear state " << EndingName(state.ClearState)
      << "  playable ending " << EndingName(state.PlayableEnding) << "\n";
  out << "home endings: Neet " << (state.CanShowNeetEDFromHome ? "yes" : "no") << ", Star "
      << (state.CanShowStarEDFromHome ? "yes" : "no") << "\n";
  out << "continue: ";
  if (state.ContinueChapterId > 0) {
    out << "chapter " << state.ContinueChapterId << " scene " << state.ContinueSceneId << "\n";
  } else {
    out << "-\n";
  }
  out << "ending threshold " << story.EndingPlayablePoint
      << (has_master ? "" : " (no master data: default)") << "  chips "
      << m.PlayerEntity.Peek().ChipCount << "\n";
  out << "may choose an ending now: " << (story.CanShowSelectEnding(id) ? "yes" : "no") << "\n";

  // Starting from the current lap keeps it in the list even without rows, where it shows 0 points.
  // The set also sorts and removes repeats: current lap 2 with rows of laps 1, 1 and 2 prints 1,
  // then 2.
  std::set<int> laps{state.CountOfLap};
  for (const auto& e : m.PlayerStoryList.Peek()) {
    if (e.CharaId == id) laps.insert(e.Lap);
  }
  out << "points per lap:\n";
  for (int lap : laps) {
    // Totals cover every chapter and scene row of the lap, so they can exceed what a single
    // chapter shows.
    int neet = 0, star = 0;
    for (const auto& e : m.PlayerStoryList.Peek()) {
      if (e.CharaId == id && e.Lap == lap) {
        neet += e.NeetPoint;
        star += e.StarPoint;
      }
    }
    out << "  lap " << lap << ": Neet " << neet << "  Star " << star << "\n";
  }

  out << "chapters of lap " << state.CountOfLap << " (scene: state, * opened, Neet/Star points):\n";
  for (int chapter = 1; chapter <= 9; ++chapter) {
    ChapterOpenData d = story.GetChapterOpenData(id, chapter);
    // setw applies to the next item only, but std::left stays on the stream, hence the std::right
    // at the end that restores alignment for later output.
    out << "  " << chapter << " " << std::left << std::setw(10) << TypeName(d.Type) << " "
        << std::setw(10) << StateName(ToInt(d.State)) << " " << d.ReadScene << "/5 "
        << (story.IsOpenedStory(id, chapter) ? "released" : "not released") << "\n"
        << std::right;
    for (int scene = 1; scene <= 5; ++scene) {
      // Takes the first row that fits the current lap; rows of earlier laps count only in the
      // totals above.
      auto it = std::find_if(m.PlayerStoryList.Peek().begin(), m.PlayerStoryList.Peek().end(),
                             [&](const PlayerStoryEntity& e) {
                               return e.CharaId == id && e.ChapterId == chapter &&
                                      e.SceneId == scene && e.Lap == state.CountOfLap;
                             });
      // A scene without a row is skipped, so an untouched chapter prints just its heading line.
      if (it == m.PlayerStoryList.Peek().end()) continue;
      out << "      " << scene << ": " << StateName(it->ChapterState)
          << (it->PurchaseType > 0 ? "*" : "") << " " << it->NeetPoint << "/" << it->StarPoint
          << "\n";
    }
  }
  return 0;
}

int RunPrintProgress(const std::string& data_dir, const std::string& brother, std::ostream& out,
                     std::ostream& err) {
  // Before the device exists: it would make the folder.
  if (!HasGameData(data_dir, err)) return 1;
  plat::Engine engine;
  engine.Install<plat::os::Device>(
      std::make_unique<plat::os::DesktopDevice>(KTAppVersion::BuildDesktopConfig(data_dir)));
  int code = PrintProgress(data_dir, brother, out, err);
  // Runs while the engine still exists, since the engine is a local destroyed on return; the exit
  // code is kept in a variable for that reason.
  SingletonRegistry::Reset();
  return code;
}

}  // namespace Lark::tools
