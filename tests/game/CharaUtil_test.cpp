/*
 * Checks how a speaker's displayed name is turned into a character id and a backlog colour, with
 * fallbacks for names that match nobody.
 */
#include "game/CharaUtil.h"

#include <gtest/gtest.h>

namespace Lark::test {
namespace {

// Two spellings may share an id, as 11 does; unknown and empty names give Sub.
TEST(CharaUtilTest, SpeakerIds) {
  const std::pair<const char*, const char*> cases[] = {
      {"レン丸", "01"}, {"アキ丸", "06"},     {"ハナエ", "07"},
      {"たけお", "11"}, {"たけおくん", "11"}, {"鈴木ぴよ", "12"},
      {"ムーロ", "14"}, {"店員", "Sub"},      {"", "Sub"}};
  for (auto [name, id] : cases) EXPECT_EQ(CharaUtil::ConvertNameToId(name), id) << name;
}

TEST(CharaUtilTest, BacklogColours) {
  struct Case {
    const char* speaker;
    const char* first;
    const char* last;
    const char* colour;
  };
  // The player is recognised by last name followed by first name, 山田 then 花子.
  const Case cases[] = {
      {"ショウ丸", "花子", "山田", "#8e9ff7"},
      {"山田花子", "花子", "山田", "#ff0029"},
      {"花子", "花子", "山田", "#758B8F"},  // both names are needed
      {"店員", "", "", "#758B8F"},          // no names set: nobody is the player
      {"店員", "花子", "", "#758B8F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharaUtil::GetColorCodeByName(c.speaker, c.first, c.last), c.colour) << c.speaker;
  }
}

}  // namespace
}  // namespace Lark::test
