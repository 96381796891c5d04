/*
 * Plays a fixed outcome for each advert slot, so that callers can be exercised without a real
 * network. Outcomes come from Set or a script file; Request and Present look them up, log the call
 * and turn them into steps that Schedule spreads over the coming frames. Late outcomes differ only
 * in who owns the timers: the backend keeps them instead of the caller's handle. Banners ignore
 * outcomes and are merely tracked, so that the visible ones can be counted.
 */
#include "platform/ads/ScriptedBackend.h"

#include <fstream>
#include <sstream>

#include "platform/core/Timer.h"

namespace plat::ads {

namespace {

struct Named {
  const char* word;
  Outcome outcome;
};
// ParseOutcome's error message spells out these words by hand, so a new entry has to be added
// there as well.
constexpr Named kOutcomes[] = {
    {"fill", Outcome::Fill},
    {"no-fill", Outcome::NoFill},
    {"fail-on-show", Outcome::FailOnShow},
    {"close-early", Outcome::CloseEarly},
    {"twice", Outcome::Twice},
    {"late", Outcome::Late},
};

// The slots a script file may name. The second network has no banner or rectangle here, so
// "second.banner" in a file is an error, although Set would accept that pair.
const std::vector<std::pair<Network, Format>>& AllSlots() {
  static const std::vector<std::pair<Network, Format>> slots = {
      {Network::First, Format::Banner},        {Network::First, Format::Rectangle},
      {Network::First, Format::Interstitial},  {Network::First, Format::RewardedVideo},
      {Network::Second, Format::Interstitial}, {Network::Second, Format::RewardedVideo},
  };
  return slots;
}

// Owned by the placement and watched weakly by the backend, so a banner stops counting as soon as
// its placement is destroyed.
struct BannerState {
  std::string slot;
  bool visible = false;
};

class ScriptedPlacement final : public BannerPlacement {
 public:
  explicit ScriptedPlacement(std::shared_ptr<BannerState> s) : s_(std::move(s)) {}
  void SetVisible(bool v) override { s_->visible = v; }
  bool Visible() const override { return s_->visible; }

 private:
  std::shared_ptr<BannerState> s_;
};

}  // namespace

struct ScriptedBackend::Shared {
  // Timers of a network that does not stop when told.
  std::vector<Timer> stray;
  std::vector<std::weak_ptr<BannerState>> banners;
};

ScriptedBackend::ScriptedBackend() : shared_(std::make_shared<Shared>()) {}
ScriptedBackend::~ScriptedBackend() = default;

Result<Outcome> ScriptedBackend::ParseOutcome(const std::string& word) {
  for (const auto& n : kOutcomes) {
    if (word == n.word) return n.outcome;
  }
  return Fail("unknown outcome '" + word +
              "' (fill, no-fill, fail-on-show, close-early, twice or late)");
}

// Stops at the first bad line and returns an error starting with path and line number, such as
// "ads.txt:3: ", so no half-read script is used. If a slot appears twice, the later line wins.
Result<std::unique_ptr<ScriptedBackend>> ScriptedBackend::FromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Fail("cannot read the advert script " + path);
  auto backend = std::make_unique<ScriptedBackend>();
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The comment is cut off before splitting, so a line holding only a comment has no words and
    // is skipped like a blank one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string slot, outcome, extra;
    if (!(words >> slot)) continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    // Exactly two words are required: the attempt to read a third must fail, or the line is
    // rejected.
    if (!(words >> outcome) || (words >> extra))
      return Fail(where + "expected a slot and an outcome, e.g. \"first.video no-fill\"");
    auto o = ParseOutcome(outcome);
    if (!o) return Fail(where + o.error());
    bool known = false;
    for (const auto& [network, format] : AllSlots()) {
      if (SlotName(network, format) != slot) continue;
      backend->Set(network, format, *o);
      known = true;
    }
    if (!known) {
      std::string names;
      for (const auto& [network, format] : AllSlots())
        names += (names.empty() ? "" : ", ") + SlotName(network, format);
      return Fail(where + "unknown slot '" + slot + "' (" + names + ")");
    }
  }
  return backend;
}

void ScriptedBackend::Set(Network network, Format format, Outcome outcome) {
  outcomes_[SlotName(network, format)] = outcome;
}

