/*
 * Builds node trees from JSON templates in two passes. BuildNode walks the JSON, makes nodes, runs
 * component factories and queues each behaviour with its fields; Finish then binds the queue once
 * the whole tree exists, so a field can name any node in it. One BuildContext travels through both
 * passes and gathers errors, and a single error makes the whole build fail. BuildFromPath and
 * BuildNode call each other when a template includes another. Types must be registered before a
 * template that uses them is built.
 */
#include "platform/ui/Templates.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>

#include "platform/res/ResourceSource.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/BuiltinComponents.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace plat::ui {

using json = nlohmann::json;

namespace {

// Created on first use, so a registration that runs during static initialisation finds the map
// ready whatever order the source files are initialised in.
std::map<std::string, ComponentFactory>& ComponentRegistry() {
  static std::map<std::string, ComponentFactory> r;
  return r;
}
std::map<std::string, BehaviourFactory>& BehaviourRegistry() {
  static std::map<std::string, BehaviourFactory> r;
  return r;
}

// State shared by one whole build, included templates too. Most problems are recorded here while
// the walk goes on, so one attempt can count several mistakes.
struct BuildContext {
  std::string name;  // the template's path, for messages
  std::vector<std::string> errors;
  // How many included or outer template files are being built right now; BuildFromPath uses it to
  // stop endless inclusion.
  int depth = 0;
  struct Pending {
    Behaviour* behaviour;
    Node* node;
    // A copy, because the parsed document is a local of BuildFromPath and is gone before Finish
    // reads the fields of an included template.
    json fields;
    std::string where;
  };
  std::vector<Pending> behaviours;
  void Fail(const std::string& where, const std::string& what) {
    errors.push_back("template '" + name + "': at " + where + ": " + what);
  }
};

// Reads one JSON object for a component factory or for ApplyRect. A missing key quietly gives the
// default; a value of the wrong type gives the default too but records an error, so the factory
// can run on and the build still fails at the end. It keeps references to the JSON and the context
// and must not outlive either.
class JsonProps final : public Props {
 public:
  JsonProps(const json& j, BuildContext& ctx, std::string where)
      : j_(j), ctx_(ctx), where_(std::move(where)) {}
  bool Has(std::string_view key) const override { return j_.contains(std::string(key)); }
  std::string String(std::string_view key, std::string def = "") const override {
    auto* v = Get(key);
    if (!v) return def;
    if (!v->is_string()) return Wrong(key, "text", def);
    return v->get<std::string>();
  }
  float Float(std::string_view key, float def = 0) const override {
    auto* v = Get(key);
    if (!v) return def;
    if (!v->is_number()) return Wrong(key, "number", def);
    return v->get<float>();
  }
  int Int(std::string_view key, int def = 0) const override {
    auto* v = Get(key);
    if (!v) return def;
    // A number written with a fraction, such as 1.0, is parsed as floating point and is refused
    // here, while Float takes both kinds.
    if (!v->is_number_integer()) return Wrong(key, "integer", def);
    return v->get<int>();
  }
  bool Bool(std::string_view key, bool def = false) const override {
    auto* v = Get(key);
    if (!v) return def;
    if (!v->is_boolean()) return Wrong(key, "true or false", def);
    return v->get<bool>();
  }
  Color ColorValue(std::string_view key, Color def = {}) const override {
    auto* v = Get(key);
    if (!v) return def;
    Color c;
    if (!v->is_string() || !ParseColor(v->get<std::string>(), c)) {
      return Wrong(key, "colour \"#RRGGBB\" or \"#RRGGBBAA\"", def);
    }
    return c;
  }
  Vec2 Vector(std::string_view key, Vec2 def = {}) const override {
    auto* v = Get(key);
    if (!v) return def;
    // A single number fills both axes: "scale": 2 means {2, 2}.
    if (v->is_number()) return {v->get<float>(), v->get<float>()};
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
      return Wrong(key, "[x, y]", def);
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
  }
  std::string Json() const override { return j_.dump(); }
  void Fail(std::string_view problem) override { ctx_.Fail(where_, std::string(problem)); }

