/*
 * Packs the sample master tables and reads the archives back through KTParseManager and
 * MasterDocument, so that writer and reader are held to the same format. Further cases lay a
 * release folder over the source folder, and feed in sources that must be refused. Output goes to
 * a temporary folder in each test, so the content folder is only read.
 */
#include "tools/master/MasterPacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/master/KTParseManager.h"
#include "data/master/MasterDocument.h"
#include "platform/res/ResourceSource.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

using namespace Lark::tools;

namespace fs = std::filesystem;
// Handed both to PackMasterFolder and to GetUnzipData, which have to agree on it.
constexpr uint8_t kKey = 0xA7;

// A file that cannot be read gives an empty buffer, so a missing archive shows up as an unpacking
// error in the caller.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  auto b = plat::res::ReadFile(p.string());
  return b ? *b : std::vector<uint8_t>{};
}

TEST(MasterPacker, SampleContentUnpacksAsTheGameReadsIt) {
  Lark::test::TempDir tmp;
  const fs::path out = tmp / "master_out";
  auto r =
      PackMasterFolder(std::string(LARK_TEST_SOURCE_DIR) + "/content/master", out.string(), kKey);
  ASSERT_TRUE(r) << r.error();

  for (auto [file, must] : {std::pair{"version.json.encrypted.zip", "version_info"},
                            std::pair{"game.json.encrypted.zip", "story"}}) {
    auto text = Lark::KTParseManager::GetUnzipData(ReadAll(out / file), "", kKey);
    ASSERT_TRUE(text) << text.error();
    auto doc = Lark::master::MasterDocument::Parse(*text);
    ASSERT_TRUE(doc) << doc.error();
    bool found = false;
    // Every table is decoded, not just the required one, so a single unreadable table fails the
    // test. The column names come first because FieldData has to be told how many columns to
    // expect.
    for (size_t i = 0; i < (*doc)->TableCount(); ++i) {
      auto names = (*doc)->ColumnNames(i);
      ASSERT_TRUE(names) << names.error();
      auto fields = (*doc)->FieldData(i, names->size());
      ASSERT_TRUE(fields) << (*doc)->TableName(i) << ": " << fields.error();
      if ((*doc)->TableName(i) == must) {
        found = true;
        if (std::string(must) == "story") {
          // This number belongs to the sample content, so a change in the size of its story table
          // has to be repeated here.
          EXPECT_EQ(fields->front().size(), 270u);
        }
      }
    }
    EXPECT_TRUE(found) << must << " missing from " << file;
  }
}

// A release names only the tables it changes; they replace the source's, and a table the
// source does not have is a mistake, not a new table.
TEST(MasterPacker, AReleaseReplacesOnlyTheTablesItNames) {
  Lark::test::TempDir tmp;
  const std::string src = std::string(LARK_TEST_SOURCE_DIR) + "/content";
  const fs::path out = tmp / "release";
  ASSERT_TRUE(
      PackMasterFolder(src + "/master", out.string(), kKey, {src + "/releases/1.0.1/master"}));
  // An archive that does not unpack becomes an empty string, in which a search for absent text
  // would succeed. That is why the new version is looked for before the old one is required to be
  // gone.
  auto text = [&](const char* file) {
    auto t = Lark::KTParseManager::GetUnzipData(ReadAll(out / file), "", kKey);
    return t ? *t : std::string();
  };
  const std::string game = text("game.json.encrypted.zip");
  EXPECT_NE(game.find(R"("android_res_version":"1.0.1")"), std::string::npos);
  EXPECT_EQ(game.find(R"("android_res_version":"1.0.0")"), std::string::npos);
  EXPECT_NE(game.find(R"("story":)"), std::string::npos) << "the other tables stay";
  EXPECT_NE(text("version.json.encrypted.zip").find(R"("game_version":2)"), std::string::npos);

  fs::create_directories(tmp / "bad");
  std::ofstream(tmp / "bad/no_such_table.json") << R"({"columns": [["id", "INTEGER"]]})";
  auto r = PackMasterFolder(src + "/master", tmp / "bad_out", kKey, {tmp / "bad"});
  EXPECT_FALSE(r);
}

TEST(MasterPacker, RefusesSourcesTheGameCouldNotRead) {
  Lark::test::TempDir tmp;
  const fs::path dir = tmp / "master_bad";
  // Each case breaks one rule: the text must parse, a table needs columns, a row needs a value for
  // each column (here one value for two columns), and a value may not be null.
  struct Case {
    const char* what;
    const char* content;
  } cases[] = {
      {"not JSON", "{"},
      {"no columns", R"({"columns": [], "rows": []})"},
      {"short row", R"({"columns": [["id","INTEGER PRIMARY KEY NOT NULL"],["v","TEXT NOT NULL"]],
                       "rows": [[1]]})"},
      {"null value", R"({"columns": [["id","INTEGER PRIMARY KEY NOT NULL"]], "rows": [[null]]})"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "t.json") << c.content;
    // The file is read by itself, so a refusal is due to its content and not to the tables a full
    // folder must have.
    EXPECT_FALSE(ReadMasterSource((dir / "t.json").string())) << c.what;
  }
  // Without version_info in the version archive there is nothing to start from.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "word.json") << R"({"columns": [["id","INTEGER PRIMARY KEY NOT NULL"]]})";
  EXPECT_FALSE(PackMasterFolder(dir.string(), (dir / "out").string(), 1));
}

}  // namespace
}  // namespace Lark::test
