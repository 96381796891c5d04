/*
 * Simulates an advert network by answering requests on a timer and drawing the adverts as nodes
 * under their own canvas roots. A full-screen advert is a Showing: Present builds its nodes, a
 * per-frame subscription drives Tick, and the buttons lead to Close. The Subscription returned by
 * Present owns the Showing, so dropping it removes the advert without reporting a close. A banner
 * is simpler: its placement object refers to the root and destroys it when it goes away.
 */
#include "platform/ads/PlaceholderBackend.h"

#include <cmath>

#include "platform/ads/Networks.h"
#include "platform/ads/PlaceholderArt.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"

namespace plat::ads {

namespace {

using ui::Color;
using ui::Node;
using ui::Vec2;

// Above the game's popups (90) and its loading indicator (100), as a network's own view is.
constexpr int kBannerOrder = 500;
// Higher than kBannerOrder, so a full-screen advert also covers a banner that is still showing.
constexpr int kFullScreenOrder = 600;
// A standard banner (320 x 50 points) on the 750-pixel-wide design screen; the game's screens
// keep the bottom strip of this height free for it.
constexpr Vec2 kBannerSize = {640, 100};

const Color kInk = Color::Rgba(40, 44, 60);
const Color kMuted = Color::Rgba(110, 116, 134);
const Color kFrame = Color::Rgba(196, 202, 216);
const Color kPaper = Color::Rgba(252, 252, 255);
const Color kAccent = Color::Rgba(255, 122, 69);
const Color kSky = Color::Rgba(94, 140, 255);
const Color kViolet = Color::Rgba(168, 92, 240);

// The root survives scene changes, so no scene load clears it away. Whoever receives it must
// arrange for DestroyRoot, as PlaceholderBanner and Showing do.
Node& NewRoot(ui::World& world, const std::string& name, int order) {
  Node& root = world.CreateRoot(name);
  root.Add<ui::Canvas>().sort_order = order;
  ui::SceneManager::DontDestroyOnLoad(root);
  return root;
}

// The node may already be gone or queued for destruction, so both are checked before it is
// destroyed. This lets Withdraw run more than once.
void DestroyRoot(const ui::NodeRef& ref) {
  if (Node* n = ref.Get(); n && !n->PendingDestroy()) Node::Destroy(n);
}

// The picture of an advert: a gradient with the advertiser's line on it.
void Picture(Node& parent, Vec2 size, Vec2 position, const std::string& headline, float font) {
  Node& pic = art::Place(parent, "picture", {0.5f, 0}, size, position);
  auto& img = pic.Add<ui::Image>();
  img.pixels = art::Gradient(kSky, kViolet);
  img.raycast_target = false;
  art::Label(pic, "headline", headline, font, Color::Rgba(255, 255, 255));
}

// Lifetime is the contract here: destroying the placement takes the banner off the screen. If the
// node has already gone, SetVisible does nothing and Visible reports false.
class PlaceholderBanner final : public BannerPlacement {
 public:
  explicit PlaceholderBanner(ui::NodeRef root) : root_(std::move(root)) {}
  ~PlaceholderBanner() override { DestroyRoot(root_); }
  void SetVisible(bool v) override {
    if (Node* n = root_.Get()) n->SetActive(v);
  }
  bool Visible() const override {
    Node* n = root_.Get();
    return n && n->ActiveSelf();
  }

 private:
  ui::NodeRef root_;
};

// One full-screen advert or video on screen.
struct Showing : std::enable_shared_from_this<Showing> {
  Presentation handlers;
  bool video = false;
  double close_after = 0, length = 0;
  double elapsed = 0;
  // rewarded limits the reward to one report. done is set on withdrawal and stops Tick, Close and
  // a pending opened report.
  bool rewarded = false, done = false;
  ui::NodeRef root;
  // Plain pointers into the tree under root, so they are valid only while it lives; Tick checks
  // root before using them. Each layout sets only its own: an interstitial has no bar or finished,
  // and a video leaves close null.
  ui::Text* countdown = nullptr;
  ui::Image* bar = nullptr;
  Node* close = nullptr;
  Node* finished = nullptr;
  Subscription frame, opener;