Outcome ScriptedBackend::Get(Network network, Format format) const {
  auto it = outcomes_.find(SlotName(network, format));
  // A slot that was never set behaves as Fill, so an empty script gives a network that always
  // loads and shows.
  return it == outcomes_.end() ? Outcome::Fill : it->second;
}

namespace {

// Runs the steps on the following frames, one a frame. Returned as the caller's handle unless
// the network is one that ignores withdrawals.
Subscription Schedule(std::vector<std::function<void()>> steps, bool stray,
                      std::vector<Timer>& stray_timers) {
  auto timers = std::make_shared<std::vector<Timer>>();
  // Counting starts at 1, so nothing runs inside the call itself; three steps run on the first,
  // second and third frames from now.
  int frame = 1;
  for (auto& step : steps) timers->push_back(Timer::AfterFrames(frame++, std::move(step)));
  // The timers move to the backend and the caller gets an empty handle, so dropping it cancels
  // nothing and the answers still arrive.
  if (stray) {
    for (auto& t : *timers) stray_timers.push_back(std::move(t));
    return Subscription();
  }
  // Clearing the list drops the timers still waiting, so the remaining steps do not run. The
  // closure shares ownership of the list, which keeps the timers alive until then.
  return Subscription([timers] { timers->clear(); });
}

}  // namespace

Subscription ScriptedBackend::Request(Network network, Format format, const std::string& unit,
                                      std::function<void(Result<void>)> answer) {
  const Outcome o = Get(network, format);
  calls.push_back(SlotName(network, format) + " load " + unit);
  std::vector<std::function<void()>> steps;
  if (o == Outcome::NoFill) {
    steps.push_back([answer] { answer(Fail("no fill")); });
  } else {
    // Every outcome except NoFill loads, including FailOnShow, whose failure comes only in
    // Present. Twice answers two times within the same step, not on separate frames.
    steps.push_back([answer, o] {
      answer(Result<void>());
      if (o == Outcome::Twice) answer(Result<void>());
    });
  }
  return Schedule(std::move(steps), o == Outcome::Late, shared_->stray);
}

Subscription ScriptedBackend::Present(Network network, Format format, const std::string& unit,
                                      Presentation h) {
  const Outcome o = Get(network, format);
  calls.push_back(SlotName(network, format) + " show " + unit);
  const int times = o == Outcome::Twice ? 2 : 1;
  // Wraps a handler so that it is called once, or twice in a row for Twice, and skipped if empty.
  // The handler is copied because the step runs after Present has returned.
  auto raise = [times](const std::function<void()>& fn) {
    return [fn, times] {
      for (int i = 0; i < times; ++i) {
        if (fn) fn();
      }
    };
  };
  std::vector<std::function<void()>> steps;
  if (o == Outcome::FailOnShow) {
    steps.push_back([h] {
      if (h.failed) h.failed("the network failed to show it");
    });
  } else {
    steps.push_back(raise(h.opened));
    // A filled video reports opened, rewarded and closed on frames 1, 2 and 3. An interstitial, or
    // a video that closes early, has no reward step and closes on frame 2.
    if (format == Format::RewardedVideo && o != Outcome::CloseEarly)
      steps.push_back(raise(h.rewarded));
    steps.push_back(raise(h.closed));
  }
  return Schedule(std::move(steps), o == Outcome::Late, shared_->stray);
}

std::unique_ptr<BannerPlacement> ScriptedBackend::PlaceBanner(Network network, Format format,
                                                              const std::string&,
                                                              std::function<void()>) {
  auto state = std::make_shared<BannerState>();
  state->slot = SlotName(network, format);
  // Entries of destroyed placements are purged here, so the list does not keep growing as banners
  // are replaced.
  std::erase_if(shared_->banners, [](const auto& w) { return w.expired(); });
  shared_->banners.push_back(state);
  return std::make_unique<ScriptedPlacement>(state);
}

// Returns a count, not a yes or no, so a caller that leaves an old banner visible beside its
// replacement shows up as 2.
int ScriptedBackend::VisibleBanners(Network network, Format format) const {
  const std::string slot = SlotName(network, format);
  int n = 0;
  for (const auto& w : shared_->banners) {
    if (auto p = w.lock(); p && p->slot == slot && p->visible) ++n;
  }
  return n;
}

}  // namespace plat::ads
