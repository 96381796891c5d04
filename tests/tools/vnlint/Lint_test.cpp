/*
 * Tests the scenario linter from outside: sheets are written to a temporary folder, or the sample
 * set is taken as it stands, the linter runs over the whole set, and its findings are compared as
 * text. The fixture can write a set that passes, so a test adds just the sheets that hold its own
 * mistakes. Findings come as problems, which fail a run, and warnings, which do not. A place reads
 * sheet:row:column, counted from 1 with the header as row 1, so the first row under a label in row
 * 2 is row 3. The files must be on disk before the linter is called.
 */
#include "tools/vnlint/Lint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "frontend/sdl/TextEngine.h"
#include "support/TempDir.h"
#include "support/VnFixture.h"
#include "tools/pack/Commands.h"
#include "tools/vnlint/MessageWindow.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so no sheet written by one test is seen by the
// next. WriteSet followed by Lint is the short way; tests that need a faulty index or parameter
// sheet, resources or a font call Write and fill in the options themselves.
class LintTest : public ::testing::Test {
 protected:
  // The other helpers build their paths from dir, so it has to be set here before a test body
  // runs.
  void SetUp() override {
    dir = tmp_.Path();
    fs::create_directories(dir / "scenario");
    fs::create_directories(dir / "res" / "Story" / "Bg");
  }
  // Replaces a file that is already there, which lets a test write a second set over the first.
  // Binary mode keeps the bytes as given, as the sheets with a control character or Shift-JIS text
  // need. The stream is a temporary, closed at the end of its statement, so the text is on disk
  // when the linter opens the file.
  void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Every required label on one line each, so a set passes the label check; `elsewhere` are
  // written by a sheet of the test.
  std::string AllLabels(const std::set<std::string>& elsewhere = {}) {
    // Cells are still split by '|' here and the caller passes the result through Tsv. A test can
    // therefore cut rows out of the text first, in the same notation.
    std::string s = "Command|Arg1|Arg2|Text\n";
    for (const auto& l : Lark::pack::RequiredLabels()) {
      // A label named in `elsewhere` is left out because a sheet of the test carries it; otherwise
      // it would stand in two sheets of the set.
      if (elsewhere.count(l)) continue;
      // Matches a label that ends in exactly "_s1": 6_c8_s1 does, 6_c8_s10 does not. The length
      // test comes first because size() - 3 would wrap round on a shorter label.
      bool first = l.size() > 3 && l.compare(l.size() - 3, 3, "_s1") == 0;
      // Each scene is made just complete enough to pass: a first scene gets its ShowTitle, since
      // the linter warns without one, and End keeps the scene from running on into the next label.
      // In "|||x" the x falls in the fourth column, Text.
      s += "*" + l + "\n" + (first ? "ShowTitle\n" : "") + "|||x\nEnd\n";
    }
    return s;
  }
  // A set that passes, with these sheets beside it.
  void WriteSet(const std::vector<std::pair<std::string, std::string>>& sheets,
                const std::set<std::string>& elsewhere = {}) {
    // The index is written with real tabs and does not go through Tsv. Param and story are always
    // rows 2 and 3, and the test's own sheets follow in the order given.
    std::string index = "Sheet\tKind\nParam\tParam\nstory\tScenario\n";
    for (const auto& [name, text] : sheets) {
      index += name + "\tScenario\n";
      // The file name has to be the name in the index plus .tsv, since that is how a listed sheet
      // is found.
      Write(dir / "scenario" / (name + ".tsv"), text);
    }
    Write(dir / "scenario/index.tsv", index);
    // The two player names must be declared as Strings or the linter reports them for the whole
    // set. The counter is there for the sheet that changes it in a loop.
    Write(dir / "scenario/Param.tsv",
          Tsv("Name|Type|Value\nplayer_first_name|String|ハル\nplayer_last_name|String|星野\n"
              "counter|Int|0\n"));
    Write(dir / "scenario/story.tsv", Tsv(AllLabels(elsewhere)));
  }
  // Runs without resource folders and without a font measurer. Asset names are then not looked up
  // on disk, so sheets may name pictures that do not exist here.
  Lark::pack::LintReport Lint() {
    Lark::pack::LintOptions o;
    o.scenario_dir = (dir / "scenario").string();
    return Lark::pack::LintScenarioSet(o);
  }
  // Keeps the order of the report. An empty sheet name takes all findings, including those told
  // against index.tsv; a given name must match the finding's sheet exactly.
  static std::vector<std::string> Strings(const std::vector<plat::vn::Diagnostic>& ds,
                                          const std::string& sheet = "") {
    std::vector<std::string> out;
    for (const auto& d : ds) {
      if (sheet.empty() || d.sheet == sheet) out.push_back(d.ToString());
    }
    return out;
  }
  // Holds the folder that dir points into, so it has to live as long as the test uses dir.
  TempDir tmp_;
  fs::path dir;
};

