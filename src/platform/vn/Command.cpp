/*
 * Reads the cells of one row as typed values and collects everything wrong with them. Each getter
 * parses its cell, reports a bad one through Fail and still returns a usable value, so building
 * can go on and find further problems. Labels and asset paths are also recorded with their place
 * in the sheet, for checks that need more than this row. Check runs the same getters by ArgKind,
 * so a table of kinds gets the same checks and records.
 */
#include "platform/vn/Command.h"

#include <array>

namespace plat::vn {

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "nothing";
    case ArgKind::Text:
      return "text";
    case ArgKind::Int:
      return "a whole number";
    case ArgKind::Float:
      return "a number";
    case ArgKind::Bool:
      return "true or false";
    case ArgKind::Label:
      return "a label";
    case ArgKind::Param:
      return "a parameter name";
    case ArgKind::Image:
      return "an image path";
    case ArgKind::Audio:
      return "a sound path";
    case ArgKind::Position:
      return "a position (left, center, right or 0..1)";
  }
  // Reached only for a value outside the enum.
  return "?";
}

RowReader::RowReader(const Sheet& sheet, const Row& row, const Params& params,
                     std::vector<Diagnostic>& problems)
    : sheet_(sheet), row_(row), params_(params), problems_(problems) {}

void RowReader::Fail(Column column, std::string message) {
  failed_ = true;
  // The enum value indexes the sheet's table of column numbers, so the message can give the
  // column's place in this sheet as well as its name.
  int number = sheet_.column_number[static_cast<size_t>(column)];
  problems_.push_back({sheet_.name, row_.line, number, ColumnName(column), std::move(message)});
}

void RowReader::FailRow(std::string message) {
  failed_ = true;
  // Column 0 with an empty name marks a problem of the whole row.
  problems_.push_back({sheet_.name, row_.line, 0, "", std::move(message)});
}

bool RowReader::Required(int arg) {
  if (!Empty(arg)) return true;
  // Returning false lets the caller stop at once, so an empty cell gets this one message and no
  // parse error on top.
  Fail(ArgColumn(arg), "'" + Id() + "' needs Arg" + std::to_string(arg));
  return false;
}

std::string RowReader::Text(int arg, std::string def) {
  return Empty(arg) ? def : row_.Arg(arg);
}

int64_t RowReader::Int(int arg, int64_t def) {
  // An empty cell is not an error here; callers that need a value must check for it first.
  if (Empty(arg)) return def;
  auto v = ParseValue(ParamType::Int, row_.Arg(arg));
  if (!v) {
    Fail(ArgColumn(arg), "'" + row_.Arg(arg) + "' is not a whole number (write digits: 3)");
    return def;
  }
  return v->AsInt();
}

double RowReader::Float(int arg, double def) {
  if (Empty(arg)) return def;
  auto v = ParseValue(ParamType::Float, row_.Arg(arg));
  if (!v) {
    Fail(ArgColumn(arg), "'" + row_.Arg(arg) + "' is not a number (write digits, with a dot: 0.5)");
    return def;
  }
  return v->AsFloat();
}

bool RowReader::Bool(int arg, bool def) {
  if (Empty(arg)) return def;
  auto v = ParseValue(ParamType::Bool, row_.Arg(arg));
  if (!v) {
    Fail(ArgColumn(arg), "'" + row_.Arg(arg) + "' is not true or false");
    return def;
  }
  return v->AsBool();
}

std::string RowReader::Label(int arg) {
  if (!Required(arg)) return {};
  std::string l = row_.Arg(arg);
  // The star is optional, so "*start" and "start" name the same label. Only one star is dropped.
  if (!l.empty() && l.front() == '*') l.erase(0, 1);
  labels.push_back({l, sheet_.name, row_.line, ArgColumn(arg),
                    sheet_.column_number[static_cast<size_t>(ArgColumn(arg))]});
  return l;
}

