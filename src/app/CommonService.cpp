/*
 * Decides when the home screen may ask for a review or introduce another application. A yes also
 * updates the cached player row, so each Should call is a decision to show, not a plain query.
 */
#include "app/CommonService.h"

#include "common/KTUtil.h"

#include <cmath>

#include "data/KTDataManager.h"

namespace Lark {

int CommonService::IntParam(std::string_view key) const {
  // A missing source or key reads as 0, which switches reviews off in CanReview but means no
  // waiting time for the intervals.
  float v = param_ ? param_(key, 0) : 0;
  return KTUtil::TruncToInt(v);
}

bool CommonService::CanReview() const {
  return IntParam("can_review_Android") > 0 && KD::M().PlayerEntity.Value().CanReview;
}

bool CommonService::ShouldShowReview() {
  if (!CanReview()) return false;
  auto& p = KD::M().PlayerEntity.Value();
  int64_t now = now_();
  // With a last appeal at 1000 and an interval of 500, a call at 1499 is refused and one at 1500
  // passes. A stored time of 0 skips the wait.
  if (p.LastReviewAppealedAt > 0 && now < p.LastReviewAppealedAt + IntParam("interval_of_review")) {
    return false;
  }
  // The first review and later ones have separate scene thresholds; reaching the threshold exactly
  // is enough. Either way CanReview is cleared, so the next call returns false until something
  // sets it again.
  if (p.CanShowFirstReview) {
    if (p.SceneCountForReview < IntParam("scene_count_for_review")) return false;
    p.CanReview = false;
    p.CanShowFirstReview = false;
  } else {
    if (IntParam("scene_count_for_update_review") > p.SceneCountForReview) return false;
    p.CanReview = false;
  }
  p.LastReviewAppealedAt = now;
  return true;
}

bool CommonService::ShouldShowIntroduceApp() {
  auto& p = KD::M().PlayerEntity.Value();
  int64_t now = now_();
  if (now < p.LastIntroduceAppAt + IntParam("introduce_other_app_interval")) return false;
  // Stamped on a yes alone, so refused calls do not push the next introduction back.
  p.LastIntroduceAppAt = now;
  return true;
}

}  // namespace Lark
