// A network that does what it is told, per slot ("first.video", "second.interstitial"...):
//   fill          loads; shows, rewards a video, closes (each on its own frame)
//   no-fill       every load fails
//   fail-on-show  loads; every show fails
//   close-early   loads; a video closes before its reward
//   twice         as fill, but every answer comes twice
//   late          as fill, but it goes on answering after the request or advert was withdrawn
// Slots not named fill. Tests set outcomes directly; `lark --ads FILE` reads them from a file of
// "SLOT OUTCOME" lines ("#" starts a comment).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdBackend.h"

namespace plat::ads {

enum class Outcome { Fill, NoFill, FailOnShow, CloseEarly, Twice, Late };

class ScriptedBackend final : public Backend {
 public:
  ScriptedBackend();
  ~ScriptedBackend() override;

  static Result<std::unique_ptr<ScriptedBackend>> FromFile(const std::string& path);
  static Result<Outcome> ParseOutcome(const std::string& word);

  void Set(Network network, Format format, Outcome outcome);
  Outcome Get(Network network, Format format) const;

  Subscription Request(Network network, Format format, const std::string& unit,
                       std::function<void(Result<void>)> answer) override;
  Subscription Present(Network network, Format format, const std::string& unit,
                       Presentation handlers) override;
  std::unique_ptr<BannerPlacement> PlaceBanner(Network network, Format format,
                                               const std::string& unit,
                                               std::function<void()> tapped) override;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }

  // What was asked, for tests: "first.video load unit", "second.video show key".
  std::vector<std::string> calls;
  std::vector<bool> pauses;
  // Banners on screen now, by slot.
  int VisibleBanners(Network network, Format format) const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::map<std::string, Outcome> outcomes_;
};

}  // namespace plat::ads
