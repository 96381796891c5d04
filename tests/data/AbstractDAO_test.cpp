// The player tables on the encrypted database: creation, extension, seeding, binding and saving.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/KTUserIDManager.h"
#include "common/MasterDate.h"
#include "data/KTDataManager.h"
#include "data/PlayerStoryRepair.h"
#include "data/SecureStoreUtility.h"
#include "support/DataFixture.h"
#include "support/SqlProbe.h"
#include "tools/pack/DataFile.h"

namespace Lark::test {
namespace {

using Lark::test::DenyOn;
using Lark::test::QueryInt;
using Lark::test::QueryText;

// Gives the tests two ways around the data layer: Db reaches the open connection for direct SQL,
// and FileBytes reads a file as raw bytes. Results can thus be checked without trusting the
// classes that wrote them.
class PlayerTables : public Lark::test::DataFixture {
 protected:
  sqlite3* Db() { return KD::I().Connection().Handle(); }
  std::string FileBytes(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// Compares the table's real columns with those the entity declares, by name and by position. Types
// and defaults are not compared here.
template <typename E>
void ExpectDeclaredColumns(sqlite3* db) {
  auto cols = Lark::test::TableColumns(db, E::TableName);
  auto names = ColumnNames<E>();
  ASSERT_EQ(cols.size(), names.size()) << E::TableName;
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(cols[i].first, names[i]) << E::TableName;
}

TEST_F(PlayerTables, FirstStartCreatesEveryTableAndRowOneAtItsDefaults) {
  // The clock stands at 5:00, an hour past the daily boundary, so the next update expected below
  // is 4:00 on the following day.
  auto clock = std::make_unique<plat::ManualClock>(*MasterDate::Parse("2024-4-1 5:00:00"));
  engine_->SetClock(std::move(clock));
  KTUserIDManager::InitUserID();  // boot makes the ID before the tables
  Start();
  sqlite3* db = Db();
  ExpectDeclaredColumns<PlayerHashEntity>(db);
  ExpectDeclaredColumns<PlayerEntity>(db);
  ExpectDeclaredColumns<PlayerDataMigrationEntity>(db);
  ExpectDeclaredColumns<PlayerStoryEntity>(db);
  ExpectDeclaredColumns<PlayerStoryStateEntity>(db);
  ExpectDeclaredColumns<PlayerAnnounceEntity>(db);
  ExpectDeclaredColumns<PlayerStorySelectEntity>(db);

  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM player_info;"), 1);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM player_data_migration;"), 1);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM player_story;"), 0);
  // The names start as NULL and not as empty text, which lets the entity show them as having no
  // value.
  EXPECT_FALSE(QueryText(db, "SELECT last_name FROM player_info;").has_value());
  EXPECT_FALSE(QueryText(db, "SELECT first_name FROM player_info;").has_value());
  EXPECT_EQ(QueryText(db, "SELECT old_app_version FROM player_info;"), "0.0.0");
  EXPECT_EQ(QueryInt(db, "SELECT text_speed FROM player_info;"), 2);
  EXPECT_EQ(QueryInt(db, "SELECT can_review FROM player_info;"), 1);
  EXPECT_EQ(QueryInt(db, "SELECT chip_count FROM player_info;"), 0);
  EXPECT_EQ(QueryInt(db, "SELECT next_date_update_at FROM player_info;"),
            *MasterDate::Parse("2024-4-2 4:00:00"));
  std::string uid = KTUserIDManager::UserID();
  EXPECT_EQ(uid.size(), 12u);
  EXPECT_EQ(QueryText(db, "SELECT user_id FROM player_info;"), uid);
  EXPECT_EQ(QueryText(db, "SELECT migration_id FROM player_data_migration;"), "0");

