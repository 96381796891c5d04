/*
 * Implements the node tree: each parent owns its children and components, and each node keeps a
 * plain pointer back to its parent and to its world. AddChild, Detach and SetParent move ownership
 * through unique_ptr and keep the world pointer the same across a whole subtree. The world is told
 * of a detach before the links are cut, and of an attach after they are set, so in both cases it
 * sees a connected node. Lookups walk the child lists in sibling order, so the first match wins.
 */
#include "platform/ui/Node.h"

#include <algorithm>

#include "platform/ui/World.h"

namespace plat::ui {

// The hook runs only on a real change, and after the flag is stored, so it can read the new state.
void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  OnEnabledChanged();
}

bool Component::ActiveAndEnabled() const {
  return enabled_ && node_ && node_->ActiveInHierarchy();
}

Node::Node(std::string name) : name_(std::move(name)), self_(std::make_shared<Node*>(this)) {}

// Clearing the shared cell first means that whoever shares it reads null before any child or
// component is torn down.
Node::~Node() {
  *self_ = nullptr;
  // Children first, so a child's behaviours never see a half-destroyed parent.
  while (!children_.empty()) children_.pop_back();
  while (!components_.empty()) components_.pop_back();
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
  // Taken before the move, since `child` is null afterwards; it must not be null on entry.
  Node& ref = *child;
  child->parent_ = this;
  children_.push_back(std::move(child));
  if (world_) {
    ref.SetWorldRecursive(world_);
    world_->Attached(ref);
  }
  return ref;
}

Node& Node::CreateChild(std::string name) {
  return AddChild(std::make_unique<Node>(std::move(name)));
}

// Hands ownership to the caller, so dropping the result destroys the subtree. A node without a
// parent returns null but still loses its world.
std::unique_ptr<Node> Node::Detach() {
  if (world_) world_->Detaching(*this);
  std::unique_ptr<Node> out;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it =
        std::find_if(sib.begin(), sib.end(), [this](const auto& c) { return c.get() == this; });
    if (it != sib.end()) {
      out = std::move(*it);
      sib.erase(it);
    }
    parent_ = nullptr;
  }
  SetWorldRecursive(nullptr);
  return out;
}

void Node::SetParent(Node& parent) {
  if (parent_ == &parent) {
    SetAsLastSibling();
    return;
  }
  World* w = world_;
  std::unique_ptr<Node> self;
  if (parent_) {
    self = Detach();
  } else if (w) {
    // A root moving under another node.
    self = [&] {
      for (auto& r : const_cast<std::vector<std::unique_ptr<Node>>&>(w->Roots())) {
        if (r.get() == this) {
          w->Detaching(*this);
          // Moving the pointer out leaves a null entry in the root list; the entry isn't erased
          // here.
          auto out = std::move(r);
          SetWorldRecursive(nullptr);
          return out;
        }
      }
      return std::unique_ptr<Node>();
    }();
  }
  // A node with neither parent nor world stays where it is, because its owner can't be reached
  // from here.
  if (self) parent.AddChild(std::move(self));
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i) {
    if (sib[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  int cur = SiblingIndex();
  auto mine = std::move(sib[cur]);
  sib.erase(sib.begin() + cur);
  // The index counts positions after the node is taken out: in A, B, C, moving A to 1 gives B, A,
  // C. SetAsLastSibling passes 3, which is clamped to 2.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, std::move(mine));
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    // Empty parts are skipped, so "/a//b" equals "a/b" and an empty path returns this node.
    if (!part.empty()) {
      const Node* next = nullptr;
      for (const auto& c : cur->children_) {
        if (c->name_ == part) {
          next = c.get();
          break;
        }
      }
      cur = next;
    }
    start = end + 1;
  }
  return const_cast<Node*>(cur);
}

Node* Node::FindDeep(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    // Depth first: a child's whole subtree is searched before its next sibling. The starting node
    // itself is not tested.
    if (Node* n = c->FindDeep(name)) return n;
  }
  return nullptr;
}

Node& Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return *n;
}

std::string Node::Path() const {
  std::string p = name_;
  for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
  return p;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->active_) return false;
  }
  return true;
}

void Node::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  if (world_) world_->ActiveChanged(*this);
}

Component& Node::AddComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  c->node_ = this;
  components_.push_back(std::move(c));
  // Attached can therefore reach the world repeatedly for one node, once for each component added
  // while it is there.
  if (world_) world_->Attached(*this);
  return ref;
}

void Node::Destroy(Node* node) {
  // The flag turns repeated calls into no-ops. A node with neither world nor parent is only
  // marked, and its owner still has to release it.
  if (!node || node->pending_destroy_) return;
  node->pending_destroy_ = true;
  if (node->world_) {
    node->world_->ScheduleDestroy(node);
  } else if (node->parent_) {
    node->Detach();  // not in a world: nobody to tell, gone at once
  }
}

void Node::SetWorldRecursive(World* w) {
  world_ = w;
  for (auto& c : children_) c->SetWorldRecursive(w);
}

}  // namespace plat::ui
