/*
 * Drives the demo scene without a window, through scripts and through frames run directly. The
 * fixture loads the scene from the source tree and opens a Headless over the engine and world;
 * tests then send script text, whose exit code is zero on success, and look at the world, the
 * captured pixels or the error output. One test has a slow request and a slow worker job to show
 * how game time is paced.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "frontend/headless/Headless.h"
#include "platform/core/Engine.h"
#include "platform/core/WorkerPool.h"
#include "platform/net/HttpClient.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "support/LoopbackServer.h"
#include "tools/demo/Demo.h"

namespace Lark::test {
namespace {

using namespace Lark::frontend;

struct DemoFixture : ::testing::Test {
  plat::Engine engine;
  // The engine owns the world, so this reference relies on engine being declared, and therefore
  // built, before it.
  plat::ui::World& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  std::unique_ptr<Headless> headless;

  void SetUp() override {
    auto src = std::make_shared<plat::res::FolderSource>(std::string(LARK_TEST_SOURCE_DIR) +
                                                         "/content/resources");
    // The loader is process-wide. The lambda shares ownership of the folder source, which stays
    // alive until TearDown clears the loader.
    plat::res::SetLoader(
        [src](std::string_view p, plat::res::AssetType t) { return src->Read(p, t); });
    // Registration comes before the load, which asks for the demo scene by name.
    demo::Register();
    ASSERT_TRUE(world.Scenes().LoadNow("DemoCharacters"));
    auto h = Headless::Open(engine, world);
    ASSERT_TRUE(h) << h.error();
    headless = std::move(h.value());
  }
  void TearDown() override {
    headless.reset();
    plat::res::SetLoader(nullptr);
  }

  // Pixels inside a node's rectangle that differ from the colour at its top-left corner.
  int InkInside(const std::string& node) {
    int w = 0, h = 0;
    auto px = headless->Capture(&w, &h);
    // Layout is brought up to date before the rectangle is read, so that it matches where the node
    // was drawn.
    world.Layout();
    plat::ui::Rect r = world.Find(node)->WorldRect();
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
    // The sample is taken one pixel in from the corner, so the measure needs a node with a flat
    // background there. The node must also start inside the picture, as the loops below cut it off
    // at the right and bottom edges.
    const uint8_t* bg = at(static_cast<int>(r.x) + 1, static_cast<int>(r.y) + 1);
    int ink = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h) && y < h; ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w) && x < w; ++x) {
        const uint8_t* p = at(x, y);
        // The threshold is on the three channels together: against white, (240, 235, 230) differs
        // by 15 + 20 + 25 = 60 and is not counted, while (239, 235, 230) is. Faint edge pixels
        // therefore drop out.
        if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 60) ++ink;
      }
    }
    return ink;
  }
};

TEST_F(DemoFixture, ScriptOpensAndClosesThePopupAndTheTextIsDrawn) {
  int code = RunScriptText(*headless, R"(
expect-screen-text 六人兄弟
tap openButton
wait 0.5
expect-text popupTitle お知らせ
)",
                           "open");
  ASSERT_EQ(code, 0);
  // Japanese glyphs leave ink in the title's rectangle; an empty box would not.
  EXPECT_GT(InkInside("popupTitle"), 200);
  // Pressing the button by its label takes the popup out of the world within the half second, so
  // the lookup below finds no node at all.
  EXPECT_EQ(RunScriptText(*headless, "tap-text 閉じる\nwait 0.5\n", "close"), 0);
  EXPECT_EQ(world.Find("DemoPopup"), nullptr);
}

// Game time never runs ahead of outside work: while a request waits for a slow answer, or a job
// runs on a worker, frames keep to real time, so a script's "wait-for … 5" waits five seconds a
// player would wait, not five seconds of frames run as fast as they go.
TEST_F(DemoFixture, WaitsHoldToRealTimeWhileARequestOrAWorkerIsOut) {
  LoopbackServer server;
  server.Http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  ASSERT_TRUE(server.Start());
  auto& http = plat::net::HttpClient::InstallInto(engine);
  plat::net::Request slow;
  slow.url = server.Url("/slow");
  plat::net::RequestHandle request = http.Send(slow);
  const double start = engine.UnscaledTime();
  ASSERT_TRUE(headless->RunUntil(5, [&] { return request.Done(); }))
      << "5 s of game time passed before an answer 1.5 s away";
  EXPECT_TRUE(request.Response().ok()) << request.Response().error;
  // The start is read after the request was sent and the answer takes 1.5 s, so a bound of 1.0
  // leaves room for the part that passed before the first frame.
  EXPECT_GT(engine.UnscaledTime() - start, 1.0);  // the frames waited with the request

  // The same check for the worker pool, with no request outstanding any more, so the job alone has
  // to hold the frames back.
  auto job = engine.Workers().Run([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return 7;
  });
  ASSERT_TRUE(headless->RunUntil(5, [&] { return job.Ready(); }))
      << "5 s of game time passed before a worker 1.5 s away finished";
}

// The second field is a part of the error output, not the whole of it.
struct ScriptErrorCase {
  const char* script;
  const char* expect;
};
class ScriptErrors : public DemoFixture, public ::testing::WithParamInterface<ScriptErrorCase> {};

TEST_P(ScriptErrors, FailWithTheLineAndWhatWasThere) {
  // Capture has to begin before the script runs, and is closed before the checks so that their own
  // messages are not swallowed.
  testing::internal::CaptureStderr();
  int code = RunScriptText(*headless, GetParam().script, "s.txt");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  EXPECT_NE(err.find(GetParam().expect), std::string::npos) << err;
}

// The number in s.txt:2 counts script lines from one: frames 1 is accepted and the second line
// fails. In the case with two taps, the first opens the popup, which then covers the button from
// the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(ScriptErrorCase{"frames 1\nfly away\n", "s.txt:2: fly away"},
                      ScriptErrorCase{"tap openButon\n",
                                      "Nearest names: DemoCharacters/openButton"},
                      ScriptErrorCase{"wait soon\n", "expected SECONDS, got 'soon'"},
                      ScriptErrorCase{"expect-screen-text 存在しない\n", "Texts on screen:"},
                      ScriptErrorCase{"tap openButton\nwait 0.5\ntap openButton\n",
                                      "covered by 'DemoCharacters/popupLayer/DemoPopup'"},
                      ScriptErrorCase{"wait-for-text 終わり 0.2\n", "did not show within 0.2 s"}));

}  // namespace
}  // namespace Lark::test