// No resource folder is given, so this does not check that the sample's files exist; the assets it
// names are still collected in the report.
TEST_F(LintTest, TheSampleSetPasses) {
  Lark::pack::LintOptions o;
  o.scenario_dir = std::string(LARK_TEST_SOURCE_DIR) + "/content/scenario";
  auto report = Lark::pack::LintScenarioSet(o);
  // ADD_FAILURE does not stop the test, so one run lists everything wrong with the sample set.
  for (const auto& p : report.problems) ADD_FAILURE() << p.ToString();
  // Warnings too: a voice shared by two lines plays the wrong line in one of them.
  for (const auto& w : report.warnings) ADD_FAILURE() << w.ToString();
  // An exact count: adding a sheet to the sample set or removing one means changing it here. The
  // labels get only a lower bound, as sheets may have labels beyond the required ones.
  EXPECT_EQ(report.sheets, 56u);
  EXPECT_GE(report.labels, Lark::pack::RequiredLabels().size());
  // What the art pipeline has to make for the sample.
  EXPECT_NE(std::find(report.assets.begin(), report.assets.end(),
                      "larkStory/Texture/BG/bg_story_04\tImage"),
            report.assets.end());
  // An asset entry is the resource path, a tab, then the kind of asset.
  EXPECT_NE(std::find(report.assets.begin(), report.assets.end(),
                      "larkStory/Sound/Voice/ren_0001\tAudio"),
            report.assets.end());
}

// What writers get wrong, one slip a sheet, and what the linter says about each.
struct Slip {
  // Used three ways: as the file name, as the name in the index, and to pick this slip's findings
  // out of the report. It must therefore be unique in the table.
  const char* sheet;
  std::string text;  // cells split by '|'
  // The complete list for the sheet, in report order. Both lists empty means the sheet must pass,
  // as speaker_space does with a full-width space inside a speaker's name.
  std::vector<std::string> errors;
  std::vector<std::string> warnings = {};
};

