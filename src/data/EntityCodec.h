// Entity <-> row conversion driven by EntityColumns<E>: readers take cells by column name (a
// missing column or an unfitting value fails the entity); writers give each field as the value
// the binder takes (numbers as numbers, a float as its shortest text).
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "data/DataTable.h"
#include "data/EntityBase.h"

namespace Lark {

// A value on its way to a column: text as it comes from master files (parsed by the column's
// declaration when bound), or a number or NULL straight from an entity field.
class FieldText {
 public:
  FieldText() = default;
  FieldText(std::nullopt_t) {}
  FieldText(const char* s) : v_(std::string(s)) {}
  FieldText(std::string s) : v_(std::move(s)) {}
  FieldText(const std::optional<std::string>& s) {
    if (s) v_ = *s;
  }
  static FieldText Int(int64_t i) {
    FieldText f;
    f.v_ = i;
    return f;
  }
  static FieldText Real(double d) {
    FieldText f;
    f.v_ = d;
    return f;
  }
  bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
  const std::string* Text() const { return std::get_if<std::string>(&v_); }
  const int64_t* Integer() const { return std::get_if<int64_t>(&v_); }
  const double* Number() const { return std::get_if<double>(&v_); }

 private:
  std::variant<std::monostate, std::string, int64_t, double> v_;
};

namespace codec {

inline bool ParseBoolText(const std::string& s, bool& out) {
  if (s == "True" || s == "true" || s == "1") return out = true, true;
  if (s == "False" || s == "false" || s == "0") return out = false, true;
  return false;
}

inline bool ReadInt64(const DataValue& v, int64_t& out) {
  if (std::holds_alternative<std::monostate>(v)) return out = 0, true;
  if (auto* i = std::get_if<int64_t>(&v)) return out = *i, true;
  if (auto* d = std::get_if<double>(&v)) {
    if (!std::isfinite(*d) || std::floor(*d) != *d || std::fabs(*d) > 9.2e18) return false;
    return out = static_cast<int64_t>(*d), true;
  }
  return false;
}

inline bool Read(const DataValue& v, int64_t& out) {
  return ReadInt64(v, out);
}

inline bool Read(const DataValue& v, int& out) {
  int64_t wide = 0;
  if (!ReadInt64(v, wide)) return false;
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
    return false;
  }
  return out = static_cast<int>(wide), true;
}

// Integers 0/1 (any non-zero is true) or the texts "True"/"False" of older files.
inline bool Read(const DataValue& v, bool& out) {
  if (auto* s = std::get_if<std::string>(&v)) return ParseBoolText(*s, out);
  if (auto* d = std::get_if<double>(&v)) return out = *d != 0, true;
  int64_t i = 0;
  if (!ReadInt64(v, i)) return false;
  return out = i != 0, true;
}

inline bool Read(const DataValue& v, float& out) {
  if (std::holds_alternative<std::monostate>(v)) return out = 0, true;
  if (auto* i = std::get_if<int64_t>(&v)) return out = static_cast<float>(*i), true;
  if (auto* d = std::get_if<double>(&v)) return out = static_cast<float>(*d), true;
  if (auto* s = std::get_if<std::string>(&v)) {
    char* end = nullptr;
    double d = std::strtod(s->c_str(), &end);
    if (s->empty() || end != s->c_str() + s->size()) return false;
    return out = static_cast<float>(d), true;
  }
  return false;
}

inline std::string NumberText(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

inline bool Read(const DataValue& v, std::optional<std::string>& out) {
  if (std::holds_alternative<std::monostate>(v)) return out.reset(), true;
  if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
  if (auto* i = std::get_if<int64_t>(&v)) return out = std::to_string(*i), true;
  if (auto* d = std::get_if<double>(&v)) return out = NumberText(*d), true;
  return false;
}

inline bool Read(const DataValue& v, std::string& out) {
  std::optional<std::string> o;
  if (!Read(v, o)) return false;
  out = o.value_or("");
  return true;
}

// Integers and flags go to their columns as numbers, with no text to parse back.
inline FieldText Text(int v) {
  return FieldText::Int(v);
}
inline FieldText Text(int64_t v) {
  return FieldText::Int(v);
}
inline FieldText Text(bool v) {
  return FieldText::Int(v ? 1 : 0);
}
inline FieldText Text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}
inline FieldText Text(const std::string& v) {
  return v;
}
inline FieldText Text(const std::optional<std::string>& v) {
  return v;
}

}  // namespace codec

template <typename E>
constexpr size_t ColumnCount() {
  return std::tuple_size_v<std::decay_t<decltype(EntityColumns<E>::columns)>>;
}

// Builds an entity from a row, or nothing when a column is missing or holds an unfitting value.
template <typename E>
std::optional<E> ReadEntity(const DataRow& row) {
  E e{};
  bool ok = true;
  std::apply(
      [&](const auto&... col) {
        ((ok = ok && row.Has(col.name) && codec::Read(row[col.name], e.*(col.field))), ...);
      },
      EntityColumns<E>::columns);
  if (!ok) return std::nullopt;
  return e;
}

// The entity's fields in column order, as binding text.
template <typename E>
std::vector<FieldText> EntityTexts(const E& e) {
  std::vector<FieldText> out;
  out.reserve(ColumnCount<E>());
  std::apply([&](const auto&... col) { (out.push_back(codec::Text(e.*(col.field))), ...); },
             EntityColumns<E>::columns);
  return out;
}

template <typename E>
std::vector<std::string> ColumnNames() {
  std::vector<std::string> out;
  std::apply([&](const auto&... col) { (out.emplace_back(col.name), ...); },
             EntityColumns<E>::columns);
  return out;
}

}  // namespace Lark