  void Tick(double dt) {
    if (done || !root) return;
    elapsed += dt;
    if (!video) {
      // The countdown rounds up, so with 3 seconds to wait and 0.4 elapsed, 2.6 shows as "3". At
      // zero the text empties and the close button appears; an interstitial does not close by
      // itself.
      const double left = close_after - elapsed;
      if (countdown)
        countdown->text = left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "";
      if (left <= 0 && close && !close->ActiveSelf()) close->SetActive(true);
      return;
    }
    // With a length of 5 and 1.2 elapsed, the text shows 4 seconds and the bar stands at 0.24.
    // Both are capped, since the video stays on screen after its end until somebody closes it.
    const double left = std::max(0.0, length - elapsed);
    if (bar) bar->fill_amount = static_cast<float>(std::min(1.0, elapsed / length));
    if (!rewarded) {
      if (countdown)
        countdown->text =
            "報酬獲得まで あと " + std::to_string(static_cast<int>(std::ceil(left))) + " 秒";
      if (left <= 0) {
        // Set before the handler is called, so later ticks cannot report the reward again. The
        // text and button are updated first too, because the handler may withdraw the advert and
        // destroy those nodes.
        rewarded = true;
        if (countdown) countdown->text = "報酬を獲得しました";
        if (finished) finished->SetActive(true);
        auto h = handlers.rewarded;
        if (h) h();
      }
    }
  }

  // The advert is withdrawn before closed is reported, so the handler finds it marked done and may
  // start another. A second press returns at the check, so closed is reported at most once.
  void Close() {
    if (done) return;
    Withdraw();
    auto h = handlers.closed;
    if (h) h();
  }

