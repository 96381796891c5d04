// What stands behind the two advertising networks' SDKs: the networks' servers, which fill a
// request or not, and the screen an advert is shown on. The SDK classes (FirstNetwork.h,
// SecondNetwork.h) keep the networks' own shapes and leave these decisions to a backend:
//   PlaceholderBackend  fills everything and draws a placeholder advert in the window;
//   ScriptedBackend     fills, refuses or misbehaves per slot as a test or a file says;
//   NoFillBackend       never fills (no advertising at all).
// A backend answers on a later frame, never inside the call, as a network does.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/core/Subject.h"

namespace plat::ads {

enum class Network { First, Second };
enum class Format { Banner, Rectangle, Interstitial, RewardedVideo };

// "first.banner", "second.video": how files and logs name a slot.
std::string SlotName(Network network, Format format);

// What happens to one advert on screen. Each handler may be missing.
struct Presentation {
  std::function<void()> opened;
  std::function<void()> rewarded;  // videos: watched far enough for the reward
  std::function<void()> closed;
  std::function<void(const std::string&)> failed;  // could not be shown
};

// A banner's place on the screen; destroying it takes the banner away.
class BannerPlacement {
 public:
  virtual ~BannerPlacement() = default;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Whether the network has an advert for this unit. Dropping the subscription withdraws the
  // request: a well-behaved network then stays silent.
  [[nodiscard]] virtual Subscription Request(Network network, Format format,
                                             const std::string& unit,
                                             std::function<void(Result<void>)> answer) = 0;
  // Shows a filled full-screen advert or video; dropping the subscription takes it off the
  // screen.
  [[nodiscard]] virtual Subscription Present(Network network, Format format,
                                             const std::string& unit, Presentation handlers) = 0;
  // `tapped` when the player taps the banner (the network then opens its page).
  virtual std::unique_ptr<BannerPlacement> PlaceBanner(Network network, Format format,
                                                       const std::string& unit,
                                                       std::function<void()> tapped) = 0;
  // The application went to the background (true) or came back.
  virtual void OnApplicationPause(bool) {}
};

// Refuses every request: a build or a run without adverts.
class NoFillBackend final : public Backend {
 public:
  Subscription Request(Network, Format, const std::string&,
                       std::function<void(Result<void>)> answer) override;
  Subscription Present(Network, Format, const std::string&, Presentation handlers) override;
  std::unique_ptr<BannerPlacement> PlaceBanner(Network, Format, const std::string&,
                                               std::function<void()>) override;
};

}  // namespace plat::ads
