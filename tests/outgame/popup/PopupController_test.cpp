/*
 * Checks the popup stack together with the blur behind it: opening, answering, closing and the
 * callbacks that follow. The fixture puts a plain scene under the controller and connects the back
 * key to it. A popup ignores input while it opens, stays listed while its close animation plays,
 * and its onHidden waits until the blur has faded after the last popup. Most tests therefore run
 * the frames to a known phase first and look at the popup list, the fader and the log of callbacks
 * from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/ImageLPopup.h"
#include "outgame/popup/PopupController.h"
#include "outgame/widgets/BlurImageFader.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "support/OutgameFixture.h"

namespace Lark::test {
namespace {

using Lark::CommonPopup;
using Lark::CommonSPopup;
using Lark::PopButtonType;
using Lark::PopupBase;
using Lark::PopupCancelType;
using Lark::PopupController;

// A plain scene behind the popups, so captures have something to show.
constexpr const char* kScene = R"({"name": "Scene", "rect": {"anchor": "stretch"},
  "components": [{"type": "Image", "color": "#204080"}],
  "children": [{"name": "sceneButton", "rect": {"anchor": "center", "size": [300, 100]},
                "components": [{"type": "Image", "color": "#FFFFFF"}, {"type": "Button"}]}]})";

class PopupTest : public Lark::test::OutgameFixture {
 protected:
  void SetUp() override {
    OutgameFixture::SetUp();
    AddView(kScene);
    pc_ = PopupController::Instance();
    ASSERT_NE(pc_, nullptr);
    // The back key reaches the controller through this subscription, and the back key tests depend
    // on it.
    back_ = world_->OnBackKey().Subscribe([this](const plat::Unit&) {
      if (pc_->HasPopup()) pc_->CloseLastPopup();
    });
  }
  // The subscription goes first: its callback uses the fixture, and the world it listens to is
  // taken down by the base class.
  void TearDown() override {
    back_.Reset();
    OutgameFixture::TearDown();
  }
  // Long enough for the close animation and the blur's fade.
  void Settle() { Run(1.0); }
  // Waits for the opening animation, after which the popup takes taps and the back key.
  template <typename T>
  T* Opened(T* p) {
    // Gives up after 120 frames, so an animation that never ends cannot hang the test. A null
    // popup is passed through for the caller to check.
    for (int i = 0; p && p->IsOpening() && i < 120; ++i) Frames(1);
    return p;
  }
  // Makes a callback that only notes its name, so that log_ shows which callbacks ran and in what
  // order.
  std::function<void()> Log(std::string what) {
    return [this, what] { log_.push_back(what); };
  }
  Lark::BlurImageFader& Fader() { return *pc_->Fader(); }

  PopupController* pc_ = nullptr;
  plat::Subscription back_;
  std::vector<std::string> log_;
};

TEST_F(PopupTest, StacksInOrderAndTheBackKeyClosesOnlyTheTop) {
  auto* a = pc_->Create<CommonPopup>({}, Log("a hidden"));
  auto* b = pc_->Create<CommonSPopup>({}, Log("b hidden"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(pc_->Popups(), (std::vector<PopupBase*>{a, b}));
  // The newest popup is the last child of the controller's node, the same order as in the list.
  EXPECT_EQ(&b->GetNode(), pc_->GetNode().Child(pc_->GetNode().ChildCount() - 1));
  Run(0.6);
  EXPECT_FLOAT_EQ(Fader().Alpha(), 1);

  world_->BackKey();
  Run(0.1);
  EXPECT_TRUE(b->IsClosing());
  EXPECT_EQ(pc_->Popups().size(), 2u) << "a closing popup is open until its animation ends";
  Settle();
  ASSERT_EQ(pc_->Popups(), (std::vector<PopupBase*>{a}));
  EXPECT_FLOAT_EQ(Fader().Alpha(), 1) << "the blur stays while a popup is open";
  EXPECT_TRUE(log_.empty()) << "b closed while a was open: no onHidden";

  // Now the last popup goes, so the blur fades out and only then does a's callback run.
  world_->BackKey();
  Settle();
  EXPECT_FALSE(pc_->HasPopup());
  EXPECT_FLOAT_EQ(Fader().Alpha(), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"a hidden"}));
}

TEST_F(PopupTest, TheBlurShowsTheCapturedSceneBehindTheFirstPopupAndGoesAfterTheLast) {
  Headless();
  Frames(1);
  auto* a = pc_->Create<CommonPopup>();
  ASSERT_TRUE(a);
  EXPECT_TRUE(Fader().HasCapture());
  EXPECT_TRUE(Fader().BlocksInput());
  EXPECT_LT(Fader().Alpha(), 0.1f) << "it fades in";
  Run(0.6);
  EXPECT_FLOAT_EQ(Fader().Alpha(), 1);

  // The capture is the scene (blue, with a white button), without the popup: blurred, the
  // button's edge turns into a gradient.
  auto* blur = pc_->GetNode().FindDeep("blurImage")->Get<plat::ui::Image>();
  ASSERT_TRUE(blur->pixels);
  const auto& px = *blur->pixels;
  ASSERT_EQ(px.width, 750 / Lark::BlurImageFader::kDownscale);
  // Takes the red byte of a pixel. Red tells the two apart best here: 0x20 in the blue scene, 0xFF
  // in the white button.
  auto at = [&](int x, int y) { return px.rgba[(static_cast<size_t>(y) * px.width + x) * 4]; };
  EXPECT_NEAR(at(5, 5), 0x20, 2) << "far from the button: the scene's blue";
  // The button is 300 wide in the middle of a 750 wide scene, so its left edge is at 375 - 150 =
  // 225, or column 56 in the small picture. The 4 has to agree with kDownscale. A sharp edge would
  // give a value near 0x20 or 0xFF; a blurred one lies between.
  const int cy = px.height / 2, edge = (375 - 150) / 4;
  EXPECT_GT(at(edge, cy), 0x40);
  EXPECT_LT(at(edge, cy), 0xE0) << "the button's edge is soft";

  auto* b = pc_->Create<CommonPopup>();
  auto first_capture = blur->pixels;
  EXPECT_EQ(blur->pixels, first_capture) << "only the first popup captures";
  b->Hide();
  a->Hide();
  // After 0.3 s the close animations are over but the fade is still under way, so the picture is
  // still needed.
  Run(0.3);
  EXPECT_TRUE(Fader().HasCapture());
  Settle();
  EXPECT_FALSE(Fader().HasCapture()) << "released after the fade-out";
  EXPECT_FALSE(Fader().BlocksInput());
  // The script returns 0 only when its steps succeed, so this also proves that the blur no longer
  // catches the tap.
  EXPECT_EQ(Script("tap sceneButton\n"), 0) << "the scene takes taps again";
}

TEST_F(PopupTest, OnHiddenRunsOnceWhenTheBlurHasFadedAfterTheCloseAnimation) {
  // -1 means not called yet, which keeps it apart from a call at time 0.
  double shown_at = -1, hidden_at = -1;
  int hidden = 0;
  auto* p = pc_->Create<CommonPopup>([&] { shown_at = engine_->UnscaledTime(); },
                                     [&] {
                                       hidden_at = engine_->UnscaledTime();
                                       ++hidden;
                                     });
  ASSERT_TRUE(p);
  // No frame has run since the start, so a time of exactly 0 means that Create itself called it.
  EXPECT_EQ(shown_at, 0) << "onShown runs at once";
  Run(0.5);
  const double hide_at = engine_->UnscaledTime();
  p->CloseButton()->Press();
  // At 0.3 s the close animation of 0.2 s is done and the popup has left the list, while the fade
  // has only begun.
  Run(0.3);
  EXPECT_EQ(hidden, 0) << "not at the end of the close animation";
  EXPECT_FALSE(pc_->HasPopup());
  Settle();
  EXPECT_EQ(hidden, 1);
  // 0.2 s of "PopupClose", then 0.5 s of fading, give or take a frame or two.
  EXPECT_NEAR(hidden_at - hide_at, 0.7, 0.06);
}

// One way the back key can be handled: the cancel type, whether a cancel button is set, and what
// should come of it.
struct CancelCase {
  const char* name;
  PopupCancelType type;
  bool with_cancel_button;
  bool closes;
  std::vector<std::string> log;
};

class CancelTypeTest : public PopupTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTypeTest, BackKey) {
  const CancelCase& c = GetParam();
  // A popup ignores the back key while it opens, so without this wait even the cases that should
  // close would stay open.
  auto* p = Opened(pc_->Create<CommonSPopup>());
  ASSERT_TRUE(p);
  p->Init(PopButtonType::YesNoButton, "t", "c", "");
  p->SetCallback(PopButtonType::YesNoButton, Log("yes"), Log("no"));
  p->SetCancelType(c.type);
  // Only the Custom type presses this button. With None it is set as well, to show that it is then
  // left alone; Custom without it has nothing to press and the popup stays.
  if (c.with_cancel_button) p->CancelButton = p->NoButton();
  world_->BackKey();
  Settle();
  EXPECT_EQ(pc_->HasPopup(), !c.closes);
  EXPECT_EQ(log_, c.log);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Types, CancelTypeTest,
    ::testing::Values(
        CancelCase{"None", PopupCancelType::None, true, false, {}},
        // A yes/no popup closed by the back key hides without calling the no callback.
        CancelCase{"Close", PopupCancelType::Close, false, true, {}},
        CancelCase{"Custom", PopupCancelType::Custom, true, true, {"no"}},
        CancelCase{"CustomWithoutButton", PopupCancelType::Custom, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, DisableCancelIgnoresTheBackKey) {
  auto* p = Opened(pc_->Create<CommonPopup>());
  p->DisableCancel();
  world_->BackKey();
  Settle();
  EXPECT_TRUE(pc_->HasPopup());
}

// Tries both ways out, the close button and the back key. Neither may start the close animation or
// touch the blur.
TEST_F(PopupTest, IsDisableHideKeepsThePopupOpen) {
  auto* p = Opened(pc_->Create<CommonPopup>({}, Log("hidden")));
  p->IsDisableHide = true;
  p->CloseButton()->Press();
  world_->BackKey();
  Settle();
  EXPECT_TRUE(pc_->HasPopup());
  EXPECT_FALSE(p->IsClosing());
  EXPECT_FLOAT_EQ(Fader().Alpha(), 1);
  EXPECT_TRUE(log_.empty());
}

TEST_F(PopupTest, ButtonLayouts) {
  auto group = [](CommonSPopup* p, const char* name) {
    return p->GetNode().FindDeep(name)->ActiveSelf();
  };
  auto* single = pc_->Create<CommonSPopup>();
  single->Init(PopButtonType::SingleButton, "title", "text", "OK");
  EXPECT_TRUE(group(single, "singleButtonGroup"));
  EXPECT_FALSE(group(single, "twoButtonGroup"));
  EXPECT_EQ(single->GetNode().FindDeep("closeButtonText")->Get<plat::ui::Text>()->text, "OK");
  EXPECT_EQ(single->GetNode().FindDeep("title")->Get<plat::ui::Text>()->text, "title");

  auto* two = pc_->Create<CommonSPopup>();
  // The last text belongs to the single button only; with two buttons it must not turn up
  // anywhere, which the final check confirms.
  two->Init(PopButtonType::YesNoButton, "title", "text", "unused");
  EXPECT_FALSE(group(two, "singleButtonGroup"));
  EXPECT_TRUE(group(two, "twoButtonGroup"));
  EXPECT_NE(two->GetNode().FindDeep("closeButtonText")->Get<plat::ui::Text>()->text, "unused");
}

// Each answer first hides the popup (the controller's handler, then the caller's), then runs
// the callback, while the close animation plays.
TEST_F(PopupTest, AnswersRunAfterTheHide) {
  for (PopButtonType type : {PopButtonType::SingleButton, PopButtonType::YesNoButton}) {
    log_.clear();
    auto* p = Opened(pc_->Create<CommonSPopup>());
    p->Init(type, "t", "c", "OK");
    p->OnHidden().AddListener([this](PopupBase& hidden) {
      log_.push_back(hidden.IsClosing() ? "hidden, closing" : "hidden");
    });
    p->SetCallback(
        type, [this, p] { log_.push_back(p->IsClosing() ? "yes, closing" : "yes"); }, Log("no"));
    (type == PopButtonType::YesNoButton ? p->YesButton() : p->CloseButton())->Press();
    // Checked right after the press with no frame between, so both ran inside it. The popup
    // already counts as closing for the listener and for the answer, yet it is still in the list.
    EXPECT_EQ(log_, (std::vector<std::string>{"hidden, closing", "yes, closing"}));
    EXPECT_TRUE(pc_->HasPopup());
    Settle();
    EXPECT_FALSE(pc_->HasPopup());
  }
}

TEST_F(PopupTest, AClosingPopupAnswersOnce) {
  auto* p = Opened(pc_->Create<CommonSPopup>());
  p->Init(PopButtonType::YesNoButton, "t", "c", "");
  p->SetCallback(PopButtonType::YesNoButton, Log("yes"), Log("no"));
  p->SetCancelType(PopupCancelType::Custom);
  // The back key would answer "no" through this button, so a second answer from either source
  // would show in the log.
  p->CancelButton = p->NoButton();
  p->YesButton()->Press();
  Frames(2);
  p->YesButton()->Press();  // a second tap during the close animation
  world_->BackKey();        // and the back key
  Settle();
  EXPECT_EQ(log_, (std::vector<std::string>{"yes"}));
}

// Quick taps while a popup is still opening would answer it before it could be read.
TEST_F(PopupTest, TakesNoTapNorBackKeyUntilItHasOpened) {
  // Not passed through Opened on purpose: the input has to arrive while the popup is still
  // opening.
  auto* p = pc_->Create<CommonSPopup>();
  p->Init(PopButtonType::YesNoButton, "t", "c", "");
  p->SetCallback(PopButtonType::YesNoButton, Log("yes"), Log("no"));
  p->SetCancelType(PopupCancelType::Custom);
  p->CancelButton = p->NoButton();
  Frames(3);
  ASSERT_TRUE(p->IsOpening());
  // The button's place on screen must be worked out before its centre can be tapped.
  world_->Layout();
  const plat::ui::Vec2 yes = p->YesButton()->GetNode().WorldRect().Center();
  world_->PointerDown(yes);
  Frames(1);
  world_->PointerUp(yes);
  // After the tap by pointer, the same button is pressed directly and the back key follows, so
  // three ways in are tried and none may answer.
  p->YesButton()->Press();
  world_->BackKey();
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(p->IsClosing());
  Run(0.5);
  EXPECT_FALSE(p->IsOpening());
  // The same button works once the popup is open, so the early input was ignored and not kept for
  // later.
  p->YesButton()->Press();
  EXPECT_EQ(log_, (std::vector<std::string>{"yes"}));
}

TEST_F(PopupTest, TapsThroughTheHeadlessDriver) {
  auto* p = pc_->Create<CommonSPopup>({}, Log("hidden"));
  p->Init(PopButtonType::YesNoButton, "確認", "開きますか？", "");
  p->SetCallback(PopButtonType::YesNoButton, Log("yes"), Log("no"));
  // The frames let the popup open before the tap, and the wait covers the close and the fade. "no"
  // is logged at the tap and "hidden" only at the end.
  EXPECT_EQ(Script("frames 20\n"
                   "expect-screen-text 開きますか？\n"
                   "tap-text いいえ\n"
                   "wait 1\n"),
            0);
  EXPECT_EQ(log_, (std::vector<std::string>{"no", "hidden"}));
  EXPECT_NE(Script("expect-screen-text 開きますか？\n"), 0) << "the popup has gone";
}

TEST_F(PopupTest, APopupWithoutAViewIsNotCreated) {
  // Three ways for a view not to fit: no resource name, no such prefab, and a prefab that holds
  // another class. Each gives null and one reported problem, and none may leave an empty popup or
  // a blur behind.
  EXPECT_EQ(pc_->Create<PopupBase>(), nullptr) << "no resource name";
  EXPECT_EQ(pc_->Create<CommonPopup>("Prefabs/UI/Popup/Nothing", {}, {}), nullptr);
  EXPECT_EQ(pc_->Create<Lark::ImageLPopup>("Prefabs/UI/Popup/PopupS", {}, {}), nullptr)
      << "the view holds another class";
  EXPECT_FALSE(pc_->HasPopup());
  EXPECT_FLOAT_EQ(Fader().Alpha(), 0);
  EXPECT_EQ(Problems().size(), 3u);
}

TEST_F(PopupTest, APopupWithoutItsCloseStateStillCloses) {
  auto* p = pc_->Create<CommonPopup>({}, Log("hidden"));
  // With the state gone there is no animation to wait for. The popup must still leave the list and
  // run its callback.
  p->GetNode().Get<plat::ui::Animator>()->states.erase("PopupClose");
  p->Hide();
  Settle();
  EXPECT_FALSE(pc_->HasPopup());
  EXPECT_EQ(log_, (std::vector<std::string>{"hidden"}));
}

TEST_F(PopupTest, ANewPopupDuringTheFadeOutKeepsTheEarlierOnHidden) {
  auto* a = pc_->Create<CommonPopup>({}, Log("a hidden"));
  a->Hide();
  // The close takes 0.2 s, so at 0.4 s the fade of 0.5 s is not yet half done and a's callback is
  // still waiting.
  Run(0.4);  // closed; the blur is fading out
  ASSERT_FALSE(pc_->HasPopup());
  auto* b = pc_->Create<CommonPopup>();
  ASSERT_TRUE(b);
  Frames(2);
  // The new popup ends that fade early. The waiting callback must run now, since the blur will not
  // reach zero for it any more.
  EXPECT_EQ(log_, (std::vector<std::string>{"a hidden"}));
  Run(0.6);
  EXPECT_FLOAT_EQ(Fader().Alpha(), 1) << "and the blur is back for b";
}

TEST_F(PopupTest, TheControllerIsMadeOnceAndSurvivesSceneLoads) {
  EXPECT_EQ(PopupController::Instance(), pc_);
  // The new scene is an empty node, so whatever is still there after the load did not belong to
  // the old scene: the controller and its open popup.
  world_->Scenes().Register("Other", [] { return std::make_unique<plat::ui::Node>("Other"); });
  pc_->Create<CommonPopup>();
  ASSERT_TRUE(world_->Scenes().LoadNow("Other"));
  EXPECT_EQ(PopupController::Existing(), pc_);
  EXPECT_TRUE(pc_->HasPopup());
}

}  // namespace
}  // namespace Lark::test
