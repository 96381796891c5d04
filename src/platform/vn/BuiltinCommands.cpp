/*
 * Turns scenario rows into command objects that later act on the ScenarioEngine.
 * CreateBuiltinCommand looks the row's command name up in Builders(); the builder found there
 * reads and checks the cells through RowReader and stores the parsed values in a Command. A line
 * of text is built by CreateTextCommand instead. Cell errors are reported while building, so
 * Execute mostly just passes stored values on, and Wait is overridden where the scenario has to
 * hold after Execute. BuiltinCommandSpecs lists the same command names as the builders, so a
 * command added or changed in one table needs the same in the other.
 */
#include "platform/vn/BuiltinCommands.h"

#include <functional>
#include <map>

#include "platform/vn/ScenarioEngine.h"

namespace plat::vn {

using K = ArgKind;

const std::vector<CommandSpec>& BuiltinCommandSpecs() {
  // Built on the first call and kept, so the returned reference stays valid. An entry gives only
  // its leading arguments; the rest of both arrays is value-initialized, which means ArgKind::None
  // and not required. Arg2 of Param and Arg3 of If are left optional because an empty cell is a
  // valid String value; for the other types ReadTyped rejects it.
  static const std::vector<CommandSpec> specs = {
      {"Bg", {K::Image, K::Float}, {}, false, "background image (empty clears), fade seconds"},
      {"Bgm", {K::Audio, K::Float}, {true}, false, "BGM loop, fade-in seconds"},
      {"BgmStop", {K::Float}, {}, false, "stop the BGM, fade-out seconds"},
      {"Se", {K::Audio}, {true}, false, "sound effect"},
      {"SeStop", {}, {}, false, "stop sound effects"},
      {"Voice", {K::Audio}, {true}, false, "voice without text"},
      {"Chara",
       {K::Text, K::Image, K::Position, K::Float},
       {true, true},
       false,
       "show character Arg1 as image or character template Arg2 at a position, fade seconds"},
      {"CharaOff", {K::Text, K::Float}, {}, false, "hide character Arg1 (empty: all), fade"},
      {"Wait", {K::Float}, {true}, false, "hold for seconds"},
      {"Selection", {K::Label}, {true}, true, "an option: the Text column, jump label Arg1"},
      {"SelectionEnd", {}, {}, false, "show the options and wait for one"},
      {"Jump", {K::Label}, {true}, false, "go to a label"},
      {"Param",
       {K::Param, K::Text, K::Text},
       {true},
       false,
       "set parameter Arg1 to Arg2; Arg3 '+' or '-' adds or subtracts"},
      {"If",
       {K::Param, K::Text, K::Text, K::Label},
       {true, true, false, true},
       false,
       "jump to Arg4 when parameter Arg1 compares (== != < <= > >=) to Arg3"},
      {"End", {}, {}, false, "the end of the scenario"},
  };
  return specs;
}

namespace {

class BgCommand final : public Command {
 public:
  std::string image;
  double fade = 0.5;
  void Execute(ScenarioEngine& e) override {
    // The image may be empty here, because the builder reads Arg1 as optional.
    e.View().SetBackground(e.LoadAsset(image, res::AssetType::Image, Where(), Column::Arg1), fade);
  }
  const std::string* Picture() const override { return &image; }
};

class BgmCommand final : public Command {
 public:
  std::string clip;
  double fade = 0;
  void Execute(ScenarioEngine& e) override {
    e.GetSound().PlayBgm(e.LoadAsset(clip, res::AssetType::Audio, Where(), Column::Arg1), fade);
  }
};

class BgmStopCommand final : public Command {
 public:
  double fade = 0;
  void Execute(ScenarioEngine& e) override { e.GetSound().StopBgm(fade); }
};

class SeCommand final : public Command {
 public:
  std::string clip;
  void Execute(ScenarioEngine& e) override {
    e.GetSound().PlaySe(e.LoadAsset(clip, res::AssetType::Audio, Where(), Column::Arg1));
  }
};

class SeStopCommand final : public Command {
 public:
  void Execute(ScenarioEngine& e) override { e.GetSound().StopSe(); }
};

class VoiceCommand final : public Command {
 public:
  std::string clip;
  void Execute(ScenarioEngine& e) override { e.PlayVoice(clip, Where()); }
};

class CharaCommand final : public Command {
 public:
  std::string name, image;
  float x = 0.5f;
  double fade = 0.3;
  void Execute(ScenarioEngine& e) override {
    CharacterShow show;
    show.name = name;
    show.image = e.LoadCharacter(image, Where(), Column::Arg2);
    show.x = x;
    show.fade = fade;
    e.View().ShowCharacter(show);
  }
  const std::string* Picture() const override { return &image; }
};

class CharaOffCommand final : public Command {
 public:
  std::string name;
  double fade = 0.3;
  void Execute(ScenarioEngine& e) override { e.View().HideCharacter(name, fade); }
};

class WaitCommand final : public Command {
 public:
  double seconds = 0;
  // Engine time at which the hold ends. It is worked out when the row runs, not when it is built,
  // so a row that is reached again holds for its full time again.
  double until = 0;
  void Execute(ScenarioEngine& e) override;
  bool Wait(ScenarioEngine& e) override;
};

class SelectionCommand final : public Command {
 public:
  std::string text, label;
  void Execute(ScenarioEngine& e) override {
    // The text is expanded when the row runs, so the option shows the parameter values of that
    // moment. The label is only handed over here; this row does not jump.
    e.AddOption({ExpandText(text, e.GetParams()), label, false});
  }
};

class SelectionEndCommand final : public Command {
 public:
  void Execute(ScenarioEngine& e) override { e.ShowChoices(); }
  // Holds the scenario at this row for as long as the engine reports an open choice.
  bool Wait(ScenarioEngine& e) override { return e.ChoicePending(); }
};

class JumpCommand final : public Command {
 public:
  std::string label;
  void Execute(ScenarioEngine& e) override { (void)e.JumpToLabel(label); }
};

class ParamCommand final : public Command {
 public:
  std::string name;
  Value value;
  char op = '=';
  void Execute(ScenarioEngine& e) override {
    Params& p = e.GetParams();
    const Value* cur = p.Get(name);
    Value next = value;
    // With '=' the value read from the row is stored as it is. The other two operators need a
    // current value to start from.
    if (cur && op != '=') {
      double sign = op == '-' ? -1 : 1;
      // Int parameters stay in integer arithmetic and do not pass through double: 5 with '-' and 3
      // gives 5 + (-1) * 3 = 2. The builder refuses '+' and '-' for String and Bool, so the other
      // branch is there for Float.
      next = cur->Type() == ParamType::Int
                 ? Value::Int(cur->AsInt() + static_cast<int64_t>(sign) * value.AsInt())
                 : Value::Float(cur->AsFloat() + sign * value.AsFloat());
    }
    // Set converts to the declared type and can refuse, which is reported against this row; column
    // 0 with an empty name means no single cell is to blame.
    if (auto r = p.Set(name, next); !r) {
      e.Report({Where().sheet, Where().line, 0, "", r.error()});
    }
  }
};

enum class Compare { Eq, Ne, Lt, Le, Gt, Ge };

class IfCommand final : public Command {
 public:
  std::string name, label;
  Compare cmp = Compare::Eq;
  Value value;
  void Execute(ScenarioEngine& e) override {
    const Value* cur = e.GetParams().Get(name);
    // When the parameter has no value or the comparison is false nothing happens, and the scenario
    // goes on with the next row.
    if (cur && Holds(*cur)) (void)e.JumpToLabel(label);
  }
  // Reduces the comparison to the sign of one number and then applies the operator to that sign.
  // The type of the current value picks how to compare: for an Int of 3 against 5 with '<', order
  // is -1 and the result is true.
  bool Holds(const Value& cur) const {
    int order = 0;
    switch (cur.Type()) {
      case ParamType::String:
        // Strings compare by character code, so "10" sorts before "9" in a String parameter.
        order = cur.AsText().compare(value.AsText());
        break;
      case ParamType::Bool:
        // False counts as 0 and true as 1, so false is less than true.
        order = static_cast<int>(cur.AsBool()) - static_cast<int>(value.AsBool());
        break;
      default: {
        double a = cur.AsFloat(), b = value.AsFloat();
        order = a < b ? -1 : (a > b ? 1 : 0);
      }
    }
    switch (cmp) {
      case Compare::Eq:
        return order == 0;
      case Compare::Ne:
        return order != 0;
      case Compare::Lt:
        return order < 0;
      case Compare::Le:
        return order <= 0;
      case Compare::Gt:
        return order > 0;
      case Compare::Ge:
        return order >= 0;
    }
    return false;
  }
};

class EndCommand final : public Command {
 public:
  void Execute(ScenarioEngine& e) override { e.RunEnd(); }
  bool Wait(ScenarioEngine& e) override {
    // The order of these checks matters. A scenario that has already ended must not be held or
    // ended a second time, and one still waiting for input must stay at this row.
    if (e.IsEndScenario()) return false;
    if (e.IsWaitingForInput()) return true;
    e.EndScenario();  // the game let go without jumping on
    return false;
  }
};

// A value cell read as the parameter's declared type.
Value ReadTyped(RowReader& row, int arg, const Params& params, const std::string& param) {
  const ParamDecl* decl = params.Find(param);
  // RowReader::Param has already reported an undeclared or empty name, so the cell is taken as
  // plain text without a second message.
  if (!decl) return Value::Text(row.Text(arg));
  auto v = ParseValue(decl->type, row.Text(arg));
  if (!v) {
    row.Fail(ArgColumn(arg), "'" + row.Text(arg) + "' is no " + ParamTypeName(decl->type) +
                                 " for parameter '" + param + "'");
    // The row is marked as failed by now; the initial value only gives the command something of
    // the right type to hold.
    return decl->initial;
  }
  return *v;
}

using Builder = std::function<std::unique_ptr<Command>(RowReader&, const Params&)>;

const std::map<std::string, Builder, std::less<>>& Builders() {
  // Keys must match the command cell exactly, including case. Each builder reads its cells by
  // argument number, with Arg1 as 1, and returns a command even after a bad cell, so one pass can
  // report several problems in a row.
  static const std::map<std::string, Builder, std::less<>> builders = {
      {"Bg",
       [](RowReader& r, const Params&) {
         auto c = std::make_unique<BgCommand>();
         // Passing false lets the cell be empty, which yields an empty path without a report; this
         // is how a row clears the background.
         c->image = r.Asset(1, res::AssetType::Image, false);
         c->fade = r.Float(2, 0.5);
         return c;
       }},
      {"Bgm",
       [](RowReader& r, const Params&) {
         auto c = std::make_unique<BgmCommand>();
         c->clip = r.Asset(1, res::AssetType::Audio);
         c->fade = r.Float(2, 0);
         return c;
       }},
      {"BgmStop",
       [](RowReader& r, const Params&) {
         auto c = std::make_unique<BgmStopCommand>();
         c->fade = r.Float(1, 0);
         return c;
       }},
      {"Se",
       [](RowReader& r, const Params&) {
         auto c = std::make_unique<SeCommand>();
         c->clip = r.Asset(1, res::AssetType::Audio);
         return c;
       }},
      {"SeStop", [](RowReader&, const Params&) { return std::make_unique<SeStopCommand>(); }},
      {"Voice",
       [](RowReader& r, const Params&) {
         auto c = std::make_unique<VoiceCommand>();
         c->clip = r.Asset(1, res::AssetType::Audio);
         return c;
       }},
      {"Chara",
       [](RowReader& r, const Params&) {
         auto c = std::make_unique<CharaCommand>();
         c->name = r.Text(1);
         if (c->name.empty()) r.Fail(Column::Arg1, "'Chara' needs a character name in Arg1");
         c->image = r.Asset(2, res::AssetType::Image);
         // The three words stand for fixed places, 0.25, 0.5 and 0.75 as x, and an empty cell
         // means the center.
         const std::string& pos = r.GetRow().Arg(3);
         if (pos == "left") {
           c->x = 0.25f;
         } else if (pos == "right") {
           c->x = 0.75f;
         } else if (pos.empty() || pos == "center") {
           c->x = 0.5f;
         } else {
           // Check reports a number outside 0 to 1, which Float alone would accept: "1.5" parses
           // well but is no position.
           r.Check(3, ArgKind::Position, false);
           c->x = static_cast<float>(r.Float(3, 0.5));
         }
         c->fade = r.Float(4, 0.3);
         return c;
       }},
      {"CharaOff",
       [](RowReader& r, const Params&) {
         auto c = std::make_unique<CharaOffCommand>();
         c->name = r.Text(1);
         c->fade = r.Float(2, 0.3);
         return c;
       }},
      {"Wait",
       [](RowReader& r, const Params&) {
         auto c = std::make_unique<WaitCommand>();
         // Float returns its default for an empty cell without a report, so a missing time has to
         // be caught here.
         if (r.Empty(1)) r.Fail(Column::Arg1, "'Wait' needs seconds in Arg1");
         c->seconds = r.Float(1, 0);
         // Text that is not a number was reported by Float and came back as 0, so it does not get
         // a second message here. Zero itself is allowed.
         if (c->seconds < 0) r.Fail(Column::Arg1, "a wait cannot be negative");
         return c;
       }},
      {"Selection",
       [](RowReader& r, const Params& p) {
         auto c = std::make_unique<SelectionCommand>();
         c->label = r.Label(1);
         c->text = r.Cell(Column::Text);
         if (c->text.empty()) r.Fail(Column::Text, "an option needs its text in the Text column");
         // Names in braces are checked while loading, so a misspelt one is reported before the
         // option is ever shown.
         ForEachParamRef(c->text, [&](std::string_view name, size_t) {
           if (!p.Declared(name)) {
             r.Fail(Column::Text, "parameter '" + std::string(name) +
                                      "' is not declared (declare it in the parameter sheet)");
           }
         });
         return c;
       }},
      {"SelectionEnd",
       [](RowReader&, const Params&) { return std::make_unique<SelectionEndCommand>(); }},
      {"Jump",
       [](RowReader& r, const Params&) {
         auto c = std::make_unique<JumpCommand>();
         c->label = r.Label(1);
         return c;
       }},
      {"Param",
       [](RowReader& r, const Params& p) {
         auto c = std::make_unique<ParamCommand>();
         c->name = r.Param(1);
         // The name has to be read first, because its declaration decides how the value cell is
         // parsed: "5" becomes an Int for an Int parameter and stays text for a String one.
         c->value = ReadTyped(r, 2, p, c->name);
         std::string op = r.Text(3, "=");
         if (op != "=" && op != "+" && op != "-") {
           r.Fail(Column::Arg3, "'" + op + "' is not =, + or -");
         } else if (op != "=") {
           // A parameter that is not declared has no type to check and was reported above, so it
           // is passed over.
           const ParamDecl* d = p.Find(c->name);
           if (d && d->type != ParamType::Int && d->type != ParamType::Float) {
             r.Fail(Column::Arg3, "only numbers can be added to");
           }
         }
         // The default "=" keeps op from being empty, so its first character exists. After a bad
         // operator the row has already failed.
         c->op = op[0];
         return c;
       }},
      {"If",
       [](RowReader& r, const Params& p) {
         auto c = std::make_unique<IfCommand>();
         c->name = r.Param(1);
         static const std::map<std::string, Compare, std::less<>> ops = {
             {"==", Compare::Eq}, {"!=", Compare::Ne}, {"<", Compare::Lt},
             {"<=", Compare::Le}, {">", Compare::Gt},  {">=", Compare::Ge}};
         // An empty operator cell is not in the table either, so it is reported by the same
         // branch.
         auto it = ops.find(r.Text(2));
         if (it == ops.end()) {
           r.Fail(Column::Arg2, "'" + r.Text(2) + "' is not == != < <= > >=");
         } else {
           c->cmp = it->second;
         }
         // The value is parsed with the type of the parameter being tested, so Holds compares like
         // with like.
         c->value = ReadTyped(r, 3, p, c->name);
         c->label = r.Label(4);
         return c;
       }},
      {"End", [](RowReader&, const Params&) { return std::make_unique<EndCommand>(); }},
  };
  return builders;
}

}  // namespace

// Turns the length into a deadline: run at engine time 10.0 with 1.5 seconds, it gives 11.5.
void WaitCommand::Execute(ScenarioEngine& e) {
  until = e.GetEngineTime() + seconds;
}
bool WaitCommand::Wait(ScenarioEngine& e) {
  // The comparison is strict, so a wait of 0 seconds lets go as soon as it is asked, even in the
  // frame in which Execute ran.
  return e.GetEngineTime() < until;
}

void TextCommand::Execute(ScenarioEngine& e) {
  e.BeginText(*this);
}
bool TextCommand::Wait(ScenarioEngine& e) {
  return e.TextWait(*this);
}

std::unique_ptr<Command> CreateBuiltinCommand(RowReader& row, const Params& params) {
  auto it = Builders().find(row.Id());
  // An unknown name is not reported here; nullptr leaves that to the caller, which can tell it
  // apart from a known command with bad cells.
  if (it == Builders().end()) return nullptr;
  return it->second(row, params);
}

std::unique_ptr<TextCommand> CreateTextCommand(RowReader& row, const Params& params) {
  auto c = std::make_unique<TextCommand>();
  c->speaker = row.Text(1);
  c->text = row.Cell(Column::Text);
  // The speaker may hold parameters too. They are checked separately so that the message points at
  // Arg1 and not at the Text column.
  ForEachParamRef(c->speaker, [&](std::string_view name, size_t) {
    if (!params.Declared(name)) {
      row.Fail(Column::Arg1, "parameter '" + std::string(name) +
                                 "' is not declared (declare it in the parameter sheet)");
    }
  });
  // The text stays as written and only its references are checked. References before an unclosed
  // brace are still visited, so one line can get both kinds of message.
  if (!ForEachParamRef(c->text, [&](std::string_view name, size_t) {
        if (!params.Declared(name)) {
          row.Fail(Column::Text, "parameter '" + std::string(name) +
                                     "' is not declared (declare it in the parameter sheet)");
        }
      })) {
    row.Fail(Column::Text, "a '{' without its '}' (write {{ for a brace)");
  }
  c->voice = row.AssetIn(Column::Voice, res::AssetType::Audio);
  const std::string& page = row.Cell(Column::PageCtrl);
  // An empty cell means Page. An unknown word is reported and leaves the field at its default,
  // which is also Page.
  if (page.empty() || page == "Page") {
    c->page = PageCtrl::Page;
  } else if (page == "Br") {
    c->page = PageCtrl::Br;
  } else if (page == "NoWait") {
    c->page = PageCtrl::NoWait;
  } else {
    row.Fail(Column::PageCtrl, "'" + page + "' is not Page, Br or NoWait");
  }
  return c;
}

}  // namespace plat::vn
