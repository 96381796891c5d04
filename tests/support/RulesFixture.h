// A started data manager with the game rules' services installed, master rows set by the test,
// parameters from a map, a hand-moved clock and the analytics events recorded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/KTDataManager.h"
#include "game/GameRules.h"
#include "support/DataFixture.h"

namespace Lark::test {

struct SentEvent {
  std::string name, key, value;
  bool operator==(const SentEvent&) const = default;
};

class RulesFixture : public DataFixture {
 protected:
  void SetUp() override;

  // The services anew, as after a start-up (the threshold is read again).
  void Install();
  // A new process on the same data directory: the cache comes back from the database.
  void Reload();
  Lark::GameContext Context();
  // Every chapter of every brother released, open without end.
  static void ReleaseAllChapters();

  Lark::StoryProgressService& Story() { return *rules_.story_progress; }
  Lark::PlayerService& Player() { return *rules_.player; }
  Lark::TutorialService& Tutorial() { return *rules_.tutorial; }
  Lark::CharaService& Chara() { return *rules_.chara; }
  Lark::KTDataManagerModel& M() { return Lark::KD::M(); }

  std::map<std::string, float> params_;
  Lark::CharaService::Assets chara_assets_;  // none: the characters load as nothing
  int64_t now_ = 1'700'000'000;
  std::vector<SentEvent> events_;
  Lark::GameRules rules_;
};

}  // namespace Lark::test
