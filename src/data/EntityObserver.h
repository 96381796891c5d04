// Player entities in memory remember whether they were touched since the last save, so a save
// writes only the tables that may have changed. Any read of the value counts as a touch: callers
// change entities in place through it.
#pragma once

#include <utility>

#include "platform/core/Subject.h"

namespace Lark {

class ICacheAccessObservable {
 public:
  virtual ~ICacheAccessObservable() = default;
  virtual bool AccessedAfterSave() const = 0;
  virtual void SetAccessedAfterSave(bool v) = 0;
  virtual void ResetAccess() = 0;
};

template <typename T>
class IEntityModifyObservable {
 public:
  virtual ~IEntityModifyObservable() = default;
};

template <typename T>
class EntityObserver final : public ICacheAccessObservable, public IEntityModifyObservable<T> {
 public:
  EntityObserver() = default;
  explicit EntityObserver(T value) : value_(std::move(value)) {}

  T& Value() {
    accessed_ = true;
    return value_;
  }
  void SetValue(T value) {
    accessed_ = true;
    value_ = std::move(value);
    OnModifyStream.OnNext(value_);
  }
  // For the writer: the value without marking it.
  const T& Peek() const { return value_; }

  bool AccessedAfterSave() const override { return accessed_; }
  void SetAccessedAfterSave(bool v) override { accessed_ = v; }
  void ResetAccess() override { accessed_ = false; }

  plat::Subject<T> OnModifyStream;

 private:
  bool accessed_ = false;
  T value_{};
};

}  // namespace Lark
