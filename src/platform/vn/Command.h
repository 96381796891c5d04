// Command objects: built from their row when the scenario loads, then run by the engine: the
// execute step once, and the wait step every frame (from the same frame on) until it says the
// scenario may go on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/res/ResourceSource.h"
#include "platform/vn/Params.h"
#include "platform/vn/Sheet.h"

namespace plat::vn {

class ScenarioEngine;

// Where a command came from, for messages at run time.
struct RowRef {
  std::string sheet;
  int line = 0;
};

class Command {
 public:
  virtual ~Command() = default;
  virtual void Execute(ScenarioEngine& engine) = 0;
  // True while the scenario must hold at this row.
  virtual bool Wait(ScenarioEngine&) { return false; }
  // The picture this row will show, if any, so it can be loaded before the row runs.
  virtual const std::string* Picture() const { return nullptr; }

  const RowRef& Where() const { return where_; }
  void SetWhere(RowRef where) { where_ = std::move(where); }

 private:
  RowRef where_;
};

// What an argument cell holds; the loader and the linter check cells by it.
enum class ArgKind { None, Text, Int, Float, Bool, Label, Param, Image, Audio, Position };
const char* ArgKindName(ArgKind k);

// Typed, checked access to one row while its command is built. A bad cell is reported with the
// row and column and the scenario then fails to load; the getters return the default for it.
class RowReader {
 public:
  RowReader(const Sheet& sheet, const Row& row, const Params& params,
            std::vector<Diagnostic>& problems);

  const std::string& Id() const { return row_.Cell(Column::Command); }
  const Row& GetRow() const { return row_; }
  const std::string& SheetName() const { return sheet_.name; }
  const std::string& Cell(Column c) const { return row_.Cell(c); }
  bool Empty(int arg) const { return row_.Arg(arg).empty(); }

  std::string Text(int arg, std::string def = "");
  int64_t Int(int arg, int64_t def = 0);
  double Float(int arg, double def = 0);
  bool Bool(int arg, bool def = false);
  // A label that must exist once every sheet is read.
  std::string Label(int arg);
  // A declared parameter.
  std::string Param(int arg);
  // A resource path (an extension, if written, is dropped); must be a safe relative path.
  std::string Asset(int arg, res::AssetType type, bool required = true);
  std::string AssetIn(Column column, res::AssetType type);
  // Reads an argument by kind, for commands described by a table.
  void Check(int arg, ArgKind kind, bool required);

  void Fail(Column column, std::string message);
  void FailRow(std::string message);
  bool Failed() const { return failed_; }

  struct LabelUse {
    std::string label;
    std::string sheet;
    int line;
    Column column;
    int column_number;
  };
  struct AssetUse {
    std::string path;
    res::AssetType type;
    std::string sheet;
    int line;
    Column column;
    int column_number;
  };
  std::vector<LabelUse> labels;
  std::vector<AssetUse> assets;

 private:
  bool Required(int arg);
  const Sheet& sheet_;
  const Row& row_;
  const Params& params_;
  std::vector<Diagnostic>& problems_;
  bool failed_ = false;
};

// Offered every command name the engine does not know. Returns nullptr to decline.
using CommandFactory = std::function<std::unique_ptr<Command>(RowReader& row)>;

// Drops a known extension from a resource path: "bg/room.png" -> "bg/room".
std::string StripExtension(std::string_view path);

}  // namespace plat::vn
