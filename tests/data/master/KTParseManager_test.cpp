/*
 * Tests the two stages of reading master data: unpacking a scrambled zip into JSON, and turning
 * that JSON into table lists for a writer. RunParse starts the parse routine and steps an engine
 * until the callback reports a result, while RecordingWriter stands in for the database and keeps
 * what it was handed. The tests then compare the callback's result with the writer's record, so a
 * refused archive must both report an error and leave the write count at zero.
 */
#include "data/master/KTParseManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "data/master/MasterArchive.h"
#include "data/master/MasterDocument.h"
#include "platform/core/Engine.h"
#include "platform/core/RoutineRunner.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

using master::TableLists;

// A null field becomes "<NULL>", so a comparison can tell it from an empty text.
std::vector<std::string> Texts(const std::vector<master::FieldValue>& column) {
  std::vector<std::string> out;
  for (const auto& v : column) out.push_back(v.Text() ? *v.Text() : "<NULL>");
  return out;
}

// The zip is built with the same key, 0x33, that GetUnzipData gets, because scrambling twice with
// one key restores the text. The test does not create the target folder itself, and the downloaded
// bytes are expected to remain there as data.zip.
TEST(KTParseManager, GetUnzipDataUnscrambles) {
  const std::string json = "{\"gameMaster\":{}}";
  auto zip = master::ZipOneEntry("v.json", *master::ScrambleUtf16(json, 0x33));
  ASSERT_TRUE(zip);
  Lark::test::TempDir tmp;
  auto dir = tmp / "unzip";
  auto text = KTParseManager::GetUnzipData(*zip, dir, 0x33);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, json);
  EXPECT_TRUE(std::filesystem::exists(dir + "/data.zip"));
}

// Records what the parser hands to the database layer.
class RecordingWriter final : public MasterTableWriter {
 public:
  // The attempt is counted before the failure check, so writes also includes refused calls, while
  // order and tables record successful ones only.
  plat::Result<void> ReplaceTables(const std::vector<TableLists>& all) override {
    ++writes;
    if (fail) return plat::Fail("disk full");
    for (const auto& t : all) {
      order.push_back(t.name);
      tables[t.name] = t;
    }
    return {};
  }
  int writes = 0;
  std::vector<std::string> order;
  std::map<std::string, TableLists> tables;
  bool fail = false;
};

// A run that never answers looks like a failure with no message, since ok starts false and error
// empty. Tests therefore assert called before they trust the other fields.
struct ParseRun {
  bool called = false;
  bool ok = false;
  std::string error;
  int frames = 0;
};

ParseRun RunParse(const std::string& text, RecordingWriter& w) {
  plat::Engine engine;
  plat::RoutineRunner runner;
  ParseRun run;
  runner.Start(KTParseManager::StartParseData(DownloadTypes::Game, text, w,
                                              [&](DownloadTypes type, const plat::Result<void>& r) {
                                                EXPECT_EQ(type, DownloadTypes::Game);
                                                run.called = true;
                                                run.ok = r.ok();
                                                if (!r) run.error = r.error();
                                              }));
  // The workers are real threads: frames run until they answer, bounded by a generous deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The count goes up after each step, the answering one included. It stays 0 only if the callback
  // already ran inside Start, which is what the frames check in the table test rules out.
  for (; !run.called && std::chrono::steady_clock::now() < deadline; ++run.frames) {
    engine.Step(1.0 / 60);
    std::this_thread::yield();
  }
  return run;
}

// The second word row lists its keys in another order than the header. Values go by position, so 2
// lands in id, "b" in keyword and the last text in text, whatever their keys say.
const char* kTwoTables = R"({"gameMaster":{
  "word":[{"0":"id","1":"keyword","2":"text"},
          {"0":"INTEGER PRIMARY KEY NOT NULL","1":"TEXT NOT NULL","2":"TEXT NOT NULL"},
          {"id":1,"keyword":"a","text":"お知らせ"},
          {"text":2,"id":"b","keyword":"second by position"}],
  "parameter":[{"0":"id","1":"keyword","2":"number"},
               {"0":"INTEGER PRIMARY KEY NOT NULL","1":"TEXT NOT NULL","2":"REAL NOT NULL"},
               {"id":1,"keyword":"flag","number":true},
               {"id":2,"keyword":"rate","number":0.25},
               {"id":3,"keyword":"big","number":12345678901}],
  "push":[{"0":"id"},{"0":"INTEGER PRIMARY KEY NOT NULL"}],
  "help":[]
}})";

