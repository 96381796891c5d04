// The fields a behaviour exposes to view templates. A template sets values by field name;
// references to nodes are found by path, or, when the template gives none, by the node named
// after the field without its leading underscore ("_startButton" -> "startButton").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Node.h"

namespace plat::ui {

class Fields {
 public:
  virtual ~Fields() = default;
  virtual void Value(std::string_view name, bool& v) = 0;
  virtual void Value(std::string_view name, int& v) = 0;
  virtual void Value(std::string_view name, float& v) = 0;
  virtual void Value(std::string_view name, double& v) = 0;
  virtual void Value(std::string_view name, std::string& v) = 0;
  virtual void Value(std::string_view name, std::vector<std::string>& v) = 0;
  virtual void Value(std::string_view name, std::vector<int>& v) = 0;
  virtual void Value(std::string_view name, std::vector<float>& v) = 0;

  virtual Node* RefNode(std::string_view name) = 0;
  virtual std::vector<Node*> RefNodes(std::string_view name) = 0;
  virtual void Fail(std::string_view name, std::string_view problem) = 0;

  void Ref(std::string_view name, Node*& out) { out = RefNode(name); }
  template <typename T>
  void Ref(std::string_view name, T*& out) {
    Node* n = RefNode(name);
    out = n ? n->Get<T>() : nullptr;
    if (n && !out) Fail(name, std::string("node '") + n->Name() + "' lacks the component");
  }
  template <typename T>
  void Refs(std::string_view name, std::vector<T*>& out) {
    out.clear();
    for (Node* n : RefNodes(name)) {
      if constexpr (std::is_same_v<T, Node>) {
        out.push_back(n);
      } else {
        T* c = n ? n->Get<T>() : nullptr;
        if (n && !c) Fail(name, std::string("node '") + n->Name() + "' lacks the component");
        out.push_back(c);
      }
    }
  }
};

// Strips the leading underscore of a field name: the name of the node it binds by default.
inline std::string_view BoundNodeName(std::string_view field) {
  return (!field.empty() && field.front() == '_') ? field.substr(1) : field;
}

}  // namespace plat::ui
