/*
 * Checks how help rows are grouped into categories, how the answers on the detail screen fold, and
 * which addresses in an answer become links. The rows sit in the master data, and the chosen top
 * category sits in a HelpService that the fixture installs, so the screens and the test work on
 * the same object. Pressing a cell on the top screen stores its index there, which has to happen
 * before the detail screen is prepared. The last test gives plain strings to FindHelpLinks and
 * needs no fixture.
 */
#include <gtest/gtest.h>

#include "common/Service.h"
#include "outgame/help/HelpLinks.h"
#include "outgame/help/HelpScreens.h"
#include "outgame/help/HelpService.h"
#include "platform/ui/Components.h"
#include "platform/ui/LinkText.h"
#include "support/HomeFixture.h"
#include "support/TestDevice.h"

namespace Lark::test {
namespace {

// Builds one row from its id, categories and question; the default answer serves rows whose answer
// text does not matter.
HelpEntity H(int id, const char* top, const char* sub, const char* q, const char* a = "答え") {
  HelpEntity h;
  h.Id = id;
  h.CategoryTop = top;
  h.CategorySub = sub;
  h.CategoryDetail = q;
  h.Detail = a;
  return h;
}

// The rows deliberately mix their top categories, so grouping cannot succeed by simply reading
// neighbours together.
class HelpTest : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    M().HelpList = {
        H(1, "遊び方", "ストーリー", "Q1"),
        H(2, "データ", "引き継ぎ", "Q2"),
        H(3, "遊び方", "チップ", "Q3",
          "詳しくは https://a.example/help へ。javascript:alert(1) は開かない"),
        H(4, "遊び方", "ストーリー", "Q4", "長い答え。\n二行目。\n三行目。\n四行目。"),
        H(5, "データ", "ストーリー", "Q5"),  // the same sub-category under another top
        H(6, "", "迷子", "Q6"),              // no top category: not shown
    };
    ServiceTable t;
    rules_.FillTable(t);
    // Set after FillTable, so this entry is the one that stays when the table is installed.
    t.help = &help_;
    Service::Install(t);
  }
  HelpService help_;
};

// Rows 1 and 2 introduce the two top categories, so they come in that order. Under the first, rows
// 1 and 4 share a sub-category that is listed once, and row 3 adds the second.
TEST_F(HelpTest, RowsGroupByFirstAppearanceUnderEachTopCategory) {
  EXPECT_EQ(help_.GetHelpTopInfoList(), (std::vector<std::string>{"遊び方", "データ"}));
  EXPECT_EQ(help_.GetHelpSubInfoList("遊び方"), (std::vector<std::string>{"ストーリー", "チップ"}));
  EXPECT_EQ(help_.GetHelpSubInfoList("データ"),
            (std::vector<std::string>{"引き継ぎ", "ストーリー"}));
  std::vector<int> ids;
  for (const auto& h : help_.GetHelpDetailInfoList("遊び方", "ストーリー")) ids.push_back(h.Id);
  EXPECT_EQ(ids, (std::vector<int>{1, 4}));
  ids.clear();
  for (const auto& h : help_.GetHelpDetailInfoList("データ", "ストーリー")) ids.push_back(h.Id);
  EXPECT_EQ(ids, (std::vector<int>{5}));
  // Two top categories make 0 and 1 the valid indexes; anything outside gives an empty title.
  for (int index : {-1, 2, 99}) {
    help_.SelectedHelpTopIndex = index;
    EXPECT_EQ(help_.GetSelectedHelpTopTitle(), "") << index;
  }
  help_.SelectedHelpTopIndex = 1;
  EXPECT_EQ(help_.GetSelectedHelpTopTitle(), "データ");
  M().HelpList.clear();
  EXPECT_TRUE(help_.GetHelpTopInfoList().empty());
}

