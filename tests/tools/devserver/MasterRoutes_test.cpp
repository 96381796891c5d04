/*
 * Starts the development server on a small content folder and talks to it over HTTP as a client
 * would. It checks that the archives are served, that the sealed time can be opened with the
 * packaged keys, and that the maintenance switch works. Faults set on the running server must
 * change the answers for their paths alone. Files go into the content folder before the server
 * that serves them starts, while the maintenance file and the faults take effect on a server
 * already running.
 */
#include "tools/devserver/MasterRoutes.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "data/SecureStoreUtility.h"
#include "data/master/ServerTimeData.h"
#include "lark/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/savefile/SaveFile.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Faults.h"

namespace Lark::test {
namespace {

using namespace Lark::devserver;

struct MasterServer : ::testing::Test {
  MasterServer() {
    // The constructor's body runs after all the members below are built, so the folders are
    // already there.
    std::filesystem::create_directories(content / "master/prd");
    std::ofstream(content / "master/prd/version.json.encrypted.zip") << "VERSION";
    std::ofstream(content / "master/prd/game.json.encrypted.zip") << "GAME";
    DevServer::Options o;
    o.content_dir = content.string();
    o.state_dir = state.Path();
    server = std::make_unique<DevServer>(o);
    server->AddStandardModules();
    auto port = server->Start();
    // An ASSERT can't be used in a constructor, so a failed start is only noted here.
    EXPECT_TRUE(port);
    client = std::make_unique<httplib::Client>("127.0.0.1", *port);
  }
  // The answer's status, or -1 when none came.
  int Status(const std::string& path) {
    auto r = client->Get(path);
    return r ? r->status : -1;
  }
  // The order of these members matters: content is built from dir, and on destruction the client
  // and the server go before the folders they use.
  Lark::test::TempDir dir, state;
  std::filesystem::path content = std::filesystem::path(dir.Path()) / "content";
  std::unique_ptr<DevServer> server;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(MasterServer, ServesTheTwoArchivesAndNothingElse) {
  auto v = client->Get("/master/prd/version.json.encrypted.zip");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->status, 200);
  EXPECT_EQ(v->body, "VERSION");
  auto g = client->Get("/master/prd/game.json.encrypted.zip");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->body, "GAME");
  auto other = client->Get("/master/prd/../../etc/passwd");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 404);
}

TEST_F(MasterServer, TimeIsSealedAndMaintenanceFollowsTheSwitch) {
  auto r = client->Get("/api/ast");
  ASSERT_TRUE(r);
  auto j = nlohmann::json::parse(r->body);
  EXPECT_FALSE(j["mn"].get<bool>());
  // The game's packaged keys open it.
  const std::string pkg =
      std::filesystem::absolute(std::string(Lark::build::kPackageDir) + "/Data").string();
  plat::savefile::Store store(pkg);
  auto tag = [&](const char* t) {
    return store
        .GetString(pkg + "/Data.bytes?tag=" + t +
                   "&encrypt=true&password=" + Lark::build::kDataFilePassword)
        .value_or("");
  };
  // The key and the IV are two entries of the package, told apart by their tags. If they did not
  // match what the server sealed with, no sensible time would come out.
  auto t = Lark::ParseServerTimeData(r->body, tag(Lark::SecureStoreUtility::kServerTimeKeyTag),
                                     tag(Lark::SecureStoreUtility::kServerTimeIVTag));
  ASSERT_TRUE(t) << t.error();
  EXPECT_GT(t->seconds, 1'700'000'000);
  // The file's presence is the switch, whatever it contains; the running server notices it by the
  // next request.
  std::ofstream(std::filesystem::path(state.Path()) / "maintenance") << "";
  r = client->Get("/api/ast");
  ASSERT_TRUE(r);
  EXPECT_TRUE(nlohmann::json::parse(r->body)["mn"].get<bool>());
}

TEST_F(MasterServer, FaultsApplyPerPath) {
  // "status:503*1" means answer 503 once. The first request uses it up, so the second one for the
  // same path gets the file again, and the other archive is not touched in between.
  auto f = ParseFault("/master/prd/game.json.encrypted.zip=status:503*1");
  ASSERT_TRUE(f);
  server->faults().Set(f->first, f->second);
  auto g = client->Get("/master/prd/game.json.encrypted.zip");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->status, 503);
  auto v = client->Get("/master/prd/version.json.encrypted.zip");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->status, 200);
  g = client->Get("/master/prd/game.json.encrypted.zip");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->status, 200);
}

