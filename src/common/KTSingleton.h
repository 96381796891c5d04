// Base of the managers that exist once. The first object of a type to wake becomes the instance;
// a later one (a duplicate from a reloaded scene) is told to destroy itself. An instance marked
// "don't destroy" is handed to the registry, which keeps it alive across scene loads.
//
//   class KTGameManager : public KTSingleton<KTGameManager> { … };
//   KTSingleton<KTGameManager>::SetFactory([] { return std::make_unique<KTGameManager>(); });
//   KTGameManager* gm = KTGameManager::Instance();
#pragma once

#include <functional>
#include <memory>
#include <typeindex>

#include "common/SingletonRegistry.h"

namespace Lark {

template <typename T>
class KTSingleton {
 public:
  using Factory = std::function<std::unique_ptr<T>()>;

  // The registered instance; when there is none and a factory is set, a new one made by it and
  // kept by the registry; otherwise null.
  static T* Instance() {
    auto& reg = SingletonRegistry::Get();
    if (void* p = reg.Find(typeid(T))) return static_cast<T*>(p);
    auto& factory = reg.Slot<FactorySlot>().make;
    if (!factory) return nullptr;
    std::unique_ptr<T> made = factory();
    if (!made) return nullptr;
    made->_isDontDestroy = true;
    return Adopt(std::move(made));
  }

  // Registers a new object that lives for the whole process (until the registry is reset).
  static T* Adopt(std::unique_ptr<T> object) {
    std::shared_ptr<T> shared(std::move(object));
    T* raw = shared.get();
    if (!raw->Awake()) return Instance();
    SingletonRegistry::Get().Keep(std::move(shared));
    return raw;
  }

  static void SetFactory(Factory make) {
    SingletonRegistry::Get().Slot<FactorySlot>().make = std::move(make);
  }

  // The object's creation: false when another instance is registered, so this one must go.
  bool Awake() {
    auto& reg = SingletonRegistry::Get();
    void* current = reg.Find(typeid(T));
    if (current && current != static_cast<T*>(this)) return false;
    self_ = static_cast<T*>(this);
    reg.Register(typeid(T), self_);
    return true;
  }

  bool IsDontDestroy() const { return _isDontDestroy; }

 protected:
  KTSingleton() = default;
  ~KTSingleton() {
    if (self_) SingletonRegistry::Get().Unregister(typeid(T), self_);
  }
  KTSingleton(const KTSingleton&) = delete;
  KTSingleton& operator=(const KTSingleton&) = delete;

  bool _isDontDestroy = false;

 private:
  void* self_ = nullptr;  // as registered, so the base can unregister after T is gone
  struct FactorySlot {
    Factory make;
  };
};

}  // namespace Lark
