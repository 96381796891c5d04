// A list of listeners invoked in the order they were added, like a button's click event.
#pragma once

#include <functional>
#include <vector>

namespace plat::ui {

template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) {
    auto copy = listeners_;  // listeners may replace the list while running
    for (auto& l : copy) {
      if (l) l(args...);
    }
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace plat::ui