TEST_F(HelpTest, AnAnswerOpensAndClosesAndTheListGrowsByThatAnswerAlone) {
  auto& top = View("Prefabs/UI/Outgame/HelpTopScreen");
  Frames(2);
  std::vector<HelpTopCell*> cells;
  top.GetInChildren(cells);
  ASSERT_EQ(cells.size(), 2u);
  cells[0]->GetNode().Get<plat::ui::Button>()->Press();
  EXPECT_EQ(help_.SelectedHelpTopIndex, 0);

  auto& root = View("Prefabs/UI/Outgame/HelpDetailScreen");
  Frames(1);
  auto* detail = root.Get<HelpDetailScreen>();
  detail->OnPrepareShow();
  Frames(2);
  EXPECT_EQ(root.Find("header/headerBand/title")->Get<plat::ui::Text>()->text, "遊び方");
  std::vector<HelpDetailCategory*> headings;
  root.GetInChildren(headings);
  EXPECT_EQ(headings.size(), 2u);
  auto* acc = detail->Accordion();
  ASSERT_NE(acc, nullptr);
  // Items follow their headings, not the row ids: both questions of the first sub-category come
  // before the one of the second. Index 1 is therefore the four-line answer and index 2 the one
  // with addresses.
  ASSERT_EQ(acc->Items().size(), 3u);  // Q1, Q4, Q3
  // The height with every answer closed; each later height is this plus the one open answer.
  const float base = detail->BaseHeight();
  EXPECT_EQ(detail->ContentHeight(), base);
  for (const auto& item : acc->Items()) EXPECT_FALSE(item.content->ActiveSelf());

  // The frame after the press lets the new heights settle before they are read.
  auto press = [&](size_t i) {
    acc->Items()[i].toggle->Get<plat::ui::Button>()->Press();
    Frames(1);
  };
  auto toggle = [&](size_t i) { return acc->Items()[i].toggle->Get<HelpDetailAccordionToggle>(); };
  press(1);  // the long answer
  EXPECT_TRUE(acc->Items()[1].open);
  EXPECT_TRUE(acc->Items()[1].content->ActiveSelf());
  EXPECT_TRUE(toggle(1)->ShowsOpen());
  const float longAnswer = acc->Items()[1].content->Transform().size.y;
  // A lower bound of 28 for each of the four lines, 112 in all, on top of the margin.
  EXPECT_GT(longAnswer, HelpDetailScreen::_contentMarginY + 4 * 28);
  EXPECT_EQ(detail->ContentHeight(), base + longAnswer);

  press(0);  // opening another closes the first; the height is the base plus the new one
  EXPECT_FALSE(acc->Items()[1].open);
  EXPECT_FALSE(acc->Items()[1].content->ActiveSelf());
  EXPECT_FALSE(toggle(1)->ShowsOpen());
  EXPECT_TRUE(toggle(0)->ShowsOpen());
  const float shortAnswer = acc->Items()[0].content->Transform().size.y;
  EXPECT_LT(shortAnswer, longAnswer);
  EXPECT_EQ(detail->ContentHeight(), base + shortAnswer);

  // Pressing the open question closes it, and no other opens in its place.
  press(0);
  EXPECT_FALSE(acc->Items()[0].open);
  EXPECT_FALSE(toggle(0)->ShowsOpen());
  EXPECT_EQ(detail->ContentHeight(), base);

  // The answer's https address is a link that opens; nothing else in it is.
  auto* answer = acc->Items()[2].content->Get<HelpDetailAccordionContent>();
  const std::string& text = answer->Description()->text;
  // A link is wrapped in colour markup, so the address must stand exactly between the tags,
  // without the text that follows it. The script address must not follow a tag.
  EXPECT_NE(text.find(">https://a.example/help</color>"), std::string::npos) << text;
  EXPECT_EQ(text.find(">javascript"), std::string::npos) << text;
  auto* links = answer->Description()->GetNode().Get<plat::ui::LinkText>();
  ASSERT_NE(links, nullptr);
  // The link event is raised directly, without finding the text's place on screen.
  links->on_link.Invoke("https://a.example/help");
  EXPECT_EQ(device_->calls, (std::vector<std::string>{"url https://a.example/help"}));

  // Every visit starts closed and at the top.
  press(2);
  // With an answer open and the list scrolled away, the next showing has something to reset.
  root.Find("list/Content")->Transform().position.y = -300;
  detail->OnHidden();
  Frames(1);
  detail->OnPrepareShow();
  Frames(1);
  // The accordion is fetched again, so the check does not rely on the earlier pointer still being
  // current.
  for (const auto& item : detail->Accordion()->Items()) EXPECT_FALSE(item.open);
  EXPECT_EQ(detail->ContentHeight(), base);
  EXPECT_EQ(root.Find("list/Content")->Transform().position.y, 0);
}

// Links come in text order and keep their spelling, even in capitals, but a repeated address is
// listed once. A closing bracket, Japanese punctuation or a final full stop is not part of the
// address. A scheme with nothing after it, or one glued to a preceding letter, gives no link.
TEST(HelpLinksTest, OnlyAddressesOfTheSchemesTheGameOpensBecomeLinks) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V links;
  };
  const Case cases[] = {
      {"詳しくは https://lark.example.invalid/support をご覧ください。",
       V{"https://lark.example.invalid/support"}},
      {"https://a.example/x。またはmailto:help@a.example、market://details?id=lark",
       V{"https://a.example/x", "mailto:help@a.example", "market://details?id=lark"}},
      {"連絡先: mailto:help@a.example.", V{"mailto:help@a.example"}},
      {"(market://details?id=lark) と HTTPS://A.EXAMPLE/",
       V{"market://details?id=lark", "HTTPS://A.EXAMPLE/"}},
      {"http://a.example javascript:alert(1) file:///etc/passwd intent://x", V{}},
      {"https:// だけ", V{}},
      {"xhttps://a.example", V{}},
      {"https://a.example https://a.example", V{"https://a.example"}},
      {"", V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(FindHelpLinks(c.text), c.links) << c.text;
}

}  // namespace
}  // namespace Lark::test
