// The scripted input of the headless driver: one command a line, run between frames.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "frontend/headless/Headless.h"
#include "platform/core/Engine.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace Lark::frontend {

using plat::ui::Node;

namespace {

// How long a tap waits for its target to take taps (a popup opening).
constexpr double kTapPatience = 1.0;

// Thrown by Runner::Fail and caught in Runner::Run, which turns it into exit code 1.
struct ScriptError {
  std::string message;
};

// The reverse search's base() lies just past the last non-blank character, so the second erase
// removes the tail. The lambda takes unsigned char because isspace is undefined for negative
// values.
std::string Trim(std::string s) {
  auto not_space = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), not_space));
  s.erase(std::find_if(s.rbegin(), s.rend(), not_space).base(), s.end());
  return s;
}

// Removes one outer pair of quotes and knows no escapes; a lone quote, or one without its partner,
// stays in the text.
std::string Unquote(std::string s) {
  s = Trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// Splits off the first word; the rest stays whole (texts may hold spaces).
std::pair<std::string, std::string> Split(const std::string& s) {
  std::string t = Trim(s);
  // A quoted first word may hold blanks and loses its quotes: "Pop up/OK" 5 gives Pop up/OK and 5.
  // Without a closing quote the string is split at the first blank and keeps the quote. The second
  // part keeps its quotes, so callers unquote it where needed.
  if (!t.empty() && t.front() == '"') {
    size_t end = t.find('"', 1);
    if (end != std::string::npos) return {t.substr(1, end - 1), Trim(t.substr(end + 1))};
  }
  size_t sp = t.find_first_of(" \t");
  if (sp == std::string::npos) return {t, ""};
  return {t.substr(0, sp), Trim(t.substr(sp + 1))};
}

// The node itself counts too, and one non-interactable group anywhere above it is enough.
bool InsideDeafGroup(const Node& n) {
  for (const Node* p = &n; p; p = p->Parent()) {
    if (auto* g = p->Get<plat::ui::CanvasGroup>(); g && !g->interactable) return true;
  }
  return false;
}

// Nested groups multiply: alpha 0.5 inside alpha 0.5 gives 0.25.
float EffectiveAlpha(const Node& n) {
  float a = 1;
  for (const Node* p = &n; p; p = p->Parent()) {
    if (auto* g = p->Get<plat::ui::CanvasGroup>()) a *= g->alpha;
  }
  return a;
}

// Looks at activity and group alpha alone, so a covered or off-screen node can still pass. Groups
// of 0.1 and 0.05 multiply to 0.005, which counts as hidden.
bool Visible(const Node& n) {
  return n.ActiveInHierarchy() && EffectiveAlpha(n) > 0.01f;
}

// Levenshtein distance in a single row: before d[j] is overwritten it holds the value from the row
// above, d[j - 1] is already the new row, and prev keeps the old diagonal. "tap" to "tab" costs 1;
// case matters.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> d(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t prev = d[0];
    d[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cur = d[j];
      d[j] = std::min({d[j] + 1, d[j - 1] + 1, prev + (a[i - 1] == b[j - 1] ? 0 : 1)});
      prev = cur;
    }
  }
  return d[b.size()];
}

void CollectNodes(const Node& n, std::vector<const Node*>& out) {
  out.push_back(&n);
  for (const auto& c : n.Children()) CollectNodes(*c, out);
}

// Runs one script against a driver. Run feeds trimmed lines to Exec, and a failure anywhere below
// unwinds to Run as a ScriptError. The driver and its world are held by reference and must outlive
// the Runner.
class Runner {
 public:
  Runner(FrameDriver& h, std::string name) : h_(h), w_(h.GetWorld()), name_(std::move(name)) {}