  const auto& m = KD::M();
  EXPECT_TRUE(m.PlayerEntity.Peek().IsInited);
  EXPECT_FALSE(m.PlayerEntity.Peek().LastName.has_value());
  // The token is in both places, starting from the build's initial one.
  EXPECT_EQ(QueryText(db, "SELECT hash FROM player_hash_info;"),
            Lark::pack::BuildDataFileValues().db_hash_key);
  Frame();
  // After one frame the secure store and the table must hold the same three-character token.
  auto kv = SecureStoreUtility::Store().GetString("tmp?tag=h");
  EXPECT_EQ(kv->size(), 3u);
  EXPECT_EQ(QueryText(db, "SELECT hash FROM player_hash_info;"), kv);
  EXPECT_EQ(SecureStoreUtility::Store().GetInt("tmp?tag=m"), 0);
  // The message is built only when the check fails, that is, when there is at least one error for
  // Errors()[0] to read.
  EXPECT_EQ(ErrorCount(), 0) << Errors()[0];
}

TEST_F(PlayerTables, AnOlderDatabaseGainsTheNewColumnsWithZero) {
  {
    auto& dm = KD::I();
    // The old table has to exist before Start runs, so that Start finds it and extends it instead
    // of creating a new one.
    ASSERT_EQ(dm.Connection().Acquire(), SQLITE_OK);
    // player_info as an older build declared it: without the last eleven columns.
    ASSERT_TRUE(Lark::test::Exec(
        dm.Connection().Handle(),
        "CREATE TABLE player_info (id INTEGER PRIMARY KEY NOT NULL, user_id TEXT NOT NULL "
        "DEFAULT 0, app_version TEXT NOT NULL DEFAULT '0.0.0', old_app_version TEXT NOT NULL "
        "DEFAULT '0.0.0', game_version INTEGER NOT NULL DEFAULT 0, bgm_volume REAL NOT NULL "
        "DEFAULT 0.5, se_volume REAL NOT NULL DEFAULT 0.5, voice_volume REAL NOT NULL DEFAULT "
        "0.5, last_name TEXT DEFAULT NULL, first_name TEXT DEFAULT NULL, selected_chara_index "
        "INTEGER NOT NULL DEFAULT 1, chip_count INTEGER NOT NULL DEFAULT 0, text_speed INTEGER "
        "NOT NULL DEFAULT 2, scene_count_for_review INTEGER NOT NULL DEFAULT 0, "
        "last_review_appeal_at INTEGER NOT NULL DEFAULT 0);"
        "INSERT INTO player_info (id, user_id, chip_count, last_name) VALUES (1, 'oldid', 42, "
        "'Sato');"));
  }
  Start();
  sqlite3* db = Db();
  ExpectDeclaredColumns<PlayerEntity>(db);
  // The row already there counts as the player's row: no second one is seeded, and its chip count
  // and ID keep their old values.
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM player_info;"), 1);
  EXPECT_EQ(QueryInt(db, "SELECT chip_count FROM player_info;"), 42);
  EXPECT_EQ(QueryText(db, "SELECT user_id FROM player_info;"), "oldid");
  // Declared with the default 1, but the rows already there get 0.
  EXPECT_EQ(QueryInt(db, "SELECT can_show_first_review FROM player_info;"), 0);
  EXPECT_EQ(QueryInt(db, "SELECT last_introduce_app_at FROM player_info;"), 0);
  // In a text column the fill value for existing rows is the text "0".
  EXPECT_EQ(QueryText(db, "SELECT current_resource_version FROM player_info;"), "0");
  EXPECT_EQ(KD::M().PlayerEntity.Peek().LastName, "Sato");
}

// A column's declaration decides how its text values are stored. For INTEGER NOT NULL, "True" and
// "False" become 1 and 0. A nullable INTEGER or REAL is stored as NULL even though a value was
// given ("5" for loose, "9" for ratio), while a nullable TEXT keeps its value and is NULL only for
// nullopt.
TEST_F(PlayerTables, ValuesBindByTheirDeclarations) {
  Start();
  BaseDAO& dao = KD::I().GetBaseDAO("flags");
  std::vector<std::string> names = {"id", "flag", "loose", "label", "note", "score", "ratio"};
  std::vector<std::string> decls = {"INTEGER PRIMARY KEY NOT NULL",
                                    "INTEGER NOT NULL",
                                    "INTEGER",
                                    "TEXT NOT NULL",
                                    "TEXT",
                                    "REAL NOT NULL",
                                    "REAL"};
  ASSERT_EQ(dao.CreateTable(decls, names), 0);
  // The outer list runs over columns and the inner ones over rows: {"1", "2", "3"} are the three
  // ids and {"True", "False", "1099511627776"} the three flags.
  FieldDataList rows = {
      {"1", "2", "3"},    {"True", "False", "1099511627776"}, {"5", "6", "7"},
      {"it's", "b", "c"}, {"kept", std::nullopt, "x"},        {"0.25", "1", "2.5"},
      {"9", "9", "9"}};
  ASSERT_EQ(dao.InsertData(decls, names, rows), 0);
  sqlite3* db = Db();
  EXPECT_EQ(QueryInt(db, "SELECT flag FROM flags WHERE id = 1;"), 1);
  EXPECT_EQ(QueryInt(db, "SELECT flag FROM flags WHERE id = 2;"), 0);
  EXPECT_EQ(QueryInt(db, "SELECT typeof(loose) = 'null' FROM flags WHERE id = 1;"), 1);
  EXPECT_EQ(QueryInt(db, "SELECT typeof(ratio) = 'null' FROM flags WHERE id = 1;"), 1);
  EXPECT_EQ(QueryText(db, "SELECT label FROM flags WHERE id = 1;"), "it's");
  EXPECT_EQ(QueryText(db, "SELECT note FROM flags WHERE id = 1;"), "kept");
  EXPECT_FALSE(QueryText(db, "SELECT note FROM flags WHERE id = 2;").has_value());

  DataTable t = dao.GetAllData();
  ASSERT_EQ(t.Rows.size(), 3u);
  EXPECT_EQ(t.Columns, names);
  // Integers are read at 64 bits.
  EXPECT_EQ(std::get<int64_t>(t.Rows[2]["flag"]), int64_t{1} << 40);
  EXPECT_EQ(std::get<double>(t.Rows[0]["score"]), 0.25);
  // Asking a row for a column it does not have gives an empty value and not an error.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(t.Rows[0]["no_such_column"]));
  EXPECT_EQ(dao.GetDataById(2).Rows.size(), 1u);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(PlayerTables, NamesWithQuotesRoundTrip) {
  Start();
  auto& p = KD::M().PlayerEntity.Value();
  // The name contains a quote and a whole SQL statement. It comes back unchanged only if it is
  // bound as a value and never pasted into the statement.
  p.LastName = "O'Brien'); DROP TABLE player_info;--";
  p.FirstName = "\"花子\"";
  p.LastIntroduceAppAt = (int64_t{1} << 31) + 5;  // past 2038
  ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
  Frame();
  // The values are read after a restart, so they have to come from the database and not from the
  // entity changed above.
  Restart();
  const auto& again = KD::M().PlayerEntity.Peek();
  EXPECT_EQ(again.LastName, "O'Brien'); DROP TABLE player_info;--");
  EXPECT_EQ(again.FirstName, "\"花子\"");
  EXPECT_EQ(again.LastIntroduceAppAt, (int64_t{1} << 31) + 5);
}

// Table names, column names and declarations become part of the SQL text and cannot be bound, so
// each is checked before use. Every row has one part that must be refused: a name with other
// characters or capitals, a type or clause outside the accepted grammar, or an unclosed quote. The
// last two rows are well formed but name a player table and one of SQLite's own.
TEST_F(PlayerTables, DataNeverShapesSqlBeyondIdentifiersAndTheDeclarationGrammar) {
  Start();
  struct Case {
    const char* table;
    const char* column;
    const char* decl;
  } cases[] = {
      {"story; DROP TABLE player_info", "id", "INTEGER"},
      {"Story", "id", "INTEGER"},
      {"story", "id INTEGER, x", "INTEGER"},
      {"story", "id", "INTEGER); DROP TABLE player_info;--"},
      {"story", "id", "BLOB"},
      {"story", "id", "INTEGER DEFAULT (1)"},
      {"story", "id", "TEXT DEFAULT 'unterminated"},
      {"story", "id", "INTEGER CHECK (1)"},
      {"player_story", "id", "INTEGER"},
      {"sqlite_sequence", "id", "INTEGER"},
  };
  // Counted before the attempts, so that a table created or dropped by any of them shows up in the
  // comparison afterwards.
  int64_t tables = QueryInt(Db(), "SELECT count(*) FROM sqlite_master;");
  for (const auto& c : cases) {
    int before = ErrorCount();
    BaseDAO& dao = KD::I().GetBaseDAO(c.table);
    EXPECT_EQ(dao.CreateTable({c.decl}, {c.column}), 1) << c.table << " " << c.decl;
    // The insert is tried as well, because it builds SQL from the same names and must refuse them
    // by itself, without relying on CreateTable having failed.
    EXPECT_EQ(dao.InsertData({c.decl}, {c.column}, {{"1"}}), 1) << c.table << " " << c.decl;
    EXPECT_GT(ErrorCount(), before);
  }
  // A player table cannot be dropped through this route either.
  EXPECT_FALSE(KD::I().GetBaseDAO("player_story").DropTable());
  EXPECT_EQ(QueryInt(Db(), "SELECT count(*) FROM sqlite_master;"), tables);
  // What the game itself declares is accepted.
  BaseDAO& ok = KD::I().GetBaseDAO("word");
  // The accepted defaults include a quote doubled inside a text, a negative number and NULL, so
  // the check must not be tightened to plain words and digits.
  EXPECT_EQ(ok.CreateTable({"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL DEFAULT 'it''s'",
                            "REAL NOT NULL DEFAULT -0.5", "TEXT DEFAULT NULL"},
                           {"id", "keyword", "number", "text"}),
            0);
}

TEST_F(PlayerTables, AddRowNeedsOneValuePerColumn) {
  DataTable t;
  t.Columns = {"a", "b"};
  // One value for two columns is refused as a whole: the error is returned and no half-filled row
  // is added.
  auto r = t.AddRow({int64_t{1}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "The number of values in the row must match the number of column");
  EXPECT_TRUE(t.Rows.empty());
  EXPECT_TRUE(t.AddRow({int64_t{1}, std::string("x")}).ok());
}

TEST_F(PlayerTables, TheFileIsEncryptedAndOpensInTheShellWithTheKey) {
  Start();
  KD::M().PlayerEntity.Value().ChipCount = 77;
  ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
  Frame();
  // The database is closed first, so that the file is complete and the shell can open it without
  // competing for it.
  KD::I().CloseDatabase();
  std::string head = FileBytes("tmp.png").substr(0, 16);
  // An unencrypted SQLite file starts with these 16 bytes. The length is given because the last
  // one is a zero byte; without it the string would stop at 15 characters and the two could never
  // be equal.
  EXPECT_NE(head, std::string("SQLite format 3\0", 16));

  // The key goes in on standard input, never on a command line.
  {
    std::ofstream cmds(Path("cmds.sql"));
    cmds << "PRAGMA key = '" << Lark::pack::BuildDataFileValues().db_key << "';\n"
         << "SELECT chip_count FROM player_info;\n";
  }
  // Needs the sqlcipher program on the path. Error output goes into the same file, so a failed
  // check can print what the shell said.
  std::string cmd = "sqlcipher '" + Path("tmp.png") + "' < '" + Path("cmds.sql") + "' > '" +
                    Path("out.txt") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_NE(FileBytes("out.txt").find("77"), std::string::npos) << FileBytes("out.txt");
}

TEST_F(PlayerTables, AFileThatIsNotOursIsReportedAndLeftAsItIs) {
  std::string foreign = "this is not a database, it is somebody's notes";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // database code opens the file.
  std::ofstream(Path("tmp.png"), std::ios::binary) << foreign;
  EXPECT_FALSE(KD::I().InitPlayerDAO());
  EXPECT_GT(ErrorCount(), 0);
  EXPECT_EQ(FileBytes("tmp.png"), foreign);
}

TEST_F(PlayerTables, ADatabaseUnderAnotherKeyIsReportedAndLeftAsItIs) {
  Start();
  KD::I().CloseDatabase();
  std::string before = FileBytes("tmp.png");
  auto values = Lark::pack::BuildDataFileValues();
  // Only the database key changes; the other values stay as built, so the refusal can only come
  // from the key.
  values.db_key = "some-other-key";
  ASSERT_TRUE(Lark::pack::WriteDataFile(Path("Data.bytes"), values).ok());
  // The reset makes the manager start afresh and take its key from the data file just rewritten.
  SingletonRegistry::Reset();
  EXPECT_FALSE(KD::I().InitPlayerDAO());
  EXPECT_GT(ErrorCount(), 0);
  // Closing comes before the comparison, so that anything written on closing would show up in the
  // bytes too.
  KD::I().CloseDatabase();
  EXPECT_EQ(FileBytes("tmp.png"), before);
}

// Seeding depends on the row count, so a count that fails must not look like an empty table. It
// returns -1 and not 0, and InsertInitData then reports an error instead of writing default values
// over the player's 500 chips.
TEST_F(PlayerTables, AFailedCountNeverReseedsThePlayerRow) {
  Start();
  KD::M().PlayerEntity.Value().ChipCount = 500;
  ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
  Frame();
  {
    // Reads of player_info are refused only while this object lives. The inner block ends the
    // refusal, so that the calls after it run normally.
    DenyOn deny(Db(), SQLITE_READ, "player_info");
    EXPECT_EQ(KD::I().PlayerDAO->CountAllData(), -1);
    EXPECT_NE(KD::I().PlayerDAO->InsertInitData(), 0);
  }
  EXPECT_EQ(KD::I().PlayerDAO->InsertInitData(), 0);  // row 1 exists: nothing to seed
  EXPECT_EQ(QueryInt(Db(), "SELECT chip_count FROM player_info;"), 500);
}

}  // namespace
}  // namespace Lark::test
