// A manager behaviour that exists once: the registered instance, else the first one in the
// world, else one made from its view template (T::kResourcePath) as a root of its own. A
// duplicate (a reloaded scene bringing its own copy) destroys itself; the instance survives
// scene loads when `_isDontDestroy` is set, and forgets itself when destroyed, so a new world
// starts with none.
//
// Interim stand-in for the game's common singleton base, with the same behaviour; the managers
// of this folder move onto that base once it exists.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Fields.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"

namespace Lark {

template <typename T>
class SceneSingleton : public plat::ui::Behaviour {
 public:
  static T* Instance() {
    if (instance_) return instance_;
    auto* world = plat::ui::World::Of(plat::Engine::Current());
    if (!world) return nullptr;
    for (const auto& root : world->Roots()) {
      std::vector<T*> found;
      root->GetInChildren(found);
      if (!found.empty()) return found.front();
    }
    auto built = plat::ui::Templates::Build(T::kResourcePath);
    if (!built) {
      plat::log::Error(built.error());
      return nullptr;
    }
    if (!built.value()->template Get<T>()) {
      plat::log::Error(std::string("view '") + T::kResourcePath + "' has no " + T::kTypeName);
      return nullptr;
    }
    world->AddRoot(std::move(built.value()));
    return instance_;
  }
  // The instance if there is one; never creates.
  static T* Existing() { return instance_; }

  void Bind(plat::ui::Fields& f) override { f.Value("_isDontDestroy", is_dont_destroy_); }

  void Awake() override {
    if (instance_ && instance_ != this) {
      duplicate_ = true;
      plat::ui::Node::Destroy(&GetNode());
      return;
    }
    instance_ = static_cast<T*>(this);
    if (is_dont_destroy_) plat::ui::SceneManager::DontDestroyOnLoad(GetNode().Root());
  }

  void OnDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 protected:
  bool IsDuplicate() const { return duplicate_; }
  bool is_dont_destroy_ = true;

 private:
  static inline T* instance_ = nullptr;
  bool duplicate_ = false;
};

}  // namespace Lark
