// The name fields' check when editing ends.
#include "story/InputFilter.h"

#include <gtest/gtest.h>

#include "game/StoryDefs.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"

namespace Lark::test {
namespace {

// Ends an edit in a name field with various texts and checks what the field then shows and whether
// the player is cautioned. Word builds the forbidden words that the filter compares with, and each
// table row starts from a field showing ハル. A second, refused edit then reveals which text the
// filter kept to fall back on.
NgWordEntity Word(WordMatchType type, std::string word) {
  NgWordEntity w;
  w.Type = ToInt(type);
  w.Word = std::move(word);
  return w;
}

struct Typed {
  const char* name;
  const char* typed;
  const char* shown;
  InputFilter::Outcome outcome;
};

class InputFilterTest : public ::testing::TestWithParam<Typed> {};

TEST_P(InputFilterTest, LeavesTheFieldShowing) {
  const Typed& c = GetParam();
  const std::vector<NgWordEntity> words = {Word(WordMatchType::Perfect, "ばか"),
                                           Word(WordMatchType::Partial, "運営")};
  plat::ui::Node node;
  auto& field = node.Add<plat::ui::InputField>();
  // Set before the filter is built, so that ハル is the text it restores.
  field.SetText("ハル", false);
  int cautions = 0;
  InputFilter filter(
      field, [&] { ++cautions; }, &words);
  field.Type(c.typed);
  EXPECT_EQ(field.GetText(), c.shown);
  // Only a refusal cautions; restoring an emptied field is silent.
  EXPECT_EQ(cautions, c.outcome == InputFilter::Outcome::Refused ? 1 : 0);
  // What the next refused text falls back to.
  field.Type("ばか");
  EXPECT_EQ(field.GetText(), c.shown);
}

// The limit counts characters, not bytes: あいうえおか is 18 bytes in UTF-8 and keeps five characters.
// The bytes E3 80 80 are the full-width space, which counts as blank too.
INSTANTIATE_TEST_SUITE_P(
    Table, InputFilterTest,
    ::testing::Values(
        Typed{"accepted", "ミナ", "ミナ", InputFilter::Outcome::Accepted},
        Typed{"sixCharactersCutToFive", "あいうえおか", "あいうえお",
              InputFilter::Outcome::Accepted},
        Typed{"lineFeedsAndTabsGo", "ミ\nナ\t", "ミナ", InputFilter::Outcome::Accepted},
        Typed{"emptyRestores", "\n", "ハル", InputFilter::Outcome::Restored},
        Typed{"onlySpacesRefused", " \xE3\x80\x80 ", "ハル", InputFilter::Outcome::Refused},
        Typed{"perfectWordRefused", "ばか", "ハル", InputFilter::Outcome::Refused},
        Typed{"perfectWordInsideAccepted", "ばかり", "ばかり", InputFilter::Outcome::Accepted},
        Typed{"partialWordRefused", "ぼく運営", "ハル", InputFilter::Outcome::Refused},
        // Spaces around a name are part of it.
        Typed{"spacedNameAccepted", " ミナ", " ミナ", InputFilter::Outcome::Accepted}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Lark::test
