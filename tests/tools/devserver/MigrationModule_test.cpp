// The local backend's migration API and identity endpoint, as the game's requests reach them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "lark/BuildSettings.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"

namespace Lark::test {
namespace {

using namespace Lark::devserver;

using nlohmann::json;

// Runs a real DevServer with its standard modules on the loopback address and talks to it over
// HTTP, so each check sees what a client would see. Issue creates an id, Status and Valid ask
// about it, and EditState rewrites the server's state file to produce records that plain requests
// do not give, such as an old id. Content and state have separate temporary folders, so a test can
// drop the server and start another on the same state.
struct MigrationApi : ::testing::Test {
  MigrationApi() {
    DevServer::Options o;
    o.content_dir = dir.Path();
    o.state_dir = state.Path();
    o.storage_info = dir / "peer.json";
    server = std::make_unique<DevServer>(o);
    server->AddStandardModules();
    auto port = server->Start();
    EXPECT_TRUE(port);
    client = std::make_unique<httplib::Client>("127.0.0.1", *port);
  }
  std::string Issue(const std::string& user) {
    json body = {
        {"userId", user}, {"appId", "10"}, {"appdata", ""}, {"platformId", "2"}, {"del", "false"}};
    auto r = client->Post("/api/v2/appData", body.dump(), "application/json");
    EXPECT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    return r ? r->body : "";
  }
  // Parsing without exceptions turns a malformed body into a discarded value. That is not an
  // object, so Status answers "?" for it, as it does when the status is absent or not a string.
  json GetJson(const std::string& path, const std::string& id, const std::string& user) {
    httplib::Params p{{"_id", id}, {"userId", user}};
    auto r = client->Get(path, p, httplib::Headers{});
    EXPECT_TRUE(r);
    return r ? json::parse(r->body, nullptr, false) : json();
  }
  std::string Status(const std::string& id, const std::string& user) {
    json j = GetJson("/api/v2/appData/id/", id, user);
    return j.is_object() && j["status"].is_string() ? j["status"].get<std::string>() : "?";
  }
  bool Valid(const std::string& id, const std::string& user) {
    return GetJson("/api/v2/appData/validate/", id, user).value("validate", false);
  }
  // The whole file is parsed before the output stream truncates it. That stream is a temporary,
  // closed at the end of its statement, so the new state is on disk before the next request. The
  // server is not restarted, so an edit counts only because the state is read again for later
  // requests.
  void EditState(const std::function<void(json&)>& edit) {
    const std::string file = state / "migration.json";
    std::ifstream in(file);
    json s = json::parse(in);
    edit(s);
    std::ofstream(file) << s.dump();
  }

  // Members are destroyed in reverse order, so the client and the server are gone before the
  // folders they use are deleted.
  TempDir dir, state;
  std::unique_ptr<DevServer> server;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(MigrationApi, IssuesTypableIdsKeptWithTheirUser) {
  const std::string a = Issue("userAAAAAAAA");
  const std::string b = Issue("userAAAAAAAA");
  // The alphabet leaves out I, O, 0 and 1, which are easily confused when an id is typed by hand.
  EXPECT_TRUE(std::regex_match(a, std::regex("[A-HJ-NP-Z2-9]{10}"))) << a;
  EXPECT_NE(a, b);
  // Kept in the state directory: a restarted server still knows the pair.
  server.reset();
  DevServer::Options o;
  o.content_dir = dir.Path();
  o.state_dir = state.Path();
  server = std::make_unique<DevServer>(o);
  server->AddStandardModules();
  auto port = server->Start();
  ASSERT_TRUE(port);
  // The port comes from the new Start call, so the old client cannot be kept.
  client = std::make_unique<httplib::Client>("127.0.0.1", *port);
  EXPECT_EQ(Status(a, "userAAAAAAAA"), "0");
}

TEST_F(MigrationApi, PairStatusForEachKindOfWrongPair) {
  const std::string id = Issue("userAAAAAAAA");
  const std::string old_id = Issue("userAAAAAAAA");
  const std::string foreign = Issue("userAAAAAAAA");
  EditState([&](json& s) {
    s["idLifetimeDays"] = 30;
    // Each edited record differs from a good one in one respect: this one is far older than the 30
    // days, the next keeps its fresh date but belongs to another app.
    s["records"][old_id]["issuedAt"] = 1000;
    s["records"][foreign]["appId"] = "11";
  });
  struct Case {
    std::string id, user, status;
  } cases[] = {{id, "userAAAAAAAA", "0"},           {id, "userBBBBBBBB", "1"},
               {"NOSUCHID22", "userAAAAAAAA", "1"}, {"", "", "1"},
               {old_id, "userAAAAAAAA", "2"},       {foreign, "userAAAAAAAA", "3"}};
  for (const auto& c : cases) EXPECT_EQ(Status(c.id, c.user), c.status) << c.id << "/" << c.user;
}

TEST_F(MigrationApi, AMigratedIdNoLongerValidates) {
  const std::string id = Issue("userAAAAAAAA");
  EXPECT_TRUE(Valid(id, "userAAAAAAAA"));
  EXPECT_FALSE(Valid(id, "userBBBBBBBB"));
  auto wrong =
      client->Post("/api/v2/appData/migrate", json{{"_id", id}, {"userId", "userBBBBBBBB"}}.dump(),
                   "application/json");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 400);
  EXPECT_TRUE(Valid(id, "userAAAAAAAA")) << "a wrong pair marks nothing used";
  auto r = client->Post("/api/v2/appData/migrate",
                        json{{"_id", id}, {"userId", "userAAAAAAAA"}}.dump(), "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_FALSE(Valid(id, "userAAAAAAAA"));
  EXPECT_EQ(Status(id, "userAAAAAAAA"), "0") << "the pair itself stays known";
}

TEST_F(MigrationApi, IssueRefusesARequestWithoutUser) {
  // The last body has a user but no appId, so both fields are required.
  for (const char* body : {"", "{}", R"({"userId":"","appId":"10"})", R"({"userId":"u"})"}) {
    auto r = client->Post("/api/v2/appData", body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << body;
  }
}

TEST_F(MigrationApi, IdentityHandsOutThePeersCredentialsForThePoolOnly) {
  auto ask = [&](const std::string& pool) {
    return client->Post("/api/v1/identity/credentials", json{{"IdentityPoolId", pool}}.dump(),
                        "application/json");
  };
  auto none = ask(Lark::build::kIdentityPoolId);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->status, 503) << "no peer info yet";
  // The file is written after the server has started and has already answered 503, so the
  // credentials must be looked up per request, not once at start.
  std::ofstream(dir / "peer.json")
      << R"({"accessKeyId":"AK","secretAccessKey":"SK","sessionToken":"ST"})";
  auto r = ask(Lark::build::kIdentityPoolId);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  json j = json::parse(r->body);
  EXPECT_EQ(j["Credentials"]["AccessKeyId"], "AK");
  EXPECT_EQ(j["Credentials"]["SecretKey"], "SK");
  EXPECT_EQ(j["Credentials"]["SessionToken"], "ST");
  EXPECT_GT(j["Credentials"]["Expiration"].get<int64_t>(), std::time(nullptr));
  // The peer file exists by now, so this 400 can only come from the pool id.
  auto other = ask("us-east-1:other");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 400);
}

}  // namespace
}  // namespace Lark::test
