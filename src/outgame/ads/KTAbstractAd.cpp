/*
 * Shared helpers of the advert slots: the parameter switch, log lines tagged with class and unit,
 * callback calls and access to the networks.
 */
#include "outgame/ads/KTAbstractAd.h"

#include "platform/ads/Networks.h"
#include "platform/core/Log.h"

namespace Lark {

bool KTAbstractAd::IsMasterEnabled() const {
  // The default of 0 keeps a slot without a parameter switched off.
  return context_.IntParam(MasterSwitchKey(), 0) == 1;
}

std::string KTAbstractAd::LogTag() const {
  return std::string("[") + ClassName() + "][" + AdUnitId + "] ";
}

void KTAbstractAd::Raise(const Callback& cb) {
  Callback copy = cb;
  if (copy) copy();
}

plat::ads::Networks* KTAbstractAd::Sdk() const {
  auto* n = plat::ads::Networks::Current();
  if (!n) Warn("no advertising network in this build");
  return n;
}

void KTAbstractAd::Warn(const std::string& what) const {
  plat::log::Warn(LogTag() + what);
}

}  // namespace Lark
