/*
 * Puts the game rules on top of the data manager started through DataFixture. SetUp starts the
 * data first, then Install creates the rules over a context whose callbacks lead back to the
 * fixture's members, and registers their services. Reload restarts the data, reads four player
 * story tables back into the model and only then installs again.
 */
#include "support/RulesFixture.h"

#include "common/Service.h"

namespace Lark::test {

void RulesFixture::SetUp() {
  DataFixture::SetUp();
  Start();
  Install();
}

void RulesFixture::Install() {
  rules_ = Lark::GameRules::Create(Context(), chara_assets_);
  Lark::ServiceTable t;
  rules_.FillTable(t);
  Lark::Service::Install(t);
}

void RulesFixture::Reload() {
  auto& dm = Restart();
  dm.GetAllPlayerEntityDataList(dm.Model().PlayerStoryList, "player_story");
  dm.GetAllPlayerEntityDataList(dm.Model().PlayerStoryStateList, "player_story_state");
  dm.GetAllPlayerEntityDataList(dm.Model().PlayerStorySelectList, "player_story_select");
  dm.GetAllPlayerEntityDataList(dm.Model().PlayerStoryReadList, "player_story_read");
  Install();
}

Lark::GameContext RulesFixture::Context() {
  Lark::GameContext c;
  // The callbacks look at the members when called, so a test can change `params_` or `now_` after
  // SetUp. A parameter missing from the map gives the caller's default.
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

void RulesFixture::ReleaseAllChapters() {
  auto& list = Lark::KD::M().StoryList;
  list.clear();
  int id = 1;
  for (int chara = 1; chara <= 6; ++chara) {
    for (int chapter = 1; chapter <= 9; ++chapter) {
      Lark::StoryEntity s;
      // Ids run on across characters, 1 to 54: character 2, chapter 1 gets 10.
      s.Id = id++;
      s.CharaId = chara;
      s.Chapter = chapter;
      s.StartDate = "null";
      list.push_back(s);
    }
  }
}

}  // namespace Lark::test