// A folder's faults: a path ending in "*" covers every path it begins, an exact path wins over
// it, and a slow body still arrives whole.
TEST_F(MasterServer, AFolderFaultCoversItsPathsAndAnExactOneWins) {
  // The folder's rule is set first and the exact one second; both match the version file, and the
  // exact one decides.
  for (const char* f :
       {"/master/prd/*=slow:400", "/master/prd/version.json.encrypted.zip=status:500"}) {
    auto parsed = ParseFault(f);
    ASSERT_TRUE(parsed) << f;
    server->faults().Set(parsed->first, parsed->second);
  }
  EXPECT_EQ(Status("/master/prd/version.json.encrypted.zip"), 500);
  // The rule only delays this answer by its 400; status and body stay as they are without a fault.
  auto g = client->Get("/master/prd/game.json.encrypted.zip");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->status, 200);
  EXPECT_EQ(g->body, "GAME");
  EXPECT_EQ(Status("/api/ast"), 200) << "outside the folder";
  // A slowness of 0 is refused when the rule is parsed.
  EXPECT_FALSE(ParseFault("/x=slow:0"));
}

// A stalled answer sends the start of the body, says so in the log and holds the line (a
// backend dying mid-file, at a moment a test knows); stopping the server lets it go.
TEST_F(MasterServer, AStalledAnswerHoldsTheLineUntilTheServerStops) {
  auto f = ParseFault("/master/prd/game.json.encrypted.zip=stall:2");
  ASSERT_TRUE(f);
  server->faults().Set(f->first, f->second);
  // The server logs from its own threads while the test looks through the list, so both sides take
  // this lock.
  std::mutex mutex;
  std::vector<std::string> logged;
  // The sink refers to local variables, so the previous one is kept and must be put back before
  // this test returns.
  auto previous = plat::log::SetSink([&](plat::log::Level, std::string_view m) {
    std::lock_guard lock(mutex);
    logged.emplace_back(m);
  });
  std::string received;
  // Starts as true, so that only a request that really came back unfinished can turn it to false.
  bool answered = true;
  // The request blocks for as long as the server holds the line. On the test's own thread it would
  // never get as far as stopping the server.
  std::thread reader([&] {
    answered = static_cast<bool>(
        client->Get("/master/prd/game.json.encrypted.zip", [&](const char* data, size_t n) {
          received.append(data, n);
          return true;
        }));
  });
  auto stalled = [&] {
    std::lock_guard lock(mutex);
    return std::find(logged.begin(), logged.end(),
                     "stalled /master/prd/game.json.encrypted.zip after 2 bytes") != logged.end();
  };
  // Waits for the log line and not for a fixed time, giving up after 500 rounds of 10 ms, about
  // five seconds.
  for (int i = 0; i < 500 && !stalled(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(stalled());
  // Stop must come before join: the reader returns only once the server lets go of the line. After
  // the join its results can be read without a lock.
  server->Stop();
  reader.join();
  plat::log::SetSink(previous);
  EXPECT_FALSE(answered) << "the body was never finished";
  // Two bytes of "GAME" were sent before the stall.
  EXPECT_EQ(received, "GA");
}

// A later release's master data is served in the first one's place; one the content lacks
// refuses to start.
TEST_F(MasterServer, ALaterReleaseIsServedInsteadOfTheFirst) {
  std::filesystem::create_directories(content / "master/releases/1.0.1");
  std::ofstream(content / "master/releases/1.0.1/version.json.encrypted.zip") << "VERSION 2";
  std::ofstream(content / "master/releases/1.0.1/game.json.encrypted.zip") << "GAME 2";
  // The last release would lead from the releases folder back to master/prd, which exists and
  // holds both archives. It must be refused all the same, so finding the files is not enough for a
  // release name to be accepted.
  for (const auto& [release, starts] :
       {std::pair{"1.0.1", true}, std::pair{"9.9.9", false}, std::pair{"../prd", false}}) {
    DevServer::Options o;
    o.content_dir = content.string();
    o.state_dir = state.Path();
    o.release = release;
    DevServer later(o);
    later.AddStandardModules();
    auto port = later.Start();
    ASSERT_EQ(static_cast<bool>(port), starts) << release;
    // A server that did not start has no port to connect to.
    if (!starts) continue;
    httplib::Client c("127.0.0.1", *port);
    // The address still says prd: a client asks for the same path whichever release is served.
    auto g = c.Get("/master/prd/game.json.encrypted.zip");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->body, "GAME 2");
  }
}

}  // namespace
}  // namespace Lark::test