 private:
  // An explicit null counts as present, so the typed getters report it as a wrong type instead of
  // using the default silently.
  const json* Get(std::string_view key) const {
    auto it = j_.find(std::string(key));
    return it == j_.end() ? nullptr : &*it;
  }
  template <typename T>
  T Wrong(std::string_view key, const char* expected, T def) const {
    std::string msg(1, '\'');
    msg.append(key).append("' must be ").append(expected);
    ctx_.Fail(where_, msg);
    return def;
  }
  const json& j_;
  BuildContext& ctx_;
  std::string where_;
};

// Runs first in each public entry that touches the registries. If a custom component were stored
// before it, the map would no longer be empty and the built-in types would never be added. Running
// first also lets a later registration replace a built-in type of the same name.
void RegisterBuiltIns() {
  auto& r = ComponentRegistry();
  if (!r.empty()) return;
  RegisterBuiltinComponents(r);
}

// Applies the "rect" object on top of the transform the node already has, so keys left out keep
// the defaults or, for an included template, the values that template set.
bool ApplyRect(Node& n, const json& r, BuildContext& ctx, const std::string& where) {
  if (!r.is_object()) {
    ctx.Fail(where, "'rect' must be an object");
    return false;
  }
  JsonProps p(r, ctx, where + ".rect");
  RectTransform& t = n.Transform();
  if (r.contains("anchor")) {
    // Each preset is the pair anchor_min, anchor_max, with y pointing down, so "top" is y 0. Equal
    // points pin the node to a spot; differing ones make it span the parent on that axis. Unlike
    // RectTransform::Stretch, a preset leaves size and position alone.
    static const std::map<std::string, std::pair<Vec2, Vec2>> presets = {
        {"stretch", {{0, 0}, {1, 1}}},           {"center", {{.5f, .5f}, {.5f, .5f}}},
        {"top", {{.5f, 0}, {.5f, 0}}},           {"bottom", {{.5f, 1}, {.5f, 1}}},
        {"left", {{0, .5f}, {0, .5f}}},          {"right", {{1, .5f}, {1, .5f}}},
        {"topLeft", {{0, 0}, {0, 0}}},           {"topRight", {{1, 0}, {1, 0}}},
        {"bottomLeft", {{0, 1}, {0, 1}}},        {"bottomRight", {{1, 1}, {1, 1}}},
        {"topStretch", {{0, 0}, {1, 0}}},        {"bottomStretch", {{0, 1}, {1, 1}}},
        {"leftStretch", {{0, 0}, {0, 1}}},       {"rightStretch", {{1, 0}, {1, 1}}},
        {"middleStretch", {{0, .5f}, {1, .5f}}}, {"centerStretch", {{.5f, 0}, {.5f, 1}}}};
    std::string a = p.String("anchor");
    auto it = presets.find(a);
    if (it == presets.end()) {
      ctx.Fail(where + ".rect", "unknown anchor '" + a + "'");
      return false;
    }
    t.anchor_min = it->second.first;
    t.anchor_max = it->second.second;
  }
  // Read after the preset, so anchorMin and anchorMax can override one end of it.
  t.anchor_min = p.Vector("anchorMin", t.anchor_min);
  t.anchor_max = p.Vector("anchorMax", t.anchor_max);
  t.pivot = p.Vector("pivot", t.pivot);
  t.position = p.Vector("pos", t.position);
  t.size = p.Vector("size", t.size);
  t.scale = p.Vector("scale", t.scale);
  return true;
}

// Declared ahead because BuildFromPath and BuildNode call each other.
std::unique_ptr<Node> BuildNode(const json& j, BuildContext& ctx, const std::string& where);

// Parses JSON; on failure returns where it broke as "line L, column C", or what was wrong.
std::string ParseJson(std::string_view text, json& out) {
  try {
    out = json::parse(text.begin(), text.end());
    return "";
  } catch (const json::parse_error& e) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
  } catch (const json::exception& e) {
    // A number too large for a double, for one. The library's own tag says nothing to a reader.
    std::string what = e.what();
    size_t tag = what.find("] ");
    return tag == std::string::npos ? what : what.substr(tag + 2);
  }
}

std::unique_ptr<Node> BuildFromPath(std::string_view path, BuildContext& ctx,
                                    const std::string& where) {
  // The outermost template enters with depth 0, so 17 levels can be open at once and the next one
  // fails. A template that includes itself ends here instead of exhausting the stack.
  if (ctx.depth > 16) {
    ctx.Fail(where, "templates nest too deeply (a template includes itself?)");
    return nullptr;
  }
  auto bytes = res::Load(path, res::AssetType::Template);
  if (!bytes) {
    ctx.Fail(where, "template '" + std::string(path) + "' not found");
    return nullptr;
  }
  json j;
  std::string problem =
      ParseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), j);
  if (!problem.empty()) {
    ctx.Fail(where, "template '" + std::string(path) + "' is not valid JSON (" + problem + ")");
    return nullptr;
  }
  // Messages name the template being read, and places inside it start again at "root". The outer
  // name is put back afterwards for the rest of the including node. An exception skips that step,
  // so the message made in Build names the template in which it was thrown.
  std::string outer = ctx.name;
  ctx.name = std::string(path);
  ++ctx.depth;
  auto n = BuildNode(j, ctx, "root");
  --ctx.depth;
  ctx.name = outer;
  return n;
}