// All slips go into one set and one run, so a sheet must not upset its neighbours: labels have to
// differ across the table, and a finding that depends on other sheets would show up here too.
TEST_F(LintTest, EachSlipIsToldAtItsCellWithTheFix) {
  // Counts letters, not bytes. The expected texts fix the layout: 110 letters need 6 lines where
  // the window shows 5. In long_page, 40 letters take 2 lines and Br keeps the next row on the
  // same page, so rows 3, 4 and 5 add up to 2 + 2 + 2 = 6 and row 5 is the one told. Row 5 has no
  // Br, so row 6 starts a new page.
  auto wide = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "あ";
    return s;
  };
  // Some findings weigh a row against the label above it. Under 2_c3_s1_bonus the scene is read as
  // 2_c3_s1, so AddPoint with 2 and 4 is wrong in Arg2 only. Under 1_c2_s3_voices a voice number
  // starts with chapter and scene: ren_2301 fits chapter 2 scene 3, while ren_2401 points to scene
  // 4. Others look back over rows: the open options are told at row 4, the last Selection, and a
  // repeated voice at its second use. Two Shift-JIS cells give one finding that counts the other.
  const std::vector<Slip> slips = {
      {"options_open",
       "Command|Arg1|Text\n*options_open\nSelection|options_open|行く\n"
       "Selection|options_open|行かない\n|レン丸|どうしよう\n",
       {"options_open:4:1 (Command): the options end without 'SelectionEnd', so they never show "
        "(add a SelectionEnd row right after the last Selection)"}},
      {"options_stray",
       "Command|Arg1|Text\n*options_stray\n|レン丸|はい\nSelectionEnd\n",
       {"options_stray:4:1 (Command): 'SelectionEnd' with no options right above it (put the "
        "Selection rows just before it, or remove it)"}},
      {"quote_open",
       "Command|Arg1|Text\n*quote_open\n||\"始まりだけ\n|レン丸|次の行\n",
       {"quote_open:3:3 (Text): the quote that opens this cell is never closed, so the rest of "
        "the sheet became one cell (close it with \", or write a quote inside a cell as \"\")"}},
      {"quote_tail",
       "Command|Arg1|Text\n*quote_tail\n||\"はい\"と言った\n",
       {"quote_tail:3:3 (Text): text after the closing quote of this cell (quote the whole cell, "
        "and write a quote inside it as \"\")"}},
      {"tab_inside",
       "Command|Arg1|Text\n*tab_inside\n||\"はい|いいえ\"\n",
       {"tab_inside:3:3 (Text): a tab inside the cell (it does not show: remove it)"}},
      {"control_char",
       "Command|Arg1|Text\n*control_char\n||ベル\x07です\n",
       {"control_char:3:3 (Text): a control character (U+0007) inside the cell (remove it)"}},
      {"shift_jis",
       "Command|Arg1|Text\n*shift_jis\n||\x82\xa0\x82\xa2\x82\xa4\n||\x82\xa6\n",
       {"shift_jis:3:3 (Text): the sheet is not UTF-8: it looks like Shift-JIS (save it again as "
        "UTF-8 text, tab-separated) (1 more cells)"}},
      {"not_utf8",
       "Command|Arg1|Text\n*not_utf8\n||caf\xe9\n",
       {"not_utf8:3:3 (Text): byte 0xE9 is not UTF-8 (save the sheet as UTF-8 text, "
        "tab-separated)"}},
      {"motion_bare",
       "Command|Arg1|Arg2|Arg3\n*motion_bare\nCharaMotion|ren|Eye\n",
       {"motion_bare:3:4 (Arg3): 'CharaMotion' needs the motion (Breath, 2, ...) in Arg3"}},
      {"cutin_bare",
       "Command|Arg1|Arg2\n*cutin_bare\nCutin|true\n",
       {"cutin_bare:3:3 (Arg2): a cut-in shown without a picture (name it in Arg2: "
        "larkStory/Texture/Cutin/cutin_01)"}},
      {"picture_up",
       "Command|Arg1\n*picture_up\nBg|../pictures/bg\n",
       {"picture_up:3:2 (Arg1): '../pictures/bg' is not a resource path: '..' would leave the "
        "resource folder (name it from there, as larkStory/Texture/BG/bg_story_01)"}},
      {"motion_unknown",
       "Command|Arg1|Arg2|Arg3\n*motion_unknown\n"
       "Chara|ren|larkStory/Texture/Character/1_ren_1\nCharaMotion|ren|Eye|blink\n",
       {"motion_unknown:4:4 (Arg3): the skeleton of 'ren' (chara01) has no Eye motion 'blink' "
        "(its Eye motions: 1, 2, 3, 4, 5, 6)"}},
      {"skin_unknown",
       "Command|Arg1|Arg2|Arg3\n*skin_unknown\nCharaMotion|mei|Skin|pale\n",
       {"skin_unknown:3:4 (Arg3): 'pale' is not a skin (Skin takes default, dark or cheek)"}},
      {"motion_offstage",
       "Command|Arg1|Arg2|Arg3\n*motion_offstage\nCharaMotion|tai|All|Jump\n",
       {"motion_offstage:3:2 (Arg1): 'tai' is not on screen here, so the motion does not play "
        "(show him first: Chara tai larkStory/Texture/Character/3_tai_1)"}},
      {"motion_picture",
       "Command|Arg1|Arg2|Arg3\n*motion_picture\nChara|yuu|Images/Common/charaImg_04\n"
       "CharaMotion|yuu|All|Jump\n",
       {"motion_picture:4:2 (Arg1): 'yuu' is shown as the picture Images/Common/charaImg_04, which "
        "has no motions (show him as his animated character, "
        "larkStory/Texture/Character/4_yuu_1)"}},
      {"stranger",
       "Command|Arg1|Arg2|Arg3\n*stranger\nChara|kai|larkStory/Texture/Character/7_kai_1\n"
       "CharaMotion|kai|All|Jump\n",
       {"stranger:4:2 (Arg1): 'kai' is not a character the game knows, so it would play ren's "
        "motions (name him by his key: ren, sho, tai, yuu, mei, aki, hana, goro, koro, zemo, "
        "takeo, piyo, piko, muro)"}},
      // Every character of the cast has a skeleton now; one not shown yet is the slip.
      {"no_skeleton",
       "Command|Arg1|Arg2|Arg3\n*no_skeleton\nCharaMotion|koro|All|Jump\n",
       {"no_skeleton:3:2 (Arg1): 'koro' is not on screen here, so the motion does not play (show "
        "him first: Chara koro larkStory/Texture/Character/9_koro)"}},
      {"loop",
       "Command|Arg1|Arg2|Arg3\n*loop\nParam|counter|1|+\nJump|loop\n",
       {"loop:4:2 (Arg1): this jump goes round to 'loop' for ever with no line, wait or choice "
        "on the way: the player would be stuck (put a line, a Wait or an End in the loop)"}},
      {"points_elsewhere",
       "Command|Arg1|Arg2|Arg3|Arg4\n*2_c3_s1_bonus\nAddPoint|2|4|Star|1\n",
       {"points_elsewhere:3:3 (Arg2): the points go to chapter 4 (this is scene 2_c3_s1: write 2 "
        "in Arg1 and 3 in Arg2)"}},
      {"points_kind",
       "Command|Arg1|Arg2|Arg3|Arg4\n*points_kind\nAddPoint|1|1||2\n",
       {"points_kind:3:4 (Arg3): 'AddPoint' needs Neet or Star in Arg3"}},
      {"full_width",
       "Command|Arg1\n*full_width\nCharaOff|ren　\n",
       {"full_width:3:2 (Arg1): a full-width space (　) in the cell: write a normal space or "
        "none (commands and arguments are read exactly)"}},
      {"misspelt",
       "Command|Arg1|Arg2|Arg3\n*misspelt\nChara|ren|larkStory/Texture/Character/1_ren_1\n"
       "Charamotion|ren|All|Jump\n",
       {"misspelt:4:1 (Command): unknown command 'Charamotion' (did you mean 'CharaMotion'?)"}},
      {"voices",
       "Command|Arg1|Text|Voice\n*1_c2_s3_voices\n"
       "|レン丸|一行目|larkStory/Sound/Voice/ren_2301\n"
       "|レン丸|二行目|larkStory/Sound/Voice/sho_2302\n"
       "|レン丸|三行目|larkStory/Sound/Voice/ren_2401\n"
       "|レン丸|四行目|larkStory/Sound/Voice/ren_2301\n",
       {},
       {"voices:4:4 (Voice): voice 'sho_2302' is named for sho, but the line is レン丸's (name it "
        "ren_2302, or check the speaker)",
        "voices:5:4 (Voice): voice 'ren_2401' is named for chapter 2 scene 4, but the line is in "
        "1_c2_s3 (name it ren_23NN)",
        "voices:6:4 (Voice): voice 'ren_2301' is also on voices:3 (each voiced line needs its own "
        "name)"}},
      {"runs_on",
       "Command|Arg1|Text\n*6_c9_s4\n|アキ丸|……\n*6_c9_s5\n|アキ丸|……うん。\nEnd\n",
       {"runs_on:4:1 (Command): the rows above run on into '6_c9_s5', so the scene before never "
        "ends (add an End row above this label)"}},
      {"no_title",
       "Command|Arg1|Text\n*6_c8_s1\n|アキ丸|……\nEnd\n",
       {},
       {"no_title:2:1 (Command): scene 1 of a chapter without ShowTitle (add a ShowTitle row "
        "near its start: the chapter's title card)"}},
      {"speaker_space", "Command|Arg1|Text\n*speaker_space\n|謎の　男|こんにちは。\n", {}},
      {"long_wait",
       "Command|Arg1\n*long_wait\nWait|90\n",
       {},
       {"long_wait:3:2 (Arg1): a wait of 90 seconds holds the story for over a minute with "
        "nothing to read (shorten it; waits are in seconds)"}},
      {"long_line",
       "Command|Arg1|Text\n*long_line\n|レン丸|" + wide(110) + "\n",
       {},
       {"long_line:3:3 (Text): this line needs 6 lines of the message window, which shows 5 "
        "(shorten it, or split it over two rows)"}},
      {"long_page",
       "Command|Arg1|Text|PageCtrl\n*long_page\n|レン丸|" + wide(40) + "|Br\n|レン丸|" + wide(40) +
           "|Br\n|レン丸|" + wide(40) + "\n|レン丸|" + wide(40) + "\n",
       {},
       {"long_page:5:3 (Text): with the lines above it on the same page, the page needs 6 lines "
        "of the message window, which shows 5 (start a new page here: clear 'Br' on the line "
        "above)"}},
  };
  std::vector<std::pair<std::string, std::string>> sheets;
  for (const auto& s : slips) sheets.push_back({s.sheet, Tsv(s.text)});
  // These three required labels are written by the runs_on and no_title slips. A new slip that
  // uses a required label as its own has to be added to this list.
  WriteSet(sheets, {"6_c9_s4", "6_c9_s5", "6_c8_s1"});
  auto report = Lint();
  size_t told = 0;
  for (const auto& s : slips) {
    EXPECT_EQ(Strings(report.problems, s.sheet), s.errors) << s.sheet;
    EXPECT_EQ(Strings(report.warnings, s.sheet), s.warnings) << s.sheet;
    // The per-sheet comparisons cannot see findings against story, Param or index.tsv. Comparing
    // this sum with the size of the whole report catches those.
    told += s.errors.size() + s.warnings.size();
  }
  // Nothing else is told: the rest of the set is clean.
  EXPECT_EQ(report.problems.size() + report.warnings.size(), told)
      << testing::PrintToString(Strings(report.problems));
}

