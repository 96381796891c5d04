// Which event banners the home screen rotates now: the master rows open at this time and for
// this application version, in table order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/MasterEntities.h"

namespace Lark {

class EventBannerService {
 public:
  using NowFn = std::function<int64_t()>;
  explicit EventBannerService(NowFn now) : now_(std::move(now)) {}

  std::vector<EventBannerEntity> GetCurrentEventBannerList() const;

 private:
  NowFn now_;
};

}  // namespace Lark
