// The one registry behind the game's singletons: the registered instance of each KTSingleton
// type, the objects it keeps alive across scene loads, factories for instances made on demand,
// and a few values owned on behalf of static facades (the Service table). Tests call Reset().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace Lark {

class SingletonRegistry {
 public:
  static SingletonRegistry& Get();
  // Destroys everything kept alive and forgets every registration, newest first.
  static void Reset();

  void* Find(std::type_index type) const;
  void Register(std::type_index type, void* object);
  // Forgets the registration only if `object` is the registered one.
  void Unregister(std::type_index type, const void* object);
  void Keep(std::shared_ptr<void> object);

  template <typename T>
  T& Slot() {
    auto it = slots_.find(std::type_index(typeid(T)));
    if (it == slots_.end()) {
      it = slots_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
    }
    return *static_cast<T*>(it->second.get());
  }

 private:
  std::map<std::type_index, void*> registered_;
  std::vector<std::shared_ptr<void>> kept_;
  std::map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace Lark
