/*
 * Holds the scenario's parameters: it parses text into typed values, stores them by name and puts
 * them into text. ParseParamSheet fills a Params object through Declare, which records both the
 * declaration and the starting value. After that Get reads the current value, Set converts a new
 * one to the declared type, and Reset goes back to the starting values. The parsers for Int, Float
 * and Bool are shared by the sheet, by ConvertValue and by the As... readers of Value, so a change
 * in what they accept shows in all of these. ForEachParamRef and ExpandText read the same brace
 * syntax and have to stay in step.
 */
#include "platform/vn/Params.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace plat::vn {

namespace {

// Changes ASCII letters only, so it does not depend on the locale and leaves the bytes of other
// UTF-8 characters alone.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<int64_t> ParseInt(std::string_view s) {
  // from_chars does not accept a leading plus, so it is removed first: "+5" gives 5.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "5x", "5 " and "1.5" are refused, and so is a number that
  // does not fit in 64 bits.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::optional<double> ParseFloat(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads words such as "inf" and "nan"; isfinite turns those away so they never
  // become a parameter's value.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

std::optional<bool> ParseBool(std::string_view s) {
  std::string l = Lower(s);
  if (l == "true" || l == "1" || l == "yes" || l == "on") return true;
  if (l == "false" || l == "0" || l == "no" || l == "off") return false;
  return std::nullopt;
}

}  // namespace

const char* ParamTypeName(ParamType t) {
  switch (t) {
    case ParamType::String:
      return "String";
    case ParamType::Int:
      return "Int";
    case ParamType::Float:
      return "Float";
    case ParamType::Bool:
      return "Bool";
  }
  return "?";
}

std::optional<ParamType> ParseParamType(std::string_view text) {
  std::string l = Lower(text);
  if (l == "string" || l == "text") return ParamType::String;
  if (l == "int") return ParamType::Int;
  if (l == "float") return ParamType::Float;
  if (l == "bool") return ParamType::Bool;
  return std::nullopt;
}

const std::string& Value::AsText() const {
  // A static string lets the function return a reference even when the value holds no text.
  static const std::string empty;
  auto* s = std::get_if<std::string>(&v_);
  return s ? *s : empty;
}

int64_t Value::AsInt() const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2. ConvertValue refuses such values
  // before it comes here.
  if (auto* f = std::get_if<double>(&v_)) return static_cast<int64_t>(*f);
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  // Text is parsed on demand and counts as 0 when it is no whole number, so this reader cannot
  // tell "0" from a bad text. Use ParseValue where the difference matters.
  return ParseInt(AsText()).value_or(0);
}

double Value::AsFloat() const {
  if (auto* f = std::get_if<double>(&v_)) return *f;
  if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  return ParseFloat(AsText()).value_or(0);
}

bool Value::AsBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (auto* i = std::get_if<int64_t>(&v_)) return *i != 0;
  if (auto* f = std::get_if<double>(&v_)) return *f != 0;
  // Text that is none of the accepted words counts as false.
  return ParseBool(AsText()).value_or(false);
}

std::string Value::ToString() const {
  switch (Type()) {
    case ParamType::String:
      return AsText();
    case ParamType::Int:
      return std::to_string(AsInt());
    case ParamType::Float: {
      char buf[32];
      // %g drops trailing zeros, so 0.50 shows as 0.5 and 3.0 as 3.
      std::snprintf(buf, sizeof buf, "%g", AsFloat());
      return buf;
    }
    case ParamType::Bool:
      return AsBool() ? "true" : "false";
  }
  return {};
}