// The files are written one by one because WriteSet would declare both player names. The numbers
// beside the rows of extra are the row numbers in the expected findings.
TEST_F(LintTest, ABrokenSetIsReportedPlaceByPlace) {
  Write(dir / "scenario/index.tsv",
        "Sheet\tKind\nParam\tParam\nstory\tScenario\nextra\tScenario\n");
  // player_last_name is left out on purpose and is told twice: at row 12, where a text uses it,
  // and once against index.tsv, because the set must declare it whether used or not.
  Write(dir / "scenario/Param.tsv", Tsv("Name|Type|Value\nplayer_first_name|String|ハル\n"));
  Write(dir / "scenario/story.tsv", Tsv(AllLabels()));
  Write(dir / "scenario/extra.tsv",
        Tsv("Command|Arg1|Arg2|Arg3|Arg4|Text\n"  // 1
            "*extra\n"                            // 2
            "Jump|nowhere\n"                      // 3
            "Dance\n"                             // 4
            "AddPoint|two|1|Star|3\n"             // 5
            "AddPoint|1|1|star|3\n"               // 6
            "CharaMotion|ren|Hair|x\n"            // 7
            "Cutin|maybe|pic\n"                   // 8
            "ShowTitle|now\n"                     // 9
            "Bg|Story/Bg/nothing\n"               // 10
            "Bg|Story/Bg/room.png\n"              // 11
            "|||||{player_last_name}さん\n"       // 12
            "AddPoint|7|10|Neet|1\n"));           // 13
  // Row 11 names this file with its extension and must give no finding, though the content is no
  // real picture.
  Write(dir / "res/Story/Bg/room.png", "png");

  Lark::pack::LintOptions o;
  o.scenario_dir = (dir / "scenario").string();
  // Turns on the lookup of assets, which rows 8 and 10 rely on.
  o.resource_dirs.push_back((dir / "res").string());
  auto report = Lark::pack::LintScenarioSet(o);
  // The order is part of the test. Faults seen in a row itself come first, then the jump to a
  // missing label, then the set's parameters, then missing assets; so row 3 stands after row 13,
  // and row 8 appears twice. Its picture "pic" is looked up as larkStory/Texture/Cutin/pic. Row 13
  // shows that one row can give a finding for each bad cell.
  std::vector<std::string> want = {
      "extra:4:1 (Command): unknown command 'Dance' (the commands are listed in "
      "docs/scenario-format.md)",
      "extra:5:2 (Arg1): 'two' is not a whole number (write digits: 3)",
      "extra:6:4 (Arg3): 'star' is not Neet or Star (write one of them, with a capital letter)",
      "extra:7:3 (Arg2): 'Hair' is not All, Eye, Mouth, Pose, Sweat or Skin",
      "extra:8:2 (Arg1): 'maybe' is not true or false",
      "extra:9:2 (Arg1): 'ShowTitle' takes no Arg1 (clear the cell)",
      "extra:12:6 (Text): parameter 'player_last_name' is not declared (declare it in the "
      "parameter sheet)",
      "extra:13:2 (Arg1): '7' is not a brother's ID (write 1 to 6)",
      "extra:13:3 (Arg2): '10' is not a chapter (write 1 to 9)",
      "extra:3:2 (Arg1): jump to label 'nowhere', which no sheet has (add a row '*nowhere', or "
      "correct the name)",
      "index.tsv: parameter 'player_last_name' is not declared (declare it as a String in the "
      "parameter sheet)",
      "extra:8:3 (Arg2): asset 'larkStory/Texture/Cutin/pic' is not in the resource folder (check "
      "its name against the "
      "pictures and sounds in docs/scenario-format.md)",
      "extra:10:2 (Arg1): asset 'Story/Bg/nothing' is not in the resource folder (check its name "
      "against the pictures and sounds in docs/scenario-format.md)",
  };
  EXPECT_EQ(Strings(report.problems), want);
}