std::string RowReader::Param(int arg) {
  if (!Required(arg)) return {};
  const std::string& p = row_.Arg(arg);
  // The name is returned even when it is not declared; callers that look it up must be ready to
  // find nothing.
  if (!params_.Declared(p))
    Fail(ArgColumn(arg),
         "parameter '" + p + "' is not declared (declare it in the parameter sheet)");
  return p;
}

std::string RowReader::AssetIn(Column column, res::AssetType type) {
  const std::string& cell = row_.Cell(column);
  if (cell.empty()) return {};
  // The extension goes first, so the path is checked and recorded in the form in which it is
  // returned.
  std::string path = StripExtension(cell);
  if (!res::IsSafeRelativePath(path)) {
    // Slashes are added at both ends so that ".." is found as a whole part anywhere: "../a"
    // becomes "/../a/" and matches, while "a..b" does not. This only chooses the wording of the
    // message.
    bool climbs = ("/" + path + "/").find("/../") != std::string::npos;
    Fail(column, "'" + cell + "' is not a resource path" +
                     (climbs ? ": '..' would leave the resource folder (name it from there, as "
                               "larkStory/Texture/BG/bg_story_01)"
                             : " (letters, digits, '_', '-', '/')"));
    return {};
  }
  assets.push_back({path, type, sheet_.name, row_.line, column,
                    sheet_.column_number[static_cast<size_t>(column)]});
  return path;
}

std::string RowReader::Asset(int arg, res::AssetType type, bool required) {
  if (required && !Required(arg)) return {};
  return AssetIn(ArgColumn(arg), type);
}

void RowReader::Check(int arg, ArgKind kind, bool required) {
  // Once a required cell is known to be filled, the getters below can treat it as optional without
  // reporting it twice.
  if (required && kind != ArgKind::None && !Required(arg)) return;
  switch (kind) {
    case ArgKind::None:
      if (!Empty(arg))
        Fail(ArgColumn(arg),
             "'" + Id() + "' takes no Arg" + std::to_string(arg) + " (clear the cell)");
      break;
    case ArgKind::Text:
      break;
    case ArgKind::Int:
      // The value is dropped; the call is made for the report it leaves on a bad cell.
      Int(arg);
      break;
    case ArgKind::Float:
      Float(arg);
      break;
    case ArgKind::Bool:
      Bool(arg);
      break;
    case ArgKind::Label:
      // Label itself insists on a filled cell, so an optional empty one must not reach it.
      if (!Empty(arg)) Label(arg);
      break;
    case ArgKind::Param:
      if (!Empty(arg)) Param(arg);
      break;
    case ArgKind::Image:
      Asset(arg, res::AssetType::Image, false);
      break;
    case ArgKind::Audio:
      Asset(arg, res::AssetType::Audio, false);
      break;
    case ArgKind::Position: {
      const std::string& v = row_.Arg(arg);
      if (v.empty() || v == "left" || v == "center" || v == "right") break;
      auto f = ParseValue(ParamType::Float, v);
      // Both ends are allowed: "0" and "1" pass, "1.2" does not.
      if (!f || f->AsFloat() < 0 || f->AsFloat() > 1) {
        Fail(ArgColumn(arg), "'" + v + "' is not " + ArgKindName(kind));
      }
      break;
    }
  }
}

std::string StripExtension(std::string_view path) {
  static const std::array<std::string_view, 8> known = {".png", ".jpg",  ".wav", ".ogg",
                                                        ".mp3", ".json", ".tsv", ".txt"};
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // The dot must come after the last slash, or it belongs to a folder: "bg.v2/room" is kept whole.
  // Endings not in the list are kept as well, and the match is case-sensitive.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string_view ext = path.substr(dot);
    for (auto k : known) {
      if (ext == k) return std::string(path.substr(0, dot));
    }
  }
  return std::string(path);
}

}  // namespace plat::vn
