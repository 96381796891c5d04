/*
 * Filters the banner rows through KTUtil::IsUnlock at the injected clock's time, or at time 0 when
 * no clock was given.
 */
#include "outgame/info/EventBannerService.h"

#include "common/KTUtil.h"
#include "data/KTDataManager.h"

namespace Lark {

std::vector<EventBannerEntity> EventBannerService::GetCurrentEventBannerList() const {
  const int64_t now = now_ ? now_() : 0;
  std::vector<EventBannerEntity> out;
  for (const auto& b : KD::M().EventBannerList) {
    if (KTUtil::IsUnlock(b, now)) out.push_back(b);
  }
  return out;
}

}  // namespace Lark
