// The desktop's network: every request fills after a moment, and the adverts are drawn in the
// window as clearly marked placeholders, above everything the game draws. A banner is a framed
// strip at the bottom, a medium rectangle a card at the top; a full-screen advert is a card
// whose close button appears after a few seconds; a rewarded video counts down, then reports
// the reward and offers to close (closing it sooner forgoes the reward).
//
// Node names, for scripts: "advertBanner", "advertRectangle", "advertInterstitial",
// "advertVideo", the close buttons "advertClose", and "advertCountdown".
#pragma once

#include <memory>

#include "platform/ads/AdBackend.h"
#include "platform/core/Forward.h"

namespace plat::ads {

class PlaceholderBackend final : public Backend {
 public:
  struct Timing {
    double fill_seconds = 0.3;
    double close_after_seconds = 3;
    double video_seconds = 5;
  };
  explicit PlaceholderBackend(Engine& engine) : PlaceholderBackend(engine, Timing{}) {}
  PlaceholderBackend(Engine& engine, Timing timing);
  ~PlaceholderBackend() override;

  Subscription Request(Network network, Format format, const std::string& unit,
                       std::function<void(Result<void>)> answer) override;
  Subscription Present(Network network, Format format, const std::string& unit,
                       Presentation handlers) override;
  std::unique_ptr<BannerPlacement> PlaceBanner(Network network, Format format,
                                               const std::string& unit,
                                               std::function<void()> tapped) override;

 private:
  Engine& engine_;
  Timing timing_;
};

}  // namespace plat::ads