// Returns nullptr when the entry is no object or its included template cannot be built; other
// problems are recorded and the node is still returned. The order matters: an included template
// supplies the node first, then this entry's name, active flag and rect override its root, and its
// components and children are added after those already there.
std::unique_ptr<Node> BuildNode(const json& j, BuildContext& ctx, const std::string& where) {
  if (!j.is_object()) {
    ctx.Fail(where, "a node must be an object");
    return nullptr;
  }
  // "comment" is accepted and otherwise ignored, which gives authors a place for notes. A misspelt
  // key is reported instead of having no effect.
  static const std::set<std::string> keys = {"name",     "active",   "rect",   "components",
                                             "children", "template", "comment"};
  for (auto& [k, v] : j.items()) {
    if (!keys.count(k)) ctx.Fail(where, "unknown key '" + k + "'");
  }
  std::unique_ptr<Node> n;
  if (j.contains("template")) {
    if (!j["template"].is_string()) {
      ctx.Fail(where, "'template' must be a resource path");
      return nullptr;
    }
    n = BuildFromPath(j["template"].get<std::string>(), ctx, where);
    if (!n) return nullptr;
  } else {
    n = std::make_unique<Node>("Node");
  }
  if (j.contains("name")) {
    if (!j["name"].is_string())
      ctx.Fail(where, "'name' must be text");
    else
      n->SetName(j["name"].get<std::string>());
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean())
      ctx.Fail(where, "'active' must be true or false");
    else
      n->SetActive(j["active"].get<bool>());
  }
  if (j.contains("rect")) ApplyRect(*n, j["rect"], ctx, where);
  if (j.contains("components")) {
    if (!j["components"].is_array()) {
      ctx.Fail(where, "'components' must be a list");
    } else {
      size_t i = 0;
      for (const auto& cj : j["components"]) {
        // Builds places such as "root/tapToStart.components[1] (Button)"; the index moves on for
        // bad entries too, so it matches the position in the file.
        std::string cw = where + ".components[" + std::to_string(i++) + "]";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          ctx.Fail(cw, "a component needs a \"type\"");
          continue;
        }
        std::string type = cj["type"].get<std::string>();
        cw += " (" + type + ")";
        // A component factory adds to the node itself and is looked up first, so it hides a
        // behaviour registered under the same type name.
        if (auto it = ComponentRegistry().find(type); it != ComponentRegistry().end()) {
          JsonProps p(cj, ctx, cw);
          it->second(*n, p);
        } else if (auto bt = BehaviourRegistry().find(type); bt != BehaviourRegistry().end()) {
          auto b = bt->second();
          Behaviour* raw = b.get();
          n->AddComponent(std::move(b));
          // Binding waits for Finish, since nodes named by the fields may not be built yet.
          // Without a "fields" key an empty object is queued, so Bind still runs and node fields
          // can be found by name.
          ctx.behaviours.push_back({raw, n.get(), cj.value("fields", json::object()), cw});
        } else {
          ctx.Fail(cw, "unknown component or behaviour '" + type + "'");
        }
      }
    }
  }
  if (j.contains("children")) {
    if (!j["children"].is_array()) {
      ctx.Fail(where, "'children' must be a list");
    } else {
      size_t i = 0;
      for (const auto& cj : j["children"]) {
        std::string name;
        if (cj.is_object()) {
          auto nj = cj.find("name");
          if (nj != cj.end() && nj->is_string()) name = nj->get<std::string>();
        }
        // A child without a text name is shown by its position among all children, for example
        // "root/children[2]".
        std::string cw =
            where + "/" + (name.empty() ? "children[" + std::to_string(i) + "]" : name);
        ++i;
        // A child that could not be built is left out, but its siblings are still built and
        // checked.
        if (auto c = BuildNode(cj, ctx, cw)) n->AddChild(std::move(c));
      }
    }
  }
  return n;
}

// Hands a behaviour its fields during Bind. Each lookup notes the name in `used_`, and whatever
// the behaviour never asked for is then reported by CheckUnknown. `root_` is the root of the whole
// built tree, even for a behaviour that came from an included template.
class JsonFields final : public Fields {
 public:
  JsonFields(const json& j, Node& root, Node& self, BuildContext& ctx, std::string where)
      : j_(j), root_(root), self_(self), ctx_(ctx), where_(std::move(where)) {}

