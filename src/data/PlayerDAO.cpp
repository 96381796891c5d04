/*
 * Builds the SQL column declarations of a player table, seeds its first row and sets up the token
 * row at first start. SetColumnInfo fills the full lists used to create a table, and
 * FillInsertLists derives from them the lists used for writing. InitHashTable runs inside
 * InitPlayerDAO after the columns are declared, and keeps the secure store and the database row in
 * step. Errors travel as non-zero return codes.
 */
#include "data/PlayerDAO.h"

#include "common/MasterDate.h"
#include "data/KTDataManagerModel.h"
#include "data/SaveTransaction.h"
#include "data/SecureStoreUtility.h"

namespace Lark {

// Null and "" differ: null makes a text column nullable, "" asks for the computed default. "1"
// with Integer gives INTEGER NOT NULL DEFAULT 1.
void PlayerDAO::SetColumnInfo(const std::string& ColumnName, EAttributeType Type,
                              const char* DefaultValue) {
  std::string def = DefaultValue ? DefaultValue : "";
  if (DefaultValue && def.empty()) {
    // The one computed default: the daily boundary after the moment the table is declared.
    def = std::to_string(MasterDate::NextBoundary(MasterDate::DeviceNow()));
  }
  std::string decl;
  switch (Type) {
    case EAttributeType::PrimaryKey:
      decl = "INTEGER PRIMARY KEY NOT NULL";
      break;
    case EAttributeType::PrimaryKeyAutoincrement:
      decl = "INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL DEFAULT " + def;
      break;
    case EAttributeType::Integer:
      decl = "INTEGER NOT NULL DEFAULT " + def;
      break;
    case EAttributeType::Real:
      decl = "REAL NOT NULL DEFAULT " + def;
      break;
    case EAttributeType::Text:
      decl = DefaultValue ? "TEXT NOT NULL DEFAULT " + def : "TEXT DEFAULT NULL";
      break;
  }
  // Both lists grow together; index i in one describes index i in the other.
  ColumnNameList.push_back(ColumnName);
  ColumnAttributeList.push_back(decl);
}

// Strips defaults: "INTEGER NOT NULL DEFAULT 1" becomes "INTEGER NOT NULL". Without a default,
// find returns npos and substr keeps the whole text.
void PlayerDAO::FillInsertLists() {
  InsertColumnNameList = ColumnNameList;
  InsertColumnAttributeList.clear();
  for (const auto& decl : ColumnAttributeList) {
    size_t cut = decl.find(" DEFAULT ");
    InsertColumnAttributeList.push_back(decl.substr(0, cut));
  }
}

void PlayerDAO::LogWriteError() const {
  plat::log::Error("DBエラー: " + TableName + "へのUPDATEでエラーが発生しました");
}

void PlayerDAO::ResetAfterCommit(ICacheAccessObservable& observer) {
  if (auto* save = context_->save) {
    // Clearing the mark before the commit would lose the change if a later table failed and rolled
    // everything back. The observer is captured by reference, so it has to outlive the commit.
    save->AfterCommit([&observer] { observer.ResetAccess(); });
  } else {
    observer.ResetAccess();
  }
}

int PlayerDAO::InsertInitData() {
  int64_t n = CountAllData();
  if (n < 0) {
    // Seeding on a failed count could overwrite the player's row; leave it alone.
    plat::log::Error("database: cannot count the rows of " + TableName + "; not seeding it");
    return 1;
  }
  if (n > 0) return 0;
  // Only the id is given, so the other columns take their declared defaults.
  return InsertDataBySentence("id", "1");
}

int PlayerDAO::InitHashTable() {
  if (!model_) return 1;
  if (SQLiteOpen(false) != 0) return 1;
  ExistTableState state = IsExistTable();
  if (state == ExistTableState::ERROR) return 1;
  SQLiteClose(false);

  if (state == ExistTableState::EXIST_TABLE) {
    DataTable rows = GetDataById(1);
    if (!rows.Rows.empty()) {
      auto e = ReadEntity<PlayerHashEntity>(rows.Rows.front());
      if (!e) {
        plat::log::Error("初期化失敗。" + TableName + "のデータを確認してください");
        return 1;
      }
      // The usual start: the row is loaded and the secure store is left untouched.
      model_->PlayerHashEntity = *e;
      return 0;
    }
    // The table without its row: a first start that was cut short. Finish it.
    plat::log::Warn("database: " + TableName + " has no row; setting up its token");
  } else if (CreateTable(ColumnAttributeList, ColumnNameList) != 0) {
    return 1;
  }
  if (InsertInitData() != 0) return 1;
  DataTable rows = GetDataById(1);
  auto e = rows.Rows.empty() ? std::nullopt : ReadEntity<PlayerHashEntity>(rows.Rows.front());
  if (!e) return 1;
  std::string initial = Define::DB_HASH_KEY();
  if (initial.empty()) {
    plat::log::Error("database: no initial token in the packaged data file");
    return 1;
  }
  // Recorded as a renewal from the seeded value, so a crash before the row write recovers.
  auto wrote = SecureStoreUtility::Store().SetStrings(
      {{Define::DB_PENDING_TAG, e->Hash + ":" + initial}, {Define::DB_HASH_TAG, initial}});
  if (!wrote) {
    plat::log::Error("database: cannot store the initial token: " + wrote.error());
    return 1;
  }
  // The secure store is written first; the row takes the new token only after that succeeded.
  e->Hash = initial;
  model_->PlayerHashEntity = *e;
  // UpdateDataByEntity sizes its values by the insert lists, which InitPlayerDAO fills only after
  // this method returns, so they have to be filled here.
  FillInsertLists();
  // A failure returns before the pending entry is cleared, leaving both the seeded and new values
  // on record.
  if (UpdateDataByEntity(1, *e) != 0) return 1;
  (void)SecureStoreUtility::Store().SetString(Define::DB_PENDING_TAG, "");
  return 0;
}

}  // namespace Lark
