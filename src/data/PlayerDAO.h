// The DAO of one player table: its declared columns, creation and extension at start-up, the
// seed row, and writing entities back.
#pragma once

#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/AbstractDAO.h"
#include "data/EntityCollectionObserver.h"
#include "data/EntityObserver.h"
#include "data/PlayerEntities.h"
#include "platform/core/Log.h"

namespace Lark {

class KTDataManagerModel;

class PlayerDAO : public BaseDAO {
 public:
  using EAttributeType = Lark::EAttributeType;

  PlayerDAO(std::shared_ptr<DataContext> context, KTDataManagerModel* model)
      : BaseDAO(std::move(context), TableKind::Player), model_(model) {}

  std::vector<std::string> ColumnNameList;
  std::vector<std::string> ColumnAttributeList;
  std::vector<std::string> InsertColumnNameList;
  std::vector<std::string> InsertColumnAttributeList;

  // `DefaultValue` is SQL text ("'0.0.0'", "1"); null declares a nullable text.
  void SetColumnInfo(const std::string& ColumnName, EAttributeType Type, const char* DefaultValue);

  // Declares the table of E, creates or extends it and seeds the single-row tables.
  template <typename E>
  int InitPlayerDAO();
  // Seeds row 1 with the defaults when the table is empty; a failed count is an error.
  int InsertInitData();
  int InitHashTable();

  template <typename E>
  int UpdateDataByEntity(int64_t id, const E& entity);
  // `more` rows, if given, follow `entities`.
  template <typename E>
  int UpdateDataByEntityList(const std::vector<E>& entities, bool drop,
                             const std::vector<E>* more = nullptr);
  // Write only what was touched since the last save; the mark is cleared only when the write
  // succeeded, so a failed save is retried by the next one.
  template <typename E>
  int UpdateDataByPlayerEntity(int64_t id, EntityObserver<E>& observer);
  template <typename E>
  int UpdateDataByPlayerEntityList(EntityCollectionObserver<E>& collection, bool drop);

 private:
  template <typename E>
  void Declare();
  void FillInsertLists();
  void LogWriteError() const;
  // Clears the access mark now, or when the save under way has committed.
  void ResetAfterCommit(ICacheAccessObservable& observer);

  KTDataManagerModel* model_;
};

template <typename E>
void PlayerDAO::Declare() {
  TableName = E::TableName;
  ColumnNameList.clear();
  ColumnAttributeList.clear();
  std::apply(
      [&](const auto&... col) { (SetColumnInfo(col.name, col.type, col.default_value), ...); },
      EntityColumns<E>::columns);
}

template <typename E>
int PlayerDAO::InitPlayerDAO() {
  Declare<E>();
  int rc = 0;
  if constexpr (std::is_same_v<E, PlayerHashEntity>) rc |= InitHashTable();
  rc |= CreateTable(ColumnAttributeList, ColumnNameList);
  if constexpr (std::is_same_v<E, PlayerEntity> || std::is_same_v<E, PlayerDataMigrationEntity>) {
    if (rc == 0) rc |= InsertInitData();
  }
  FillInsertLists();
  if (rc != 0) plat::log::Error("database: cannot set up the table " + TableName);
  return rc;
}

template <typename E>
int PlayerDAO::UpdateDataByEntity(int64_t id, const E& entity) {
  auto texts = EntityTexts(entity);
  texts.resize(InsertColumnNameList.size());
  int rc = UpdateBySentence(InsertColumnAttributeList, InsertColumnNameList, texts, id);
  if (rc != 0) LogWriteError();
  return rc;
}

namespace detail {
// Column I's value of an entity, as a plain function: one indirect call a cell.
template <typename E, size_t I>
FieldText ColumnValue(const E& e) {
  return codec::Text(e.*(std::get<I>(EntityColumns<E>::columns).field));
}
template <typename E, size_t... I>
constexpr auto ColumnValues(std::index_sequence<I...>) {
  return std::array<FieldText (*)(const E&), sizeof...(I)>{&ColumnValue<E, I>...};
}
}  // namespace detail

template <typename E>
int PlayerDAO::UpdateDataByEntityList(const std::vector<E>& entities, bool drop,
                                      const std::vector<E>* more) {
  static constexpr auto getters =
      detail::ColumnValues<E>(std::make_index_sequence<ColumnCount<E>()>());
  size_t first = entities.size();
  size_t rows = first + (more ? more->size() : 0);
  size_t columns = std::min(getters.size(), InsertColumnNameList.size());
  auto cell = [&](size_t r, size_t c) {
    if (c >= columns) return FieldText();
    return getters[c](r < first ? entities[r] : (*more)[r - first]);
  };
  // Dropping and rewriting is one transaction, so the old rows stay if anything fails.
  int rc = drop ? WriteRows(ColumnAttributeList, ColumnNameList, rows, cell, true)
                : WriteRows(InsertColumnAttributeList, InsertColumnNameList, rows, cell, false);
  if (rc != 0) LogWriteError();
  return rc;
}

template <typename E>
int PlayerDAO::UpdateDataByPlayerEntity(int64_t id, EntityObserver<E>& observer) {
  if (!observer.AccessedAfterSave()) return 0;
  int rc = UpdateDataByEntity(id, observer.Peek());
  if (rc == 0) ResetAfterCommit(observer);
  return rc;
}

template <typename E>
int PlayerDAO::UpdateDataByPlayerEntityList(EntityCollectionObserver<E>& collection, bool drop) {
  if (!collection.AccessedAfterSave()) return 0;
  // The live entities, then the logically deleted ones (CurrentAllCache), without copying them.
  int rc = UpdateDataByEntityList(collection.Peek(), drop, &collection.CurrentDeletedCache);
  if (rc == 0) ResetAfterCommit(collection);
  return rc;
}

}  // namespace Lark