  void Value(std::string_view name, bool& v) override {
    Read(name, v, "true or false", &json::is_boolean);
  }
  void Value(std::string_view name, int& v) override {
    Read(name, v, "an integer", &json::is_number_integer);
  }
  void Value(std::string_view name, float& v) override {
    Read(name, v, "a number", &json::is_number);
  }
  void Value(std::string_view name, double& v) override {
    Read(name, v, "a number", &json::is_number);
  }
  void Value(std::string_view name, std::string& v) override {
    Read(name, v, "text", &json::is_string);
  }
  void Value(std::string_view name, std::vector<std::string>& v) override {
    ReadList(name, v, &json::is_string, "text");
  }
  void Value(std::string_view name, std::vector<int>& v) override {
    ReadList(name, v, &json::is_number_integer, "integers");
  }
  void Value(std::string_view name, std::vector<float>& v) override {
    ReadList(name, v, &json::is_number, "numbers");
  }

  Node* RefNode(std::string_view name) override {
    used_.insert(std::string(name));
    auto it = j_.find(std::string(name));
    if (it != j_.end()) {
      // An explicit null means no node and is no error; it also prevents the search by name below.
      if (it->is_null()) return nullptr;
      if (!it->is_string()) {
        Fail(name, "must be a node path");
        return nullptr;
      }
      return Resolve(name, it->get<std::string>());
    }
    // With no entry in the template, the node is searched by the name BoundNodeName gives: the
    // behaviour's own node, its descendants, then the root and the rest of the tree. The nearer
    // match wins, so repeated views each find their own parts. Finding none returns nullptr
    // without an error.
    std::string_view node_name = BoundNodeName(name);
    if (self_.Name() == node_name) return &self_;
    if (Node* n = self_.FindDeep(node_name)) return n;
    if (root_.Name() == node_name) return &root_;
    return root_.FindDeep(node_name);
  }

  std::vector<Node*> RefNodes(std::string_view name) override {
    used_.insert(std::string(name));
    std::vector<Node*> out;
    auto it = j_.find(std::string(name));
    // Unlike RefNode, a missing list is not searched by name and stays empty.
    if (it == j_.end()) return out;
    if (!it->is_array()) {
      Fail(name, "must be a list of node paths");
      return out;
    }
    for (const auto& p : *it) {
      if (!p.is_string()) {
        Fail(name, "must be a list of node paths");
        continue;
      }
      out.push_back(Resolve(name, p.get<std::string>()));
    }
    return out;
  }

  void Fail(std::string_view name, std::string_view problem) override {
    ctx_.Fail(where_, "field '" + std::string(name) + "' " + std::string(problem));
  }

  // Must run after Bind, because until then no name has been marked as used.
  void CheckUnknown() {
    for (auto& [k, v] : j_.items()) {
      if (!used_.count(k)) ctx_.Fail(where_, "unknown field '" + k + "'");
    }
  }

 private:
  // An empty path or "." names the tree's root, "./a/b" searches for "a/b" from the behaviour's
  // node, and any other path starts at the root.
  Node* Resolve(std::string_view field, const std::string& path) {
    // "./a/b" starts at the behaviour's own node, so a view stays right when it is included
    // in a larger one.
    Node* n = (path.empty() || path == ".") ? &root_
              : path.rfind("./", 0) == 0    ? self_.Find(path.substr(2))
                                            : root_.Find(path);
    if (!n) Fail(field, "names '" + path + "', which does not exist");
    return n;
  }
  template <typename T>
  void Read(std::string_view name, T& v, const char* expected, bool (json::*is)() const noexcept) {
    // Marked before the checks, so a value of the wrong type is not reported a second time as an
    // unknown field. A missing entry leaves `v` as the behaviour set it.
    used_.insert(std::string(name));
    auto it = j_.find(std::string(name));
    if (it == j_.end()) return;
    if (!((*it).*is)()) return Fail(name, std::string("must be ") + expected);
    v = it->get<T>();
  }
  template <typename T>
  void ReadList(std::string_view name, std::vector<T>& v, bool (json::*is)() const noexcept,
                const char* expected) {
    used_.insert(std::string(name));
    auto it = j_.find(std::string(name));
    if (it == j_.end()) return;
    if (!it->is_array()) return Fail(name, std::string("must be a list of ") + expected);
    // Filled aside and moved over at the end, so one bad element leaves the behaviour's list as it
    // was.
    std::vector<T> out;
    for (const auto& e : *it) {
      if (!(e.*is)()) return Fail(name, std::string("must be a list of ") + expected);
      out.push_back(e.get<T>());
    }
    v = std::move(out);
  }
  const json& j_;
  Node& root_;
  Node& self_;
  BuildContext& ctx_;
  std::string where_;
  std::set<std::string> used_;
};

