// The review prompt and the introduction of other applications on the home screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Lark {

class CommonService {
 public:
  // The game manager's parameters and the game clock, given by whoever creates the service.
  using ParamFn = std::function<float(std::string_view key, float default_value)>;
  using NowFn = std::function<int64_t()>;
  CommonService(ParamFn param, NowFn now) : param_(std::move(param)), now_(std::move(now)) {}

  bool CanReview() const;
  // Changes the cached player row; the caller's next save writes it.
  bool ShouldShowReview();
  bool ShouldShowIntroduceApp();

 private:
  int IntParam(std::string_view key) const;

  ParamFn param_;
  NowFn now_;
};

}  // namespace Lark