std::optional<Value> ParseValue(ParamType type, std::string_view text) {
  switch (type) {
    case ParamType::String:
      // Text is the one type that cannot fail; an empty cell gives an empty string.
      return Value::Text(std::string(text));
    case ParamType::Int:
      if (auto v = ParseInt(text)) return Value::Int(*v);
      return std::nullopt;
    case ParamType::Float:
      if (auto v = ParseFloat(text)) return Value::Float(*v);
      return std::nullopt;
    case ParamType::Bool:
      if (auto v = ParseBool(text)) return Value::Bool(*v);
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Value> ConvertValue(const Value& v, ParamType type) {
  if (v.Type() == type) return v;
  // Text goes through the same parser as a sheet cell, so "yes" can become a Bool and "abc" cannot
  // become an Int.
  if (v.Type() == ParamType::String) return ParseValue(type, v.AsText());
  switch (type) {
    case ParamType::String:
      return Value::Text(v.ToString());
    case ParamType::Int:
      if (v.Type() == ParamType::Float) {
        double f = v.AsFloat();
        // Only whole numbers may become an Int: 3.0 gives 3, while 3.5 is refused and not rounded.
        if (f != std::floor(f)) return std::nullopt;
      }
      return Value::Int(v.AsInt());
    case ParamType::Float:
      return Value::Float(v.AsFloat());
    case ParamType::Bool:
      // A number is not taken as a Bool, not even 0 or 1. The texts "0" and "1" are, since they
      // were handled by the parser above.
      return std::nullopt;
  }
  return std::nullopt;
}

void Params::Declare(ParamDecl decl) {
  values_[decl.name] = decl.initial;
  // The name is copied because decl is moved from in the next statement, and the key should not
  // depend on it.
  std::string name = decl.name;
  decls_[name] = std::move(decl);
}

bool Params::Declared(std::string_view name) const {
  return decls_.find(name) != decls_.end();
}

const ParamDecl* Params::Find(std::string_view name) const {
  auto it = decls_.find(name);
  return it == decls_.end() ? nullptr : &it->second;
}

const Value* Params::Get(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

Result<void> Params::Set(std::string_view name, const Value& v) {
  const ParamDecl* d = Find(name);
  if (!d) return Fail("the scenario declares no parameter '" + std::string(name) + "'");
  // The stored value keeps the declared type whatever type comes in, so an Int parameter given the
  // text "7" holds the Int 7. When the conversion fails the old value stays.
  auto converted = ConvertValue(v, d->type);
  if (!converted) {
    return Fail("'" + v.ToString() + "' is no " + ParamTypeName(d->type) + " for parameter '" +
                std::string(name) + "'");
  }
  // The entry can be used without a check because Declare writes the value along with the
  // declaration that Find has just returned.
  values_.find(name)->second = std::move(*converted);
  return {};
}

void Params::Reset() {
  // Goes by the declarations, so each declared parameter gets its initial value back.
  for (auto& [name, d] : decls_) values_[name] = d.initial;
}

void ParseParamSheet(std::string_view name, std::string_view text, Params& out,
                     std::vector<Diagnostic>& problems) {
  std::string sheet(name);
  std::vector<int> lines;
  auto rows = SplitTsv(text, &lines);
  int col_name = -1, col_type = -1, col_value = -1;
  size_t r = 0;
  // Blank rows before the header are skipped; r then stays on the header row, and its line number
  // is used in the messages.
  for (; r < rows.size(); ++r) {
    bool empty = true;
    for (auto& c : rows[r]) empty = empty && c.empty();
    if (!empty) break;
  }
  if (r == rows.size()) {
    problems.push_back({sheet, 0, 0, "", "the parameter sheet is empty: a header row is missing"});
    return;
  }
  for (size_t i = 0; i < rows[r].size(); ++i) {
    const std::string& h = rows[r][i];
    // Indexes count from 0, while the columns in the messages count from 1, hence the + 1
    // throughout.
    int n = static_cast<int>(i);
    if (h == "Name") {
      col_name = n;
    } else if (h == "Type") {
      col_type = n;
    } else if (h == "Value") {
      col_value = n;
    } else if (!h.empty() && h != "Comment") {
      // An unknown column is reported but does not stop the reading, so problems in the rows below
      // are found too.
      problems.push_back({sheet, lines[r], n + 1, h, "unknown column '" + h + "'"});
    }
  }
  // Value may be missing; each parameter then starts from the default for its type.
  if (col_name < 0 || col_type < 0) {
    problems.push_back({sheet, lines[r], 0, "", "the header row needs the columns Name and Type"});
    return;
  }
  auto cell = [&](const std::vector<std::string>& row, int c) -> std::string {
    // Covers both a column that the header lacks (-1) and a row shorter than the header, giving an
    // empty cell for each.
    return c >= 0 && static_cast<size_t>(c) < row.size() ? row[c] : std::string();
  };
  for (++r; r < rows.size(); ++r) {
    const auto& row = rows[r];
    std::string pname = cell(row, col_name), ptype = cell(row, col_type),
                pvalue = cell(row, col_value);
    // Comment is not looked at, so a row holding nothing but a comment is skipped as well.
    if (pname.empty() && ptype.empty() && pvalue.empty()) continue;
    int line = lines[r];
    if (pname.empty()) {
      problems.push_back({sheet, line, col_name + 1, "Name", "a parameter without a name"});
      continue;
    }
    // The first declaration wins; a later one is reported and leaves the first untouched. Names
    // from an earlier sheet read into the same object count too.
    if (out.Declared(pname)) {
      problems.push_back({sheet, line, col_name + 1, "Name", "parameter '" + pname + "' twice"});
      continue;
    }
    auto type = ParseParamType(ptype);
    if (!type) {
      problems.push_back({sheet, line, col_type + 1, "Type",
                          "unknown type '" + ptype + "' (String, Int, Float or Bool)"});
      continue;
    }
    std::optional<Value> initial;
    // An empty cell starts a number at 0 and a Bool at false. For a String the empty text is
    // itself the value, so it takes the other branch.
    if (pvalue.empty() && *type != ParamType::String) {
      initial = ParseValue(*type, *type == ParamType::Bool ? "false" : "0");
    } else {
      initial = ParseValue(*type, pvalue);
    }
    // Only a filled cell can fail, so the Value column is known to exist when its number is
    // reported.
    if (!initial) {
      problems.push_back(
          {sheet, line, col_value + 1, "Value", "'" + pvalue + "' is no " + ParamTypeName(*type)});
      continue;
    }
    out.Declare({pname, *type, std::move(*initial)});
  }
}

bool ForEachParamRef(std::string_view text,
                     const std::function<void(std::string_view, size_t)>& fn) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      // A doubled brace stands for a brace in the text and starts no reference. Stepping over the
      // second one keeps it from being read as an opening: "{{x}}" calls nothing.
      if (i + 1 < text.size() && text[i + 1] == '{') {
        ++i;
        continue;
      }
      size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos) return false;
      // Passes the name without its braces and the offset of the '{': "Hi {name}" calls fn with
      // "name" and 3.
      fn(text.substr(i + 1, close - i - 1), i);
      i = close;
    } else if (text[i] == '}' && i + 1 < text.size() && text[i + 1] == '}') {
      ++i;
    }
  }
  return true;
}

std::string ExpandText(std::string_view text, const Params& params) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Pairs are tested before references, so "{{" gives "{" and "}}" gives "}".
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        std::string_view name = text.substr(i + 1, close - i - 1);
        if (const Value* v = params.Get(name)) {
          out += v->ToString();
          // The loop's own step then moves past the '}'. With gold at 5, "{gold} {{G}}" becomes "5
          // {G}".
          i = close;
          continue;
        }
      }
    }
    // An unknown name or an unclosed brace also ends up here: the '{' is copied and the rest
    // follows character by character, so the reference shows as it was written.
    out += c;
  }
  return out;
}

}  // namespace plat::vn
