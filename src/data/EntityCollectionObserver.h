// A player table's rows in memory: the live list, the logically deleted ones kept aside until
// they are saved, the highest index handed out, and the access mark of EntityObserver.h.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "data/EntityObserver.h"

namespace Lark {

template <typename T>
class EntityCollectionObserver final : public ICacheAccessObservable,
                                       public IEntityModifyObservable<T> {
 public:
  using Condition = std::function<bool(const T&)>;

  // The live list itself; callers may change it and its entities.
  std::vector<T>& Value() {
    accessed_ = true;
    return live_;
  }
  T& operator[](size_t i) {
    accessed_ = true;
    return live_[i];
  }
  void Set(size_t i, T item) {
    accessed_ = true;
    live_[i] = std::move(item);
    OnModifyStream.OnNext(live_[i]);
  }

  size_t Count() const { return live_.size(); }
  bool IsReadOnly() const { return false; }
  bool Contains(const Condition& c) const { return std::any_of(live_.begin(), live_.end(), c); }
  std::optional<size_t> IndexOf(const Condition& c) const {
    auto it = std::find_if(live_.begin(), live_.end(), c);
    if (it == live_.end()) return std::nullopt;
    return static_cast<size_t>(it - live_.begin());
  }
  void CopyTo(std::vector<T>& out) const { out.insert(out.end(), live_.begin(), live_.end()); }

  void Add(T item) {
    accessed_ = true;
    live_.push_back(std::move(item));
    ++CurrentMaxIndex;
    OnModifyStream.OnNext(live_.back());
  }
  void Insert(size_t i, T item) {
    accessed_ = true;
    live_.insert(live_.begin() + static_cast<std::ptrdiff_t>(std::min(i, live_.size())),
                 std::move(item));
  }
  bool Remove(const Condition& c) {
    accessed_ = true;
    auto it = std::find_if(live_.begin(), live_.end(), c);
    if (it == live_.end()) return false;
    live_.erase(it);
    return true;
  }
  void RemoveAt(size_t i) {
    accessed_ = true;
    if (i < live_.size()) live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  size_t RemoveAll(const Condition& c) {
    accessed_ = true;
    return std::erase_if(live_, c);
  }
  // Keeps CurrentMaxIndex.
  void Clear() {
    accessed_ = true;
    live_.clear();
  }

  // Iteration marks the collection like any other access.
  typename std::vector<T>::iterator begin() {
    accessed_ = true;
    return live_.begin();
  }
  typename std::vector<T>::iterator end() { return live_.end(); }

  // The key for a new entity; the counter itself is unchanged.
  int CreateIndex() const { return CurrentMaxIndex + 1; }

  T* GetElement(const Condition& c) {
    accessed_ = true;
    for (auto& e : live_) {
      if (!e.LogicallyDeleted() && c(e)) return &e;
    }
    return nullptr;
  }
  void Replace(const Condition& c, T item) {
    T* found = GetElement(c);
    if (found) *found = std::move(item);
  }
  void Delete(const Condition& c) {
    accessed_ = true;
    for (auto& e : live_) {
      if (c(e)) e.SetLogicallyDeleted(true);
    }
    UpdateUsableCache();
  }
  void DeleteFirstElement() {
    accessed_ = true;
    for (auto& e : live_) {
      if (!e.LogicallyDeleted()) {
        e.SetLogicallyDeleted(true);
        break;
      }
    }
    UpdateUsableCache();
  }
  void UpdateUsableCache() {
    for (auto& e : live_) {
      if (e.LogicallyDeleted()) CurrentDeletedCache.push_back(e);
    }
    std::erase_if(live_, [](const T& e) { return e.LogicallyDeleted(); });
  }
  // What a save writes: the live list followed by the deleted ones.
  std::vector<T> CurrentAllCache() const {
    std::vector<T> all = live_;
    all.insert(all.end(), CurrentDeletedCache.begin(), CurrentDeletedCache.end());
    return all;
  }
  void SetCache(const std::vector<T>& list) { live_ = list; }
  // For the writer and tests: the live list without marking it.
  const std::vector<T>& Peek() const { return live_; }

  bool AccessedAfterSave() const override { return accessed_; }
  void SetAccessedAfterSave(bool v) override { accessed_ = v; }
  void ResetAccess() override { accessed_ = false; }

  int CurrentMaxIndex = 0;
  std::vector<T> CurrentDeletedCache;
  plat::Subject<T> OnModifyStream;

 private:
  bool accessed_ = false;
  std::vector<T> live_;
};

}  // namespace Lark
