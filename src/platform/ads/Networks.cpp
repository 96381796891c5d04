/*
 * Ties a chosen backend to the state of both advert networks and gives backends the small helpers
 * they share. BackendFor turns a mode string into a backend, InstallInto hands it to the engine
 * inside a Networks, and Current finds it again. The frame and second helpers wrap a Timer in a
 * Subscription, so whoever holds the handle decides whether the callback still runs.
 */
#include "platform/ads/Networks.h"

#include "platform/ads/FirstNetwork.h"
#include "platform/ads/PlaceholderBackend.h"
#include "platform/ads/ScriptedBackend.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Timer.h"

namespace plat::ads {

// These strings are also the slot words of advert scripts and the keys of ScriptedBackend's
// outcomes, so changing one breaks existing scripts. First with RewardedVideo gives "first.video".
std::string SlotName(Network network, Format format) {
  std::string s = network == Network::First ? "first." : "second.";
  switch (format) {
    case Format::Banner:
      return s + "banner";
    case Format::Rectangle:
      return s + "rectangle";
    case Format::Interstitial:
      return s + "interstitial";
    case Format::RewardedVideo:
      return s + "video";
  }
  return s + "?";
}

// A null backend becomes a NoFillBackend, so GetBackend has an object to dereference. backend_ is
// declared first and therefore outlives the two objects built from *this.
Networks::Networks(std::unique_ptr<Backend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NoFillBackend>()),
      first_video_(std::make_unique<RewardedVideoAd>(*this)),
      second_(std::make_unique<Mediation>(*this)) {}

Networks::~Networks() = default;

Networks* Networks::Current() {
  Engine* e = Engine::Current();
  return e ? e->Get<Networks>() : nullptr;
}

Networks& Networks::InstallInto(Engine& engine, std::unique_ptr<Backend> backend) {
  return engine.Install(std::make_unique<Networks>(std::move(backend)));
}

Result<std::unique_ptr<Backend>> BackendFor(Engine& engine, const std::string& mode) {
  if (mode.empty() || mode == "placeholder")
    return std::unique_ptr<Backend>(std::make_unique<PlaceholderBackend>(engine));
  if (mode == "none") return std::unique_ptr<Backend>(std::make_unique<NoFillBackend>());
  auto scripted = ScriptedBackend::FromFile(mode);
  if (!scripted) return Fail(scripted.error());
  return std::unique_ptr<Backend>(std::move(*scripted));
}

namespace {
Subscription Hold(Timer t) {
  auto timer = std::make_shared<Timer>(std::move(t));
  return Subscription([timer] { timer->Cancel(); });
}
}  // namespace

Subscription AfterFrames(int frames, std::function<void()> fn) {
  return Hold(Timer::AfterFrames(frames, std::move(fn)));
}

Subscription AfterSeconds(double seconds, std::function<void()> fn) {
  return Hold(Timer::SingleShot(seconds, std::move(fn), TimeKind::Unscaled));
}

// NoFillBackend ------------------------------------------------------------------------------

Subscription NoFillBackend::Request(Network, Format, const std::string&,
                                    std::function<void(Result<void>)> answer) {
  // Answering a frame later lets the caller store the returned handle before its callback runs.
  return AfterFrames(1, [answer] {
    if (answer) answer(Fail("no fill"));
  });
}

Subscription NoFillBackend::Present(Network, Format, const std::string&, Presentation handlers) {
  return AfterFrames(1, [handlers] {
    if (handlers.failed) handlers.failed("nothing to show");
  });
}

std::unique_ptr<BannerPlacement> NoFillBackend::PlaceBanner(Network, Format, const std::string&,
                                                            std::function<void()>) {
  return nullptr;
}

}  // namespace plat::ads