// Second pass: binds the queued behaviours in the order they were met, then decides whether the
// build succeeded. Factories have run by now and the tree has its final shape, so paths can lead
// to nodes that came later in the JSON.
Result<std::unique_ptr<Node>> Finish(std::unique_ptr<Node> root, BuildContext& ctx) {
  if (root) {
    for (auto& p : ctx.behaviours) {
      if (!p.fields.is_object()) {
        ctx.Fail(p.where, "'fields' must be an object");
        continue;
      }
      JsonFields f(p.fields, *root, *p.node, ctx, p.where);
      p.behaviour->Bind(f);
      f.CheckUnknown();
    }
  }
  // Any recorded error discards the tree. The message quotes the first and counts the others:
  // three errors end in "(and 2 more)".
  if (!ctx.errors.empty()) {
    std::string msg = ctx.errors.front();
    if (ctx.errors.size() > 1) msg += " (and " + std::to_string(ctx.errors.size() - 1) + " more)";
    return Fail(msg);
  }
  if (!root) return Fail("template '" + ctx.name + "' has no root node");
  // Animators show their default state from the first frame.
  std::vector<Animator*> animators;
  // Inactive nodes are included, so an animator on a hidden node is already in its default state
  // when the node is shown.
  root->GetInChildren(animators, true);
  for (Animator* a : animators) {
    if (!a->default_state.empty()) a->Play(a->default_state);
  }
  return root;
}

}  // namespace

// Accepts upper and lower case digits and writes `out` only on success. "#203040" gives 32, 48, 64
// with alpha 255; "#20304080" gives alpha 128.
bool ParseColor(std::string_view text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  uint8_t v[4] = {0, 0, 0, 255};
  // Steps over digit pairs at 1-2, 3-4 and so on. The length is 7 or 9 here, so `i + 2` stays
  // inside the text and `i / 2` inside `v`.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = -1, lo = -1;
    auto hex = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    hi = hex(text[i + 1]);
    lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = Color::Rgba(v[0], v[1], v[2], v[3]);
  return true;
}

// Registering a type again replaces its earlier factory.
void Templates::RegisterComponent(const std::string& type, ComponentFactory f) {
  RegisterBuiltIns();
  ComponentRegistry()[type] = std::move(f);
}

void Templates::RegisterBehaviour(const std::string& type, BehaviourFactory f) {
  RegisterBuiltIns();
  BehaviourRegistry()[type] = std::move(f);
}

bool Templates::IsKnown(const std::string& type) {
  RegisterBuiltIns();
  return ComponentRegistry().count(type) || BehaviourRegistry().count(type);
}

Result<std::unique_ptr<Node>> Templates::Build(std::string_view path) {
  RegisterBuiltIns();
  BuildContext ctx;
  ctx.name = std::string(path);
  try {
    auto root = BuildFromPath(path, ctx, "root");
    return Finish(std::move(root), ctx);
  } catch (const json::exception& e) {
    // Every read above checks its type; this only keeps a slip from ending the game.
    return Fail("template '" + ctx.name + "': " + e.what());
  }
}

// Text that is not valid JSON is reported before any node is made. Templates it includes are still
// loaded by resource path.
Result<std::unique_ptr<Node>> Templates::BuildFromJson(std::string_view text,
                                                       std::string_view name) {
  RegisterBuiltIns();
  BuildContext ctx;
  ctx.name = std::string(name);
  json j;
  std::string problem = ParseJson(text, j);
  if (!problem.empty()) {
    return Fail("template '" + std::string(name) + "' is not valid JSON (" + problem + ")");
  }
  try {
    auto root = BuildNode(j, ctx, "root");
    return Finish(std::move(root), ctx);
  } catch (const json::exception& e) {
    return Fail("template '" + ctx.name + "': " + e.what());
  }
}

// The tree is complete and bound before it is attached, so a failed build leaves `parent`
// unchanged. The returned pointer is not owning; the parent holds the node.
Result<Node*> Templates::Instantiate(std::string_view path, Node& parent) {
  auto built = Build(path);
  if (!built) return Fail(built.error());
  return &parent.AddChild(std::move(built.value()));
}

}  // namespace plat::ui
