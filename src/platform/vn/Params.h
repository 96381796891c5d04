// Named scenario parameters: declared with a type and a default in the parameter sheet, read
// and written by the scenario and by the game, and embedded in text as {name}.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Result.h"
#include "platform/vn/Sheet.h"

namespace plat::vn {

enum class ParamType { String, Int, Float, Bool };
const char* ParamTypeName(ParamType t);
std::optional<ParamType> ParseParamType(std::string_view text);

// Made only through the named factories, so a literal "abc" never turns into a bool.
class Value {
 public:
  Value() = default;
  static Value Text(std::string s) { return Value(std::move(s)); }
  static Value Int(int64_t i) { return Value(i); }
  static Value Float(double f) { return Value(f); }
  static Value Bool(bool b) { return Value(b); }

  ParamType Type() const { return static_cast<ParamType>(v_.index()); }
  const std::string& AsText() const;  // empty for other types
  int64_t AsInt() const;
  double AsFloat() const;
  bool AsBool() const;
  // How the value shows in text.
  std::string ToString() const;
  bool operator==(const Value& o) const = default;

 private:
  template <typename T>
  explicit Value(T v) : v_(std::move(v)) {}
  std::variant<std::string, int64_t, double, bool> v_;
};

// Reads a cell as a value of the type; nullopt when it is not one.
std::optional<Value> ParseValue(ParamType type, std::string_view text);
// The value as the type: numbers between int and float, text parsed; nullopt when impossible.
std::optional<Value> ConvertValue(const Value& v, ParamType type);

struct ParamDecl {
  std::string name;
  ParamType type = ParamType::String;
  Value initial;
};

class Params {
 public:
  void Declare(ParamDecl decl);
  bool Declared(std::string_view name) const;
  const ParamDecl* Find(std::string_view name) const;
  const Value* Get(std::string_view name) const;
  // Converts to the declared type; fails for an undeclared name or an unconvertible value.
  Result<void> Set(std::string_view name, const Value& v);
  // Every parameter back to its default.
  void Reset();
  const std::map<std::string, ParamDecl, std::less<>>& Declarations() const { return decls_; }

 private:
  std::map<std::string, ParamDecl, std::less<>> decls_;
  std::map<std::string, Value, std::less<>> values_;
};

// Reads the parameter sheet (columns Name, Type, Value; "Comment" ignored).
void ParseParamSheet(std::string_view name, std::string_view text, Params& out,
                     std::vector<Diagnostic>& problems);

// Calls `fn(name, byte offset)` for each {name} in text; "{{" and "}}" are literal braces.
// Returns false when a brace is left open.
bool ForEachParamRef(std::string_view text,
                     const std::function<void(std::string_view, size_t)>& fn);
// Replaces each {name} by the parameter's value (unknown names stay as written).
std::string ExpandText(std::string_view text, const Params& params);

}  // namespace plat::vn
