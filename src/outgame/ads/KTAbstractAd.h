// One advert slot of one network, as the advertising service drives it: a unit ID, the
// callbacks of the request in flight, and whether an advert is loaded (IsValid) and on screen
// (IsShow). Every load or show request replaces the callbacks, so one request per slot is in
// flight. Disposing a slot detaches it from its network for good, also from the networks that
// deliver events through shared objects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/GameContext.h"
#include "platform/core/Subject.h"

namespace plat::ads {
class Networks;
}

namespace Lark {

class KTAbstractAd {
 public:
  using Callback = std::function<void()>;
  virtual ~KTAbstractAd() = default;
  KTAbstractAd(const KTAbstractAd&) = delete;
  KTAbstractAd& operator=(const KTAbstractAd&) = delete;

  std::string AdUnitId;
  Callback OnLoaded;
  Callback OnFailedToLoad;
  Callback WillShow;
  Callback OnVideoAdSucceeded;
  Callback OnVideoAdClosed;
  Callback OnFailed;
  Callback OnClosed;
  bool IsValid = false;
  bool IsShow = false;

  virtual bool Show() = 0;
  virtual void Hide() {}
  virtual void DisposeAd() = 0;
  virtual void OnAppPause(bool /*pauseStatus*/) {}
  // The slot's switch in the parameter table is 1.
  virtual bool IsMasterEnabled() const;
  virtual void LoadAd(const std::string& adUnitId) = 0;

  // "[FirstBannerAd][unit] ".
  std::string LogTag() const;
  virtual const char* ClassName() const = 0;
  // The parameter that switches the slot on, and the sdk_ids keyword of its unit.
  virtual const char* MasterSwitchKey() const = 0;
  virtual const char* UnitIdKey() const = 0;

 protected:
  explicit KTAbstractAd(GameContext context) : context_(std::move(context)) {}
  // Calls a callback as an SDK event does: on a copy, since it may replace itself.
  static void Raise(const Callback& cb);
  // The networks of this engine, or null (with a warning) when the build has none.
  plat::ads::Networks* Sdk() const;
  void Warn(const std::string& what) const;

  GameContext context_;
  // The SDK event handlers; dropped by DisposeAd.
  std::vector<plat::Subscription> handlers_;
};

}  // namespace Lark