  // Stops at the first failing line with 1; reaching the end, a quit command or a quit requested
  // by the game gives 0, with the remaining lines not run. Blank and comment lines still count in
  // the reported line number.
  int Run(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
      ++no;
      line = Trim(line);
      if (line.empty() || line[0] == '#') continue;
      try {
        if (!Exec(line)) return 0;  // quit
      } catch (const ScriptError& e) {
        std::cerr << name_ << ":" << no << ": " << line << "\n  " << e.message << "\n";
        return 1;
      }
      if (h_.GetEngine().QuitRequested()) return 0;
    }
    return 0;
  }

 private:
  [[noreturn]] void Fail(const std::string& m) { throw ScriptError{m}; }

  // Lays the world out before the lookup and throws instead of returning null, so callers can use
  // the reference directly.
  Node& Need(const std::string& path) {
    if (path.empty()) Fail("a node path is missing");
    w_.Layout();
    Node* n = w_.Find(path);
    if (!n) Fail("no node '" + path + "'. " + Nearest(path));
    return *n;
  }

  // A view that ignores input while it opens (a popup) is waited for, as a player would.
  Node& Ready(const std::string& path) {
    // A missing node ends the wait at once, and Need then reports it. The result is ignored on
    // purpose of control flow: after a time-out the node is returned although its group is still
    // deaf.
    h_.RunUntil(kTapPatience, [&] {
      Node* n = w_.Find(path);
      return !n || !InsideDeafGroup(*n);
    });
    return Need(path);
  }

  // Compares just the last path segment with the names of active nodes, so for Menu/Shop/Buy it
  // looks for names close to Buy. Pairs sort by distance, then path; up to five distinct ones are
  // listed.
  std::string Nearest(const std::string& path) {
    std::string last =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    std::vector<const Node*> all;
    for (const auto& r : w_.Roots()) CollectNodes(*r, all);
    std::vector<std::pair<size_t, std::string>> scored;
    for (const Node* n : all) {
      if (!n->ActiveInHierarchy()) continue;
      scored.emplace_back(EditDistance(last, n->Name()), n->Path());
    }
    std::sort(scored.begin(), scored.end());
    scored.erase(std::unique(scored.begin(), scored.end()), scored.end());
    std::string out = "Nearest names:";
    for (size_t i = 0; i < scored.size() && i < 5; ++i) out += " " + scored[i].second;
    return scored.empty() ? "The screen is empty." : out;
  }

  // stod stops at the first character it cannot use, so the count is checked: "10px" uses 2 of 4
  // characters and fails. Empty and out-of-range input throws inside stod and ends in the same
  // message.
  double Number(const std::string& s, const char* what) {
    try {
      size_t used = 0;
      double v = std::stod(s, &used);
      if (used != s.size()) throw std::invalid_argument(s);
      return v;
    } catch (...) {
      Fail(std::string("expected ") + what + ", got '" + s + "'");
    }
  }

  void TapAt(Node& target) {
    w_.Layout();
    plat::ui::Rect r = target.WorldRect();
    if (r.w <= 0 || r.h <= 0) Fail("'" + target.Path() + "' has no area to tap");
    plat::ui::Vec2 c = r.Center();
    // The hit may be the target, something inside it, or something around it. The first loop
    // climbs from the hit, so a button's label counts as the button; the second climbs from the
    // target, so a label may be tapped through its button. With no hit both loops leave inside
    // false.
    Node* hit = w_.HitTest(c);
    bool inside = false;
    for (Node* n = hit; n; n = n->Parent()) inside |= (n == &target);
    for (Node* n = &target; n && !inside; n = n->Parent()) inside |= (n == hit);
    if (!inside) {
      Fail("'" + target.Path() + "' is covered by '" +
           (hit ? hit->Path() : std::string("nothing")) + "' at its centre");
    }
    // Press and release each get a frame, so the engine steps between them and once more before
    // the next command.
    w_.PointerDown(c);
    h_.Frame();
    w_.PointerUp(c);
    h_.Frame();
  }

  // Texts on screen, topmost first.
  std::vector<Node*> TextNodes() {
    std::vector<Node*> out;
    // An inactive node cuts off its whole subtree. Group alpha is not tested here, so callers add
    // Visible. Parents are collected before their children, and the reversal below puts the later
    // ones first.
    std::function<void(Node&)> walk = [&](Node& n) {
      if (!n.ActiveSelf()) return;
      if (n.Get<plat::ui::Text>()) out.push_back(&n);
      for (const auto& c : n.Children()) walk(*c);
    };
    for (Node* r : w_.RootsInOrder()) walk(*r);
    std::reverse(out.begin(), out.end());
    return out;
  }

  std::string ScreenTexts() {
    std::string s;
    for (Node* n : TextNodes()) {
      if (Visible(*n) && !n->Get<plat::ui::Text>()->text.empty()) {
        s += " \"" + n->Get<plat::ui::Text>()->text + "\"";
      }
    }
    return s.empty() ? " (none)" : s;
  }

  // A case-sensitive substring match within one text; words spread over two text nodes do not
  // match.
  bool ScreenHas(const std::string& text) {
    for (Node* n : TextNodes()) {
      if (Visible(*n) && n->Get<plat::ui::Text>()->text.find(text) != std::string::npos)
        return true;
    }
    return false;
  }

  // The nearest Button or Toggle at or above a text decides: if it is not interactable, that text
  // is given up without looking further out, and the search moves to the next text.
  Node* TappableWithText(const std::string& text) {
    auto interactable = [](Node* n) -> Node* {
      for (Node* p = n; p; p = p->Parent()) {
        if (auto* b = p->Get<plat::ui::Button>()) return b->IsInteractable() ? p : nullptr;
        if (auto* t = p->Get<plat::ui::Toggle>()) return t->IsInteractable() ? p : nullptr;
      }
      return nullptr;
    };
    // Exact matches are tried over the whole screen before substrings, so "Play" finds a button
    // labelled Play even when "Play again" comes earlier in the list.
    for (int exact = 1; exact >= 0; --exact) {
      for (Node* n : TextNodes()) {
        if (!Visible(*n)) continue;
        const std::string& t = n->Get<plat::ui::Text>()->text;
        bool match = exact ? Trim(t) == text : t.find(text) != std::string::npos;
        if (match) {
          if (Node* b = interactable(n)) return b;
        }
      }
    }
    return nullptr;
  }

  // The renderer's pixels under the node change when its text is hidden: the text was drawn,
  // not only put in the tree.
  void ExpectDrawnText(Node& n) {
    auto* t = n.Get<plat::ui::Text>();
    if (!t || t->text.empty()) Fail("'" + n.Path() + "' shows no text");
    if (!Visible(n)) Fail("'" + n.Path() + "' is not visible");
    // No frame runs between the two draws, so game time stands still and the text is the intended
    // difference. It is enabled again before any later check can throw.
    DrawnFrame with = h_.Draw();
    t->SetEnabled(false);
    DrawnFrame without = h_.Draw();
    t->SetEnabled(true);
    w_.Layout();
    plat::ui::Rect r = n.WorldRect();
    // Maps the node's box from design units to output pixels and clamps it to the frame. With
    // offset 10 and scale 0.5, x = 100 and w = 200 give x0 = 60 and x1 = 160.
    int x0 = std::max(0, static_cast<int>(with.offset.x + r.x * with.scale));
    int y0 = std::max(0, static_cast<int>(with.offset.y + r.y * with.scale));
    int x1 = std::min(with.width, static_cast<int>(with.offset.x + (r.x + r.w) * with.scale));
    int y1 = std::min(with.height, static_cast<int>(with.offset.y + (r.y + r.h) * with.scale));
    if (with.rgba.size() != without.rgba.size() || x1 <= x0 || y1 <= y0)
      Fail("'" + n.Path() + "' is outside the drawn screen");
    int changed = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        size_t i = (static_cast<size_t>(y) * with.width + x) * 4;
        // Takes the largest difference among red, green and blue; alpha is left out. Changes of 40
        // or less do not count as ink.
        int d = 0;
        for (int k = 0; k < 3; ++k)
          d = std::max(d, std::abs(with.rgba[i + k] - without.rgba[i + k]));
        if (d > 40) ++changed;
      }
    }
    const int area = (x1 - x0) * (y1 - y0);
    // The ink needed grows with the box but is at least 8 pixels: 200x40 is 8000 pixels and needs
    // 20, while 60x30 would need 4 and so takes the minimum of 8.
    if (changed < std::max(8, area / 400)) {
      Fail("the text of '" + n.Path() + "' (\"" + t->text + "\") left " + std::to_string(changed) +
           " pixels of ink in its " + std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) +
           " box");
    }
  }

  // Returns false for quit alone and throws on failure. Commands with one argument unquote the
  // whole rest, so blanks need no quotes there; where Split takes a path off first, a path with
  // blanks must be quoted.
  bool Exec(const std::string& line) {
    auto [cmd, rest] = Split(line);
    if (cmd == "tap") {
      TapAt(Ready(Unquote(rest)));
    } else if (cmd == "tap-text") {
      std::string text = Unquote(rest);
      // A player waits the moment a popup takes to open before tapping it.
      Node* n = nullptr;
      // RunUntil calls the condition last before it returns, on success and on time-out alike, so
      // n holds the result for the current frame.
      h_.RunUntil(kTapPatience, [&] { return (n = TappableWithText(text)) != nullptr; });
      if (!n) Fail("nothing interactable shows \"" + text + "\". Texts on screen:" + ScreenTexts());
      TapAt(*n);
    } else if (cmd == "drag") {
      auto [path, more] = Split(rest);
      auto [dx, dy] = Split(more);
      Node& n = Ready(path);
      float x = static_cast<float>(Number(dx, "DX")), y = static_cast<float>(Number(dy, "DY"));
      w_.Layout();
      plat::ui::Vec2 c = n.WorldRect().Center();
      w_.PointerDown(c);
      h_.Frame();
      // Ten equal moves with a frame each, so the game sees a gradual drag: DX 50 moves 5 units at
      // a time. With press and release the drag takes 12 frames.
      for (int i = 1; i <= 10; ++i) {
        w_.PointerMove({c.x + x * i / 10.f, c.y + y * i / 10.f});
        h_.Frame();
      }
      w_.PointerUp({c.x + x, c.y + y});
      h_.Frame();
    } else if (cmd == "type") {
      auto [path, text] = Split(rest);
      auto* f = Ready(path).Get<plat::ui::InputField>();
      if (!f) Fail("'" + path + "' is not an input field");
      f->Type(Unquote(text));
      h_.Frame();
    } else if (cmd == "back") {
      w_.BackKey();
      h_.Frame();
    } else if (cmd == "wait") {
      double s = Number(rest, "SECONDS");
      // The condition is never met, so this ends when the game time has passed or a quit is
      // requested.
      h_.RunUntil(s, [] { return false; });
    } else if (cmd == "frames") {
      // The cast drops fractions: 2.9 runs 2 frames, and zero or less runs none.
      h_.Frames(static_cast<int>(Number(rest, "N")));
    } else if (cmd == "pause") {
      h_.GetEngine().SetApplicationPaused(true);
      h_.Frame();
    } else if (cmd == "resume") {
      h_.GetEngine().SetApplicationPaused(false);
      h_.Frame();
    } else if (cmd == "screenshot") {
      if (rest.empty()) Fail("screenshot needs a file");
      if (auto r = h_.Screenshot(Unquote(rest)); !r) Fail(r.error());
    } else if (cmd == "expect-visible") {
      Node& n = Need(Unquote(rest));
      if (!Visible(n)) Fail("'" + n.Path() + "' is not visible");
    } else if (cmd == "expect-text") {
      auto [path, text] = Split(rest);
      Node& n = Need(path);
      auto* t = n.Get<plat::ui::Text>();
      if (!t) Fail("'" + path + "' shows no text");
      // A substring is enough, and visibility is not tested here, unlike in expect-screen-text.
      if (t->text.find(Unquote(text)) == std::string::npos) {
        Fail("'" + path + "' shows \"" + t->text + "\", not \"" + Unquote(text) + "\"");
      }
    } else if (cmd == "expect-screen-text") {
      std::string text = Unquote(rest);
      if (!ScreenHas(text))
        Fail("no visible text contains \"" + text + "\". Texts on screen:" + ScreenTexts());
    } else if (cmd == "wait-for") {
      auto [path, secs] = Split(rest);
      double s = Number(secs, "SECONDS");
      // A node that does not exist yet just keeps the wait going, so the path may name something
      // created later.
      bool ok = h_.RunUntil(s, [&, &path = path] {
        Node* n = w_.Find(path);
        return n && Visible(*n);
      });
      if (!ok) Fail("'" + path + "' did not appear within " + secs + " s. " + Nearest(path));
    } else if (cmd == "wait-for-text") {
      // The seconds come last, so the text may hold spaces.
      std::string t = Trim(rest);
      // Splits at the last blank: Level 2 done 5 waits up to 5 seconds for "Level 2 done".
      size_t sp = t.find_last_of(" \t");
      if (sp == std::string::npos) Fail("wait-for-text needs TEXT SECONDS");
      std::string text = Unquote(t.substr(0, sp));
      double s = Number(Trim(t.substr(sp + 1)), "SECONDS");
      if (!h_.RunUntil(s, [&] { return ScreenHas(text); })) {
        Fail("\"" + text + "\" did not show within " + t.substr(sp + 1) +
             " s. Texts on screen:" + ScreenTexts());
      }
    } else if (cmd == "expect-drawn-text") {
      ExpectDrawnText(Need(Unquote(rest)));
    } else if (cmd == "dump-tree") {
      std::cout << w_.DumpTree() << std::flush;
    } else if (cmd == "quit") {
      return false;
    } else {
      Fail("unknown command '" + cmd +
           "' (tap, tap-text, drag, type, back, wait, frames, pause, resume, screenshot, "
           "expect-visible, expect-text, expect-screen-text, expect-drawn-text, wait-for, "
           "wait-for-text, dump-tree, quit)");
    }
    return true;
  }

  FrameDriver& h_;
  plat::ui::World& w_;
  std::string name_;
};

}  // namespace

int RunScriptText(FrameDriver& headless, const std::string& text, const std::string& name) {
  return Runner(headless, name).Run(text);
}

// An unreadable file gives 2, which keeps it apart from the 1 of a failing line. The file name
// also serves as the prefix of error messages.
int RunScript(FrameDriver& headless, const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    std::cerr << "cannot read script " << file << "\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return RunScriptText(headless, ss.str(), file);
}

}  // namespace Lark::frontend