TEST(KTParseManager, WritesTablesInFileOrderWithValuesByPosition) {
  RecordingWriter w;
  ParseRun run = RunParse(kTwoTables, w);
  ASSERT_TRUE(run.called);
  EXPECT_TRUE(run.ok) << run.error;
  // The lists are built on workers; the routine waits across frames.
  EXPECT_GE(run.frames, 1);
  EXPECT_EQ(w.order, (std::vector<std::string>{"word", "parameter", "push"}));
  EXPECT_EQ(w.writes, 1);  // one write for the whole archive

  const auto& word = w.tables["word"];
  EXPECT_EQ(word.columns, (std::vector<std::string>{"id", "keyword", "text"}));
  EXPECT_EQ(word.attributes[2], "TEXT NOT NULL");
  ASSERT_EQ(word.RowCount(), 2u);
  EXPECT_EQ(Texts(word.fields[0]), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Texts(word.fields[1]), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Texts(word.fields[2]), (std::vector<std::string>{"お知らせ", "second by position"}));

  const auto& param = w.tables["parameter"];
  // A JSON true is stored as the text "True", and 12345678901, too large for 32 bits, must keep
  // all its digits.
  EXPECT_EQ(Texts(param.fields[2]), (std::vector<std::string>{"True", "0.25", "12345678901"}));

  // Header only: recreated empty. An empty array ("help") is skipped and keeps its table.
  EXPECT_EQ(w.tables["push"].RowCount(), 0u);
  // Indexing the map adds an empty entry for a missing name, so a row count of 0 alone would pass
  // even if "push" had never been written. The one column proves that it was. For "help", count
  // looks without inserting.
  EXPECT_EQ(w.tables["push"].columns.size(), 1u);
  EXPECT_EQ(w.tables.count("help"), 0u);
}

struct BadMaster {
  const char* what;
  const char* text;
};
class BadMasterTest : public ::testing::TestWithParam<BadMaster> {};

// One bad table refuses the whole archive, good tables around it included.
TEST_P(BadMasterTest, ReportsAFailureWritesNothingAndNeverHangs) {
  RecordingWriter w;
  ParseRun run = RunParse(GetParam().text, w);
  ASSERT_TRUE(run.called) << GetParam().what << ": the parse never finished";
  EXPECT_FALSE(run.ok) << GetParam().what;
  EXPECT_FALSE(run.error.empty());
  EXPECT_EQ(w.writes, 0) << GetParam().what;
}

// Holds the two header objects and leaves the array open, so each case adds its own rows and
// closing bracket. HDR followed directly by "]" is a valid table without rows, used as the good
// neighbour "b", which stands after the bad table in some cases and before it in "row too long".
#define HDR R"([{"0":"id","1":"v"},{"0":"INTEGER PRIMARY KEY NOT NULL","1":"TEXT NOT NULL"})"
INSTANTIATE_TEST_SUITE_P(
    Table, BadMasterTest,
    ::testing::Values(
        BadMaster{"not JSON", "{\"gameMaster\":"}, BadMaster{"empty text", ""},
        BadMaster{"no gameMaster", R"({"master":{}})"},
        BadMaster{"gameMaster null", R"({"gameMaster":null})"},
        BadMaster{"table not an array", R"({"gameMaster":{"a":{}}})"},
        BadMaster{"one element", R"({"gameMaster":{"a":[{"0":"id"}]}})"},
        BadMaster{"no columns", R"({"gameMaster":{"a":[{},{}],"b":)" HDR "]}}"},
        BadMaster{"declarations short",
                  R"({"gameMaster":{"a":[{"0":"id","1":"v"},{"0":"INTEGER"}],"b":)" HDR "]}}"},
        BadMaster{"row too short", R"({"gameMaster":{"a":)" HDR R"(,{"id":1}],"b":)" HDR "]}}"},
        BadMaster{"row too long",
                  R"({"gameMaster":{"b":)" HDR R"(],"a":)" HDR R"(,{"id":1,"v":"x","w":3}]}})"},
        BadMaster{"null value", R"({"gameMaster":{"a":)" HDR R"(,{"id":1,"v":null}]}})"},
        BadMaster{"nested value", R"({"gameMaster":{"a":)" HDR R"(,{"id":1,"v":[1]}]}})"},
        BadMaster{"row not an object", R"({"gameMaster":{"a":)" HDR R"(,[1,"x"]]}})"}));
#undef HDR

TEST(KTParseManager, AFailedWriteIsReported) {
  RecordingWriter w;
  w.fail = true;
  ParseRun run = RunParse(kTwoTables, w);
  ASSERT_TRUE(run.called);
  EXPECT_FALSE(run.ok);
  // The writer's message is searched for, not compared whole, so the parser may add words around
  // it.
  EXPECT_NE(run.error.find("disk full"), std::string::npos) << run.error;
}

}  // namespace
}  // namespace Lark::test
