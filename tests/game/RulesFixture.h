// A started data manager with the game rules' services installed, master rows set by the test,
// parameters from a map, a hand-moved clock and the analytics events recorded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/Service.h"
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
  void SetUp() override {
    DataFixture::SetUp();
    Start();
    Install();
  }

  // The services anew, as after a start-up (the threshold is read again).
  void Install() {
    rules_ = Lark::GameRules::Create(Context());
    Lark::ServiceTable t;
    rules_.FillTable(t);
    Lark::Service::Install(t);
  }

  // A new process on the same data directory: the cache comes back from the database.
  void Reload() {
    auto& dm = Restart();
    dm.GetAllPlayerEntityDataList(dm.Model().PlayerStoryList, "player_story");
    dm.GetAllPlayerEntityDataList(dm.Model().PlayerStoryStateList, "player_story_state");
    dm.GetAllPlayerEntityDataList(dm.Model().PlayerStorySelectList, "player_story_select");
    Install();
  }

  Lark::GameContext Context() {
    Lark::GameContext c;
    c.param = [this](std::string_view key, float def) {
      auto it = params_.find(std::string(key));
      return it == params_.end() ? def : it->second;
    };
    c.now = [this] { return now_; };
    c.send_event = [this](const std::string& n, const std::string& k, const std::string& v) {
      events_.push_back({n, k, v});
    };
    return c;
  }

  // Every chapter of every brother released, open without end.
  static void ReleaseAllChapters() {
    auto& list = Lark::KD::M().StoryList;
    list.clear();
    int id = 1;
    for (int chara = 1; chara <= 6; ++chara) {
      for (int chapter = 1; chapter <= 9; ++chapter) {
        Lark::StoryEntity s;
        s.Id = id++;
        s.CharaId = chara;
        s.Chapter = chapter;
        s.StartDate = "null";
        list.push_back(s);
      }
    }
  }

  Lark::StoryProgressService& Story() { return *rules_.story_progress; }
  Lark::PlayerService& Player() { return *rules_.player; }
  Lark::TutorialService& Tutorial() { return *rules_.tutorial; }
  Lark::CharaService& Chara() { return *rules_.chara; }
  Lark::KTDataManagerModel& M() { return Lark::KD::M(); }

  std::map<std::string, float> params_;
  int64_t now_ = 1'700'000'000;
  std::vector<SentEvent> events_;
  Lark::GameRules rules_;
};

}  // namespace Lark::test