TEST_F(LintTest, MissingLabelsAndSheetsAreNamed) {
  // The sheet 'gone' is listed in row 4 but never written, hence the place 4:1. The run still goes
  // on to check labels and parameters.
  Write(dir / "scenario/index.tsv", "Sheet\tKind\nParam\tParam\nstory\tScenario\ngone\tScenario\n");
  // The empty value of player_first_name is accepted; only the type Int of player_last_name is
  // told.
  Write(dir / "scenario/Param.tsv", Tsv("Name|Type|Value\nplayer_first_name|String|\n"
                                        "player_last_name|Int|0\n"));
  std::string labels = AllLabels();
  // The star and the line end make this match the whole label row. Were the label not found, erase
  // would throw on the bad position and the test would fail.
  size_t at = labels.find("*3_c2_s5\n");
  // Removes the label, its line and its End, so the scenes on either side stay whole. The three
  // rows must match what AllLabels writes; a label ending in _s1 would have a ShowTitle row as
  // well.
  labels.erase(at, std::string("*3_c2_s5\n|||x\nEnd\n").size());
  Write(dir / "scenario/story.tsv", Tsv(labels));
  Lark::pack::LintOptions o;
  o.scenario_dir = (dir / "scenario").string();
  auto report = Lark::pack::LintScenarioSet(o);
  EXPECT_EQ(Strings(report.problems),
            (std::vector<std::string>{
                "index.tsv:4:1 (Sheet): sheet 'gone' is missing",
                "index.tsv: label '3_c2_s5' is missing (the game starts a scene there: add a "
                "sheet row '*3_c2_s5')",
                "index.tsv: parameter 'player_last_name' must be a String",
            }));
}

