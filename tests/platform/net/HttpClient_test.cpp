/*
 * Exercises the HTTP client against a real server on the loopback interface. The fixture registers
 * the common routes, starts the server and installs the client into an engine; a test then sends a
 * request, pumps until its handle is done and reads the response from the handle or the callback.
 * Route handlers run on the server's threads, so what they share with the test is atomic or
 * guarded by a mutex. Dropping a handle cancels its request, which is why tests hold on to it
 * while they wait.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/os/AtomicFile.h"
#include "platform/res/ResourceSource.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

using plat::net::HttpClient;
using plat::net::Method;
using plat::net::Request;
using plat::net::RequestHandle;

// Short limits keep a hanging request from holding up the whole run; tests about time-outs
// override them.
Request Get(std::string url) {
  Request r;
  r.url = std::move(url);
  r.connect_timeout = 2;
  r.total_timeout = 5;
  return r;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A waiting handler occupies a thread of this pool, so it must be larger than the ten requests
    // that one test holds open together.
    server_.Http().new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.Http().Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Echo", req.get_header_value("X-Token"));
      res.set_content("hello world", "text/plain");
    });
    server_.Http().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body + "|" + req.get_header_value("Content-Type"), "text/plain");
    });
    // Answers after about 3 s (300 waits of 10 ms), but looks at the stop flag between waits so
    // that teardown is not held up.
    server_.Http().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 300 && !stopping_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    server_.Http().Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(300000, 'x'), "application/octet-stream");
    });
    ASSERT_TRUE(server_.Start());
    http_ = &HttpClient::InstallInto(*engine_);
  }
  void TearDown() override {
    // Waiting handlers are released first, since stopping the server has to wait for its threads.
    stopping_ = true;
    {
      // Changed under the mutex so that a handler cannot check the gate, miss the change and then
      // sleep through the notification.
      std::lock_guard lock(gate_mutex_);
      gate_open_ = true;
    }
    gate_cv_.notify_all();
    engine_.reset();  // closes the client's kept-alive connections, so the server stops at once
    server_.Stop();
  }

  std::unique_ptr<plat::Engine> engine_ = std::make_unique<plat::Engine>();
  Lark::test::LoopbackServer server_;
  // Refers to the client installed into the engine, so it must not be used once the engine has
  // been reset.
  HttpClient* http_ = nullptr;
  // Atomic because the handlers poll it without taking the gate's mutex.
  std::atomic<bool> stopping_ = false;
  std::mutex gate_mutex_;
  std::condition_variable gate_cv_;
  // Guarded by gate_mutex_.
  bool gate_open_ = false;
};

TEST_F(HttpClientTest, GetDeliversBodyStatusAndHeaders) {
  Request r = Get(server_.Url("/hello"));
  r.headers = {{"X-Token", "abc"}};
  r.digest_md5 = true;
  int calls = 0;
  RequestHandle h = http_->Send(r, [&](const plat::net::Response& res) {
    // Counted and not just flagged, so that a second call for the same request would show.
    ++calls;
    EXPECT_TRUE(res.ok());
  });
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return h.Done(); }));
  EXPECT_EQ(calls, 1);
  const auto& res = h.Response();
  ASSERT_TRUE(res.ok()) << res.error;
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(std::string(res.body.begin(), res.body.end()), "hello world");
  EXPECT_EQ(res.md5, "5eb63bbbe01eeed093cb22bb8f5acdc3");
  bool echoed = false;
  // Searches the whole list, because the server adds headers of its own and their order is not
  // fixed.
  for (const auto& [k, v] : res.headers) echoed |= (k == "X-Echo" && v == "abc");
  EXPECT_TRUE(echoed);
  EXPECT_EQ(h.Progress(), 1.0);
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaders) {
  Request r = Get(server_.Url("/echo"));
  r.method = Method::Post;
  r.body = R"({"a":1})";
  r.headers = {{"Content-Type", "application/json"}};
  RequestHandle h = http_->Send(r);
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return h.Done(); }));
  ASSERT_TRUE(h.Response().ok()) << h.Response().error;
  const auto& b = h.Response().body;
  EXPECT_EQ(std::string(b.begin(), b.end()), R"({"a":1}|application/json)");
}

// A supplied buffer receives the body in its own memory, its old bytes gone.
TEST_F(HttpClientTest, BodyArrivesInTheSuppliedBuffer) {
  Request r = Get(server_.Url("/big"));
  // Shrinking a vector keeps its capacity, so after this there is room for 400000 bytes behind a
  // size of 10. The 300000 bytes of the answer fit without a new allocation, and any 'y' left in
  // the body would be an old byte.
  r.body_buffer.assign(400000, 'y');
  r.body_buffer.resize(10);
  const uint8_t* memory = r.body_buffer.data();
  // Moved, as a copied request would carry a buffer at another address and the comparison below
  // would fail.
  RequestHandle h = http_->Send(std::move(r));
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return h.Done(); }));
  plat::net::Response res = h.TakeResponse();
  ASSERT_TRUE(res.ok()) << res.error;
  EXPECT_EQ(res.body.data(), memory);
  EXPECT_EQ(std::string(res.body.begin(), res.body.end()), std::string(300000, 'x'));
}

// Every way a request can fail ends as a failure with a reason; none is reported as success.
TEST_F(HttpClientTest, FailuresAreReportedWithReason) {
  // A port that was just free and is now closed refuses the connection.
  Lark::test::LoopbackServer closed;
  ASSERT_TRUE(closed.Start());
  std::string refused = closed.Url("/x");
  closed.Stop();

  // The expected status is 0 where no answer came at all, and the server's own code where one came
  // but was an error, as with 404.
  struct Case {
    const char* name;
    std::string url;
    double total_timeout;
    long status;
  };
  const Case cases[] = {
      {"not found", server_.Url("/missing"), 5, 404},
      {"refused", refused, 5, 0},
      {"time-out", server_.Url("/slow"), 0.2, 0},
  };
  for (const auto& c : cases) {
    Request r = Get(c.url);
    // The time-out case allows 0.2 s for a route that takes about 3 s to answer.
    r.total_timeout = c.total_timeout;
    bool called = false;
    RequestHandle h = http_->Send(r, [&](const plat::net::Response& res) {
      called = true;
      EXPECT_FALSE(res.ok()) << c.name;
    });
    ASSERT_TRUE(Lark::test::PumpUntil([&] { return h.Done(); }, 4)) << c.name;
    EXPECT_TRUE(called) << c.name;
    EXPECT_FALSE(h.Response().ok()) << c.name;
    EXPECT_FALSE(h.Response().error.empty()) << c.name;
    EXPECT_EQ(h.Response().status, c.status) << c.name;
  }
}

// A stall limit fails a transfer that stops sending, not one that keeps sending slowly for
// longer than the limit.
TEST_F(HttpClientTest, AStallFailsButASlowSteadyBodyArrives) {
  // Builds a handler that sends 20 bytes one at a time. It waits 150 ms before each byte, except
  // before the one at offset pause_after, where it waits pause_ms. An offset of -1 never matches,
  // so that body is steady and takes 20 * 150 ms = 3 s.
  auto trickle = [this](int pause_after, int pause_ms) {
    return [this, pause_after, pause_ms](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(
          20, "application/octet-stream",
          [this, pause_after, pause_ms](size_t offset, size_t, httplib::DataSink& sink) {
            const int ms = static_cast<int>(offset) == pause_after ? pause_ms : 150;
            for (int i = 0; i < ms / 10 && !stopping_; ++i)
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // One byte per call; the library calls the provider again with the next offset until
            // the declared 20 bytes are out.
            sink.write("x", 1);
            return true;
          });
    };
  };
  server_.Http().Get("/steady", trickle(-1, 0));    // 20 bytes over 3 s
  server_.Http().Get("/stalls", trickle(5, 4000));  // 5 bytes, then nothing for 4 s
  for (const auto& [path, ok] : {std::pair{"/steady", true}, std::pair{"/stalls", false}}) {
    Request r = Get(server_.Url(path));
    // Zero does not mean giving up at once, since the steady body takes 3 s and must still arrive.
    // That leaves the stall limit of 1 s to tell the two routes apart: gaps of 150 ms pass, the
    // gap of 4 s does not.
    r.total_timeout = 0;
    r.stall_timeout = 1;
    RequestHandle h = http_->Send(r);
    ASSERT_TRUE(Lark::test::PumpUntil([&] { return h.Done(); }, 8)) << path;
    EXPECT_EQ(h.Response().ok(), ok) << path << ": " << h.Response().error;
    if (!ok) {
      EXPECT_EQ(h.Response().received, 5) << "what arrived before the stall is told";
      EXPECT_EQ(h.Response().status, 200) << "and whose answer it was";
    }
  }
}

// Redirects are followed when asked and only within the scheme.
TEST_F(HttpClientTest, RedirectsAreFollowedWithinTheirScheme) {
  server_.Http().Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(server_.Url("/hello"));
  });
  server_.Http().Get("/to-https", [this](const httplib::Request&, httplib::Response& res) {
    std::string url = server_.Url("/hello");
    // Cuts the leading "http" and puts "https" in its place, so only the scheme differs from a
    // target that would work.
    res.set_redirect("https" + url.substr(4));
  });
  // A redirect that is not followed ends as a failure carrying its own 302, whether the request
  // did not ask for following or the target changes scheme.
  struct Case {
    const char* path;
    bool follow;
    bool ok;
    long status;
  } cases[] = {
      {"/moved", true, true, 200}, {"/moved", false, false, 302}, {"/to-https", true, false, 302}};
  for (const auto& c : cases) {
    Request r = Get(server_.Url(c.path));
    r.follow_redirects = c.follow;
    RequestHandle h = http_->Send(r);
    ASSERT_TRUE(Lark::test::PumpUntil([&] { return h.Done(); }, 4)) << c.path;
    EXPECT_EQ(h.Response().ok(), c.ok) << c.path << " " << c.follow << ": " << h.Response().error;
    EXPECT_EQ(h.Response().status, c.status) << c.path << " " << c.follow;
    if (c.ok) {
      EXPECT_EQ(std::string(h.Response().body.begin(), h.Response().body.end()), "hello world");
    }
  }
}

TEST_F(HttpClientTest, TenRequestsAreInFlightAtOnce) {
  std::atomic<int> arrived = 0;
  server_.Http().Get(R"(/gate/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(gate_mutex_);
    // Counted under the lock, so exactly one handler sees the tenth arrival and opens the gate for
    // the others. If the client held some requests back, the gate would stay shut until the wait
    // gives up after 5 s.
    if (++arrived == 10) gate_open_ = true;
    gate_cv_.notify_all();
    // Nobody answers until all ten are waiting here at the same time.
    gate_cv_.wait_for(lock, std::chrono::seconds(5), [&] { return gate_open_; });
    res.set_content("n" + req.matches[1].str(), "text/plain");
  });
  std::vector<RequestHandle> hs;
  int completed = 0;
  for (int i = 0; i < 10; ++i)
    hs.push_back(http_->Send(Get(server_.Url("/gate/" + std::to_string(i))),
                             [&](const plat::net::Response&) { ++completed; }));
  // Checked before any pumping: a request counts as in flight from the moment Send returns.
  EXPECT_EQ(http_->InFlight(), 10u);
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return completed == 10; }));
  EXPECT_EQ(arrived.load(), 10);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(hs[i].Response().ok()) << hs[i].Response().error;
    const auto& b = hs[i].Response().body;
    // Each answer carries the number from its own path, so /gate/3 must give "n3"; a mix-up
    // between parallel transfers would show here.
    EXPECT_EQ(std::string(b.begin(), b.end()), "n" + std::to_string(i));
  }
  EXPECT_EQ(http_->InFlight(), 0u);
}

TEST_F(HttpClientTest, DroppingTheHandleCancelsWithoutCallback) {
  bool called = false;
  {
    RequestHandle h =
        http_->Send(Get(server_.Url("/slow")), [&](const plat::net::Response&) { called = true; });
    // Lets the request get under way, so that the drop cancels a running transfer. The route needs
    // about 3 s and cannot have answered yet.
    engine_->StepFrames(2);
    EXPECT_EQ(http_->InFlight(), 1u);
  }
  // No step lies between the end of the block and this check, so the cancelling has to take effect
  // in the handle's destructor.
  EXPECT_EQ(http_->InFlight(), 0u);
  // Further frames give a callback that was already queued the chance to show itself.
  engine_->StepFrames(5);
  EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, BodyStreamsToFileAndFailureLeavesNoFile) {
  Lark::test::TempDir dir;
  Request ok = Get(server_.Url("/big"));
  ok.save_to = dir / "big.bin";
  RequestHandle h = http_->Send(ok);
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return h.Done(); }));
  ASSERT_TRUE(h.Response().ok()) << h.Response().error;
  // The bytes went to the file, so none are kept in memory as well.
  EXPECT_TRUE(h.Response().body.empty());
  EXPECT_EQ(std::filesystem::file_size(ok.save_to), 300000u);
  // The game's files are its own: nobody else on the device may read them.
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(ok.save_to).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  EXPECT_FALSE(fs::exists(plat::os::TemporaryOf(ok.save_to)));

  // The server does send an answer for a missing page, but it must end up neither under the final
  // name nor in the temporary.
  Request bad = Get(server_.Url("/missing"));
  bad.save_to = dir / "missing.bin";
  RequestHandle h2 = http_->Send(bad);
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return h2.Done(); }));
  EXPECT_FALSE(h2.Response().ok());
  EXPECT_FALSE(std::filesystem::exists(bad.save_to));
  EXPECT_FALSE(std::filesystem::exists(plat::os::TemporaryOf(bad.save_to)));
}

// Left in its flushed temporary for the caller to check and commit; a failure still leaves no
// file, and only a file that cannot be written counts as a failed save.
TEST_F(HttpClientTest, BodyLeftInItsTemporaryAndSaveFailuresToldApart) {
  Lark::test::TempDir dir;
  // A plain file where the third case needs a folder, so "file/big" cannot be created whatever the
  // permissions are.
  std::ofstream(dir / "file") << "not a folder";
  struct Case {
    const char* path;
    std::string save_to;
    bool ok, save_failed;
  } cases[] = {
      {"/big", dir / "big", true, false},
      {"/missing", dir / "missing", false, false},
      {"/big", dir / "file/big", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.save_to);
    Request r = Get(server_.Url(c.path));
    r.save_to = c.save_to;
    // Without the final rename the target name must not appear in any of the cases, and the
    // temporary must exist exactly when the request succeeded.
    r.rename_part = false;
    RequestHandle h = http_->Send(r);
    ASSERT_TRUE(Lark::test::PumpUntil([&] { return h.Done(); }));
    EXPECT_EQ(h.Response().ok(), c.ok) << h.Response().error;
    EXPECT_EQ(h.Response().save_failed, c.save_failed);
    const std::string tmp = plat::os::TemporaryOf(c.save_to);
    EXPECT_EQ(std::filesystem::exists(tmp), c.ok);
    EXPECT_FALSE(std::filesystem::exists(c.save_to));
    if (c.ok) {
      EXPECT_EQ(std::filesystem::file_size(tmp), 300000u);
    }
  }
}

TEST_F(HttpClientTest, ClientGoingFirstFailsOutstandingRequests) {
  // A client of its own, outside the engine, so that the test can destroy it while the handle
  // lives on.
  auto client = std::make_unique<HttpClient>();
  RequestHandle h = client->Send(Get(server_.Url("/slow")));
  client.reset();
  // Done without a single step: the destructor itself fails the request, and the handle must stay
  // readable after the client is gone.
  EXPECT_TRUE(h.Done());
  EXPECT_FALSE(h.Response().ok());
}

}  // namespace
}  // namespace Lark::test
