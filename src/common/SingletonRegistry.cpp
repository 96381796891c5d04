/*
 * Holds non-owning pointers to registered instances beside two owning stores, the kept objects and
 * the slots. Register overwrites an earlier entry of the same type, and Unregister ignores an
 * object that has been replaced.
 */
#include "common/SingletonRegistry.h"

namespace Lark {

SingletonRegistry& SingletonRegistry::Get() {
  static SingletonRegistry registry;
  return registry;
}

void SingletonRegistry::Reset() {
  auto& r = Get();
  // Destroying a kept object may unregister it or touch a slot, so take everything out first.
  auto kept = std::move(r.kept_);
  r.kept_.clear();
  while (!kept.empty()) kept.pop_back();
  auto slots = std::move(r.slots_);
  r.slots_.clear();
  slots.clear();
  // Registrations go last, so destructors run above can still find and unregister their instances.
  r.registered_.clear();
}

void* SingletonRegistry::Find(std::type_index type) const {
  auto it = registered_.find(type);
  return it == registered_.end() ? nullptr : it->second;
}

void SingletonRegistry::Register(std::type_index type, void* object) {
  registered_[type] = object;
}

void SingletonRegistry::Unregister(std::type_index type, const void* object) {
  auto it = registered_.find(type);
  if (it != registered_.end() && it->second == object) registered_.erase(it);
}

void SingletonRegistry::Keep(std::shared_ptr<void> object) {
  kept_.push_back(std::move(object));
}

}  // namespace Lark