// With resources, motions are checked against the skeleton files there, a character may be
// shown as its template, and a cut-in is looked for where the game looks (its folder, unless the
// name is a full path).
TEST_F(LintTest, MotionsAndCharactersComeFromTheResources) {
  // Animations are named skeleton, part in lower case, motion: "All" with "Breath" finds
  // chara01_all_Breath, and "All" with "Jump" finds nothing. A skin gets the same prefix, so
  // "dark" is chara01_dark and "cheek" fails as chara01_cheek.
  Write(dir / "res/larkStory/Texture/Character/chara01/chara01.json",
        R"({"animations": {"chara01_all_Breath": {}, "chara01_eye_1": {}},
            "skins": {"default": {}, "chara01_dark": {}}})");
  // Lets row 3 show the character by a template, with no picture of that name in the folder.
  Write(dir / "res/larkStory/Texture/Character/1_ren_1.json", "{}");
  Write(dir / "res/larkStory/Texture/Cutin/cutin_01.png", "png");
  // Rows 9 and 10 name the same file, once by its bare name and once in full, and both must pass.
  // Row 8 asks for a part with no motions at all, so its finding has no list to offer. Row 12 uses
  // a character whose skeleton file is not written here.
  WriteSet({{"motions", Tsv("Command|Arg1|Arg2|Arg3\n*motions\n"
                            "Chara|ren|larkStory/Texture/Character/1_ren_1|left\n"  // 3
                            "CharaMotion|ren|All|Breath\n"                          // 4
                            "CharaMotion|ren|All|Jump\n"                            // 5
                            "CharaMotion|ren|Skin|dark\n"                           // 6
                            "CharaMotion|ren|Skin|cheek\n"                          // 7
                            "CharaMotion|ren|Sweat|1\n"                             // 8
                            "Cutin|true|cutin_01\n"                                 // 9
                            "Cutin|true|larkStory/Texture/Cutin/cutin_01\n"         // 10
                            "Cutin|true|cutin_02\n"                                 // 11
                            "CharaMotion|sho|All|Breath\n")}});                     // 12
  Lark::pack::LintOptions o;
  o.scenario_dir = (dir / "scenario").string();
  o.resource_dirs.push_back((dir / "res").string());
  auto report = Lark::pack::LintScenarioSet(o);
  // Row 11 comes last because missing assets are told after the motion findings, even those of
  // later rows.
  EXPECT_EQ(
      Strings(report.problems, "motions"),
      (std::vector<std::string>{
          "motions:5:4 (Arg3): the skeleton of 'ren' (chara01) has no All motion 'Jump' "
          "(its All motions: Breath)",
          "motions:7:4 (Arg3): the skeleton of 'ren' (chara01) has no skin 'chara01_cheek' "
          "(it has chara01_dark, default)",
          "motions:8:4 (Arg3): the skeleton of 'ren' (chara01) has no Sweat motion '1'",
          "motions:12:2 (Arg1): 'sho' has no skeleton "
          "(larkStory/Texture/Character/chara02/chara02), so no motion plays on him (use a "
          "character the art tool draws: ren, sho, tai, yuu, mei, aki, hana, goro, koro, zemo, "
          "takeo, piyo, piko, muro)",
          "motions:11:3 (Arg2): asset 'larkStory/Texture/Cutin/cutin_02' is not in the "
          "resource folder (check its name against the pictures and sounds in "
          "docs/scenario-format.md)",
      }));
}

