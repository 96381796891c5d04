// What the game rules need from the game manager and the clock: tuning parameters, the game's
// time in seconds and analytics events. The game manager fills it when it creates the services
// (KM.I's GetParam and SendEvent, KTTimeUtil::GetNow); tests fill it with their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Lark {

struct GameContext {
  using ParamFn = std::function<float(std::string_view key, float default_value)>;
  using NowFn = std::function<int64_t()>;
  using EventFn = std::function<void(const std::string& event, const std::string& key,
                                     const std::string& value)>;

  ParamFn param;
  NowFn now;
  EventFn send_event;

  float Param(std::string_view key, float default_value) const;
  // The parameter truncated to an integer; a number beyond int's range saturates, NaN is the
  // default.
  int IntParam(std::string_view key, int default_value) const;
  int64_t Now() const { return now ? now() : 0; }
  void SendEvent(const std::string& event, const std::string& key, const std::string& value) const {
    if (send_event) send_event(event, key, value);
  }
};

}  // namespace Lark
