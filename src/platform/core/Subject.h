// A stream of values to many subscribers. A subscription is a handle: dropping it unsubscribes,
// and subscribers may come and go while a value is being delivered.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plat {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> unsubscribe) : unsub_(std::move(unsubscribe)) {}
  Subscription(Subscription&& o) noexcept : unsub_(std::move(o.unsub_)) { o.unsub_ = nullptr; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      unsub_ = std::move(o.unsub_);
      o.unsub_ = nullptr;
    }
    return *this;
  }
  ~Subscription() { Reset(); }
  void Reset() {
    if (unsub_) std::exchange(unsub_, nullptr)();
  }

 private:
  std::function<void()> unsub_;
};

template <typename T>
class Subject {
 public:
  using Handler = std::function<void(const T&)>;

  Subject() : slots_(std::make_shared<Slots>()) {}

  [[nodiscard]] Subscription Subscribe(Handler h) {
    uint64_t id = slots_->next++;
    slots_->items.push_back({id, std::make_shared<Handler>(std::move(h))});
    std::weak_ptr<Slots> weak = slots_;
    return Subscription([weak, id] {
      if (auto s = weak.lock()) {
        std::erase_if(s->items, [id](const auto& it) { return it.id == id; });
      }
    });
  }

  void OnNext(const T& value) {
    auto snapshot = slots_->items;  // subscribers may change during delivery
    for (auto& it : snapshot) {
      bool still = std::any_of(slots_->items.begin(), slots_->items.end(),
                               [&](const auto& x) { return x.id == it.id; });
      if (still && *it.fn) (*it.fn)(value);
    }
  }

  size_t SubscriberCount() const { return slots_->items.size(); }

 private:
  struct Item {
    uint64_t id;
    std::shared_ptr<Handler> fn;
  };
  struct Slots {
    std::vector<Item> items;
    uint64_t next = 1;
  };
  std::shared_ptr<Slots> slots_;
};

// A Subject with no value, for plain events.
struct Unit {};

}  // namespace plat
