// View templates: JSON files that describe a node tree, instantiated by resource path.
//
//   { "name": "Title", "rect": {"anchor": "stretch"},
//     "components": [ {"type": "Image", "color": "#203040"},
//                     {"type": "ApplicationStarter", "fields": {"_waitSeconds": 1}} ],
//     "children": [ {"name": "tapToStart", "rect": {"pos": [0, 400], "size": [600, 120]},
//                    "components": [{"type": "Image"}, {"type": "Button"}]},
//                   {"template": "Prefabs/UI/Logo"} ] }
//
// A behaviour's node fields name nodes by path from the template's root, or from the
// behaviour's own node when the path starts with "./".
// Components are made by type name: the built-in ones, and behaviours and other components
// registered by the layers above. An error names the template and the place inside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Node.h"

namespace plat::ui {

class Behaviour;

// Read access to one component entry of a template, for component factories.
class Props {
 public:
  virtual ~Props() = default;
  virtual bool Has(std::string_view key) const = 0;
  virtual std::string String(std::string_view key, std::string def = "") const = 0;
  virtual float Float(std::string_view key, float def = 0) const = 0;
  virtual int Int(std::string_view key, int def = 0) const = 0;
  virtual bool Bool(std::string_view key, bool def = false) const = 0;
  virtual Color ColorValue(std::string_view key, Color def = {}) const = 0;
  virtual Vec2 Vector(std::string_view key, Vec2 def = {}) const = 0;
  // The whole entry as JSON text, for components with richer data.
  virtual std::string Json() const = 0;
  // Records a problem at this entry; the template then fails to load.
  virtual void Fail(std::string_view problem) = 0;
};

using ComponentFactory = std::function<void(Node& node, Props& props)>;
using BehaviourFactory = std::function<std::unique_ptr<Behaviour>()>;

class Templates {
 public:
  // Registration of type names (do it once at start-up, before loading views).
  static void RegisterComponent(const std::string& type, ComponentFactory f);
  static void RegisterBehaviour(const std::string& type, BehaviourFactory f);
  template <typename T>
  static void RegisterBehaviour(const std::string& type) {
    RegisterBehaviour(type, [] { return std::make_unique<T>(); });
  }
  // Each under the name the type gives itself (`T::kTypeName`).
  template <typename... T>
  static void RegisterBehaviours() {
    (RegisterBehaviour<T>(T::kTypeName), ...);
  }
  static bool IsKnown(const std::string& type);

  // Builds the tree of a template found by resource path (not yet in any world).
  static Result<std::unique_ptr<Node>> Build(std::string_view path);
  // Builds from JSON text; `name` is used in messages.
  static Result<std::unique_ptr<Node>> BuildFromJson(std::string_view json, std::string_view name);
  // Builds and adds as the last child of `parent`, which wakes its behaviours.
  static Result<Node*> Instantiate(std::string_view path, Node& parent);
};

// Parses "#RRGGBB" or "#RRGGBBAA".
bool ParseColor(std::string_view text, Color& out);

}  // namespace plat::ui
