// The node tree: a node has a name, an active flag, a rectangle relative to its parent, owned
// children and owned components. Features live in components (Text, Image, Button...) and game
// logic in behaviours; the node itself stays small.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace plat::ui {

// Where a node sits inside its parent's rectangle (y down; anchors and pivot in 0..1).
struct RectTransform {
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;  // of the pivot, from the anchor point
  Vec2 size;      // added to the anchors' span (the size itself for point anchors)
  Vec2 scale{1, 1};
  void Stretch() {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    size = {0, 0};
    position = {0, 0};
  }
};

// Maps a node's local rectangle (0..w, 0..h) to design space.
struct WorldTransform {
  Vec2 scale{1, 1};
  Vec2 offset;
  Rect rect;  // the node's rectangle in design space
};

// A weak handle: empty once the node is destroyed.
class NodeRef {
 public:
  NodeRef() = default;
  explicit NodeRef(std::weak_ptr<Node*> w) : w_(std::move(w)) {}
  Node* Get() const {
    auto s = w_.lock();
    return s ? *s : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool Expired() const { return Get() == nullptr; }

 private:
  std::weak_ptr<Node*> w_;
};

class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  NodeRef Ref() const { return NodeRef(self_); }

  // Hierarchy.
  Node* Parent() const { return parent_; }
  Node& AddChild(std::unique_ptr<Node> child);
  Node& CreateChild(std::string name);
  // Takes the node out of its parent (or out of the world, for a root) and hands it over.
  std::unique_ptr<Node> Detach();
  // Moves this node under `parent` as its last child.
  void SetParent(Node& parent);
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // A relative path of names separated by '/'.
  Node* Find(std::string_view path) const;
  // The first descendant (depth-first, this node excluded) with that name.
  Node* FindDeep(std::string_view name) const;
  Node& Root();
  std::string Path() const;

  // Activity.
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  RectTransform& Transform() { return rect_; }
  const RectTransform& Transform() const { return rect_; }
  // Computed by the world's layout pass; valid after World::Layout().
  const WorldTransform& Placed() const { return placed_; }
  Rect WorldRect() const { return placed_.rect; }

  // Components.
  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AddComponent(std::move(c));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> c);
  template <typename T>
  T* Get() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  T* GetInParent() const {
    for (const Node* n = this; n; n = n->parent_) {
      if (auto* t = n->Get<T>()) return t;
    }
    return nullptr;
  }
  template <typename T>
  void GetInChildren(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& ch : children_) ch->GetInChildren(out, include_inactive);
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Destruction at the end of the frame, after every behaviour has run.
  static void Destroy(Node* node);
  bool PendingDestroy() const { return pending_destroy_; }

  World* GetWorld() const { return world_; }

 private:
  friend class World;
  void SetWorldRecursive(World* w);

  std::string name_;
  bool active_ = true;
  bool pending_destroy_ = false;
  Node* parent_ = nullptr;
  World* world_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rect_;
  WorldTransform placed_;
  std::shared_ptr<Node*> self_;
};

}  // namespace plat::ui
