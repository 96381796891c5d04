// A manager behaviour that exists once (KTSingleton) and lives in the node tree: the registered
// instance, else the first one in the world, else one made from its view template
// (T::kResourcePath) as a root of its own. A duplicate (a reloaded scene bringing its own copy)
// destroys itself; the instance survives scene loads when `_isDontDestroy` is set (the default
// here) and leaves the registry when destroyed.
#pragma once

#include <string>
#include <vector>

#include "common/KTSingleton.h"
#include "common/SingletonRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Fields.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"

namespace Lark {

template <typename T>
class SceneSingleton : public plat::ui::Behaviour, public KTSingleton<T> {
 public:
  static T* Instance() {
    if (T* t = Existing()) return t;
    auto* world = plat::ui::World::Of(plat::Engine::Current());
    if (!world) return nullptr;
    for (const auto& root : world->Roots()) {
      std::vector<T*> found;
      root->GetInChildren(found);
      for (T* t : found) {
        if (!t->GetNode().PendingDestroy()) return t;
      }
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
    return Existing();
  }
  // The registered instance; never creates one.
  static T* Existing() { return static_cast<T*>(SingletonRegistry::Get().Find(typeid(T))); }

  void Bind(plat::ui::Fields& f) override { f.Value("_isDontDestroy", this->_isDontDestroy); }

  void Awake() override {
    if (!KTSingleton<T>::Awake()) {
      duplicate_ = true;
      plat::ui::Node::Destroy(&GetNode());
      return;
    }
    if (this->_isDontDestroy) plat::ui::SceneManager::DontDestroyOnLoad(GetNode().Root());
  }

  void OnDestroy() override {
    if (!duplicate_) SingletonRegistry::Get().Unregister(typeid(T), static_cast<T*>(this));
  }

 protected:
  SceneSingleton() { this->_isDontDestroy = true; }
  bool IsDuplicate() const { return duplicate_; }

 private:
  bool duplicate_ = false;
};

}  // namespace Lark
