// The advertising SDKs of one engine: the backend behind them, the first network's shared
// rewarded-video object and the second network's process-wide state. Installed into the engine
// by the front end (lark --ads MODE); the game finds it with Current(), and without one it has
// no adverts.
#pragma once

#include <memory>

#include "platform/ads/AdBackend.h"
#include "platform/core/Forward.h"

namespace plat::ads {

class RewardedVideoAd;
class Mediation;

class Networks {
 public:
  explicit Networks(std::unique_ptr<Backend> backend);
  ~Networks();
  Networks(const Networks&) = delete;
  Networks& operator=(const Networks&) = delete;

  static Networks* Current();
  static Networks& InstallInto(Engine& engine, std::unique_ptr<Backend> backend);

  Backend& GetBackend() { return *backend_; }
  // The first network delivers every rewarded video through this one object.
  RewardedVideoAd& FirstVideo() { return *first_video_; }
  // The second network is one process-wide SDK.
  Mediation& Second() { return *second_; }

 private:
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<RewardedVideoAd> first_video_;
  std::unique_ptr<Mediation> second_;
};

// The network behind `lark --ads MODE`: "placeholder" (drawn adverts that always fill), "none"
// (nothing fills) or the path of a scripted file (ScriptedBackend.h); a file that cannot be read
// or parsed is an error, not a silent "none".
Result<std::unique_ptr<Backend>> BackendFor(Engine& engine, const std::string& mode);

// Runs `fn` on a later frame (unscaled: adverts keep their own time); dropping the
// subscription cancels it.
Subscription AfterFrames(int frames, std::function<void()> fn);
Subscription AfterSeconds(double seconds, std::function<void()> fn);

}  // namespace plat::ads
