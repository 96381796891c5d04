// Roots of the entity classes and the column-to-field descriptions their readers and writers use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace Lark {

class KTEntityMaster {
 public:
  virtual ~KTEntityMaster() = default;
};

class ILogicalDeletable {
 public:
  virtual ~ILogicalDeletable() = default;
  virtual int Index() const = 0;
  virtual bool LogicallyDeleted() const = 0;
  virtual void SetLogicallyDeleted(bool deleted) = 0;
};

class KTPlayerEntityBase : public KTEntityMaster, public ILogicalDeletable {
 public:
  int Index() const override { return 0; }
  bool LogicallyDeleted() const override { return logically_deleted_; }
  void SetLogicallyDeleted(bool deleted) override { logically_deleted_ = deleted; }

 private:
  bool logically_deleted_ = false;  // in memory only, never a column
};

// How a player column is declared (PlayerDAO.SetColumnInfo).
enum class EAttributeType {
  PrimaryKey = 0,
  PrimaryKeyAutoincrement = 1,
  Integer = 2,
  Real = 3,
  Text = 4
};

// One column of an entity: its name, the field it maps to, and for player tables its declaration.
template <typename E, typename M>
struct Column {
  const char* name;
  M E::*field;
  EAttributeType type;
  const char* default_value;
};

template <typename E, typename M>
constexpr Column<E, M> Col(const char* name, M E::*field,
                           EAttributeType type = EAttributeType::Integer,
                           const char* default_value = "0") {
  return {name, field, type, default_value};
}

// Specialised per entity with `static constexpr auto columns = std::make_tuple(Col(...), ...)`.
template <typename E>
struct EntityColumns;

}  // namespace Lark