// Pages are broken as the game's font and window break them: the window from the story view's
// template, the letters by the font's own widths.
TEST_F(LintTest, PagesAreMeasuredInTheGamesFontAndWindow) {
  // A machine where the font cannot be opened skips the test instead of failing it.
  auto font = Lark::frontend::TextEngine::Open();
  if (!font) GTEST_SKIP() << font.error();
  auto window = Lark::pack::MessageWindow::FromFolders(
      {std::string(LARK_TEST_SOURCE_DIR) + "/content/resources"});
  // Makes sure the sizes come from the story view's template; the letter counts below would
  // otherwise describe some other window.
  EXPECT_NE(window.source.find("Prefabs/Vn/Story"), std::string::npos) << window.source;
  // Takes a full-width letter to be as wide as the font size and drops the fraction: a width of
  // 650 at size 30 would give 21 letters a line.
  const int per_line = static_cast<int>(window.width / window.font_size);
  std::string fits, overflows;
  // Fills every line of the window to the last letter. One letter more then needs one line more
  // than the window shows, so the pair tests the exact limit.
  for (int i = 0; i < per_line * window.Lines(); ++i) fits += "あ";
  overflows = fits + "あ";
  WriteSet({{"pages",
             Tsv("Command|Arg1|Text\n*pages\n|レン丸|" + fits + "\n|レン丸|" + overflows + "\n")}});
  Lark::pack::LintOptions o;
  o.scenario_dir = (dir / "scenario").string();
  o.resource_dirs.push_back(std::string(LARK_TEST_SOURCE_DIR) + "/content/resources");
  // A borrowed pointer: font has to stay alive until the linter returns.
  o.measurer = font.value().get();
  auto report = Lark::pack::LintScenarioSet(o);
  auto told = Strings(report.warnings, "pages");
  // ASSERT stops the test here if the list is empty, since told[0] is read next.
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
  // rfind from position 0 tests for a prefix. The rest of the message is left open because its
  // line counts depend on the window template.
  EXPECT_EQ(told[0].rfind("pages:4:3 (Text): this line needs", 0), 0u) << told[0];
}

// The exit code is 2 when no folder is given, 1 when there are problems, and 0 when the set passes
// or has warnings only.
TEST_F(LintTest, CommandLineExitsNonZeroOnProblemsOnly) {
  EXPECT_EQ(Lark::pack::RunLint({}), 2);
  // An index with no sheets is already a problem, as the required labels and parameters are
  // missing.
  Write(dir / "scenario/index.tsv", "Sheet\tKind\n");
  EXPECT_EQ(Lark::pack::RunLint({(dir / "scenario").string()}), 1);
  // Overwrites the index above with a full set whose one fault is a wait long enough for a
  // warning.
  WriteSet({{"waits", Tsv("Command|Arg1\n*waits\nWait|600\n")}});
  EXPECT_EQ(Lark::pack::RunLint({(dir / "scenario").string()}), 0) << "warnings pass";
  EXPECT_EQ(Lark::pack::RunLint({std::string(LARK_TEST_SOURCE_DIR) + "/content/scenario"}), 0);
}

}  // namespace
}  // namespace Lark::test