  // Ends the advert silently; only Close reports. It usually runs twice, once from Close and again
  // when the caller drops its handle, and the second run finds nothing left to remove.
  void Withdraw() {
    done = true;
    frame.Reset();
    opener.Reset();
    DestroyRoot(root);
  }
};

void BuildInterstitial(Node& root, const std::shared_ptr<Showing>& s) {
  auto& backdrop = root.Add<ui::Image>();
  backdrop.color = Color::Rgba(10, 12, 20, 225);
  Node& card = art::Place(root, "card", {0.5f, 0.5f}, {640, 940});
  Node& inner = art::Card(card, kFrame, kPaper, 28);
  art::AdTag(inner, {0, 0}, {24, 24});
  Node& sponsor = art::Place(inner, "sponsor", {1, 0}, {400, 34}, {-24, 24});
  art::Label(sponsor, "label", "Lark 広告パートナー", 22, kMuted, ui::TextAlign::MiddleRight);
  Picture(inner, {584, 440}, {0, 82}, "広告サンプル", 52);
  Node& body = art::Place(inner, "body", {0.5f, 0}, {584, 190}, {0, 542});
  art::Label(body, "title", "おすすめのアプリ", 36, kInk, ui::TextAlign::UpperCenter);
  art::Label(body, "text", "\n\nここに全画面広告が表示されます\nテスト用の広告表示です", 24, kMuted,
             ui::TextAlign::UpperCenter);
  std::weak_ptr<Showing> weak = s;
  art::RoundButton(inner, "advertMore", "詳しく見る", {0.5f, 1}, {360, 84}, {0, -44}, kAccent,
                   [] { log::Info("adverts: the placeholder advert has no page to open"); });
  Node& corner = art::Place(card, "corner", {1, 0}, {72, 72}, {18, -18});
  Node& timer = art::Place(corner, "advertCountdown", {0.5f, 0.5f}, {64, 64});
  art::Panel(timer, Color::Rgba(60, 64, 80, 220), 32).raycast_target = false;
  s->countdown = &art::Label(timer, "label", "", 30, Color::Rgba(255, 255, 255));
  // Same centre and size as the countdown disc, so the button takes its place once Tick activates
  // it. The listener holds the Showing weakly and does nothing if it has already gone.
  auto& close = art::RoundButton(corner, "advertClose", "×", {0.5f, 0.5f}, {64, 64}, {},
                                 Color::Rgba(60, 64, 80), [weak] {
                                   if (auto sh = weak.lock()) sh->Close();
                                 });
  s->close = &close.GetNode();
  s->close->SetActive(false);
}

void BuildVideo(Node& root, const std::shared_ptr<Showing>& s) {
  auto& backdrop = root.Add<ui::Image>();
  backdrop.color = Color::Rgba(0, 0, 0, 255);
  art::AdTag(root, {0, 0}, {28, 40});
  Node& screen = art::Place(root, "screen", {0.5f, 0.5f}, {750, 422}, {0, -120});
  auto& img = screen.Add<ui::Image>();
  img.pixels = art::Gradient(Color::Rgba(255, 150, 90), Color::Rgba(220, 60, 140));
  img.raycast_target = false;
  art::Label(screen, "headline", "動画広告", 64, Color::Rgba(255, 255, 255));
  art::Label(screen, "caption", "\n\n\nサンプル映像", 26, Color::Rgba(255, 240, 240));
  // The picture is 422 high and centred 120 above the middle, so it ends 91 below it. The 10-high
  // track centred at 96 starts exactly there.
  Node& track = art::Place(root, "progress", {0.5f, 0.5f}, {750, 10}, {0, 96});
  track.Add<ui::Image>().color = Color::Rgba(70, 70, 80);
  Node& fill = art::Fill(track, "fill");
  auto& bar = fill.Add<ui::Image>();
  bar.color = kAccent;
  bar.fill = ui::Image::Fill::Horizontal;
  bar.fill_amount = 0;
  bar.raycast_target = false;
  s->bar = &bar;
  Node& count = art::Place(root, "advertCountdown", {0.5f, 0.5f}, {700, 60}, {0, 160});
  s->countdown = &art::Label(count, "label", "", 30, Color::Rgba(255, 255, 255));
  std::weak_ptr<Showing> weak = s;
  // Both video buttons share this one path, and neither decides about the reward. Pressed at 2 of
  // 5 seconds, it reports closed alone; after the end, Tick has already reported the reward.
  auto close = [weak] {
    if (auto sh = weak.lock()) sh->Close();
  };
  art::RoundButton(root, "advertSkip", "×", {1, 0}, {72, 72}, {-28, 40}, Color::Rgba(70, 70, 80),
                   close);
  auto& done = art::RoundButton(root, "advertClose", "閉じる", {0.5f, 0.5f}, {320, 92}, {0, 270},
                                kAccent, close);
  s->finished = &done.GetNode();
  // Hidden until Tick grants the reward. The skip button, by contrast, is available from the
  // start.
  s->finished->SetActive(false);
}

}  // namespace

PlaceholderBackend::PlaceholderBackend(Engine& engine, Timing timing)
    : engine_(engine), timing_(timing) {}

PlaceholderBackend::~PlaceholderBackend() = default;

Subscription PlaceholderBackend::Request(Network, Format, const std::string&,
                                         std::function<void(Result<void>)> answer) {
  return AfterSeconds(timing_.fill_seconds, [answer] {
    if (answer) answer(Result<void>());
  });
}

Subscription PlaceholderBackend::Present(Network network, Format format, const std::string&,
                                         Presentation handlers) {
  auto* world = ui::World::Of(&engine_);
  // Without a world there is nowhere to draw. The failure is still reported a frame later, so the
  // caller has its handle first, as on the normal path.
  if (!world) {
    return AfterFrames(1, [handlers] {
      if (handlers.failed) handlers.failed("no screen to show it on");
    });
  }
  auto s = std::make_shared<Showing>();
  s->handlers = std::move(handlers);
  s->video = format == Format::RewardedVideo;
  s->close_after = timing_.close_after_seconds;
  // The lower bound keeps Tick from dividing by zero when a video length of 0 is configured.
  s->length = std::max(timing_.video_seconds, 0.1);
  Node& root = NewRoot(*world, s->video ? "advertVideo" : "advertInterstitial", kFullScreenOrder);
  s->root = root.Ref();
  if (s->video)
    BuildVideo(root, s);
  else
    BuildInterstitial(root, s);
  log::Info("adverts: showing a placeholder " + SlotName(network, format));
  // The callbacks below are stored inside the Showing itself, so a strong pointer in them would
  // form a cycle and keep it alive after the handle is dropped.
  std::weak_ptr<Showing> weak = s;
  // opened waits a frame so that it arrives after Present has returned. The done check covers an
  // advert closed in the meantime.
  s->opener = AfterFrames(1, [weak] {
    auto sh = weak.lock();
    if (!sh || sh->done) return;
    auto h = sh->handlers.opened;
    if (h) h();
  });
  Engine* e = &engine_;
  s->frame = engine_.OnPhase(Phase::Update, [weak, e] {
    if (auto sh = weak.lock()) sh->Tick(e->UnscaledDeltaTime());
  });
  // Fills in the countdown before the first frame is drawn, "3" for an interstitial with default
  // timing. With a wait of 0 it also shows the close button at once.
  s->Tick(0);
  // The buttons hold the advert only weakly; the handle is what keeps it on screen.
  return Subscription([s] { s->Withdraw(); });
}

std::unique_ptr<BannerPlacement> PlaceholderBackend::PlaceBanner(Network, Format format,
                                                                 const std::string&,
                                                                 std::function<void()> tapped) {
  auto* world = ui::World::Of(&engine_);
  if (!world) return nullptr;
  const bool rect = format == Format::Rectangle;
  Node& root = NewRoot(*world, rect ? "advertRectangle" : "advertBanner", kBannerOrder);
  // Only the banner takes the pointer, not the whole screen.
  Node& strip = rect ? art::Place(root, "card", {0.5f, 0}, {600, 500}, {0, 140})
                     : art::Place(root, "strip", {0.5f, 1}, {kBannerSize.x, kBannerSize.y});
  auto& button = strip.Add<ui::Button>();
  button.look = ui::Button::Look::Off;
  button.on_click.AddListener([tapped] {
    if (tapped) tapped();
  });
  Node& inner = art::Card(strip, kFrame, kPaper, rect ? 24 : 14);
  if (rect) {
    art::AdTag(inner, {0, 0}, {18, 18});
    Picture(inner, {560, 300}, {0, 66}, "広告サンプル", 44);
    // The card's inside is 492 high, so this block spans 368 to 478, just below the picture that
    // ends at 366. Changing either height means moving the other.
    Node& body = art::Place(inner, "body", {0.5f, 1}, {560, 110}, {0, -14});
    art::Label(body, "title", "おすすめのアプリ", 30, kInk, ui::TextAlign::UpperCenter);
    art::Label(body, "text", "\n\nここに広告が表示されます", 22, kMuted,
               ui::TextAlign::UpperCenter);
  } else {
    Node& icon = art::Place(inner, "icon", {0, 0.5f}, {72, 72}, {12, 0});
    art::Panel(icon, kAccent, 16).raycast_target = false;
    art::Label(icon, "label", "AD", 28, Color::Rgba(255, 255, 255));
    // The icon ends at 84 and the text runs from 98 to 538. The inside is 632 wide, so the tag, 72
    // wide and 10 from the right, begins at 550 and stays clear of the text.
    Node& text = art::Place(inner, "text", {0, 0.5f}, {440, 84}, {98, 0});
    art::Label(art::Place(text, "titleRow", {0, 0}, {440, 44}), "title", "Lark 広告枠", 28, kInk,
               ui::TextAlign::MiddleLeft);
    art::Label(art::Place(text, "lineRow", {0, 1}, {440, 34}), "line",
               "ここにバナー広告が表示されます", 20, kMuted, ui::TextAlign::MiddleLeft);
    art::AdTag(inner, {1, 0}, {-10, 10});
  }
  // A new banner starts hidden; the caller must call SetVisible(true) on the placement to show it.
  root.SetActive(false);
  return std::make_unique<PlaceholderBanner>(root.Ref());
}

}  // namespace plat::ads
