// The storage client against the local S3 peer (s3rver behind signature, token and digest
// checks): put from a file, get into a file, metadata; and what the peer refuses.
#include "platform/cloud/S3Client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/os/AtomicFile.h"
#include "support/LoopbackServer.h"
#include "support/S3Peer.h"

namespace Lark::test {
namespace {

using namespace plat::cloud;
namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class S3ClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    peer_ = new S3Peer();
    auto started = peer_->Start();
    if (!started) {
      start_error_ = started.error();
      delete peer_;
      peer_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(peer_, nullptr) << start_error_;
    peer_->SetFaults("[]");
    http_ = &plat::net::HttpClient::InstallInto(*engine_);
    creds_ = std::make_unique<StaticCredentials>(peer_->Credentials());
    client_ = std::make_unique<S3Client>(*http_, Config(), *creds_);
  }
  void TearDown() override {
    client_.reset();
    engine_.reset();
  }
  StorageConfig Config() const { return {peer_->Endpoint(), peer_->Region(), 10}; }

  std::string WriteLocal(const std::string& name, const std::string& bytes) {
    std::string path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  PutResult Put(S3Client& c, const std::string& key, const std::string& path) {
    std::optional<PutResult> r;
    c.PutObjectFromFile(peer_->Bucket(), key, path, [&](const PutResult& p) { r = p; });
    EXPECT_TRUE(PumpUntil([&] { return r.has_value(); }));
    return r.value_or(PutResult{});
  }
  InfoResult Get(const std::string& key, const std::string& path) {
    std::optional<InfoResult> r;
    client_->GetObjectToFile(peer_->Bucket(), key, path, [&](const InfoResult& i) { r = i; });
    EXPECT_TRUE(PumpUntil([&] { return r.has_value(); }));
    return r.value_or(InfoResult{});
  }
  InfoResult Head(const std::string& key) {
    std::optional<InfoResult> r;
    client_->HeadObject(peer_->Bucket(), key, [&](const InfoResult& i) { r = i; });
    EXPECT_TRUE(PumpUntil([&] { return r.has_value(); }));
    return r.value_or(InfoResult{});
  }

  static S3Peer* peer_;
  static std::string start_error_;
  std::unique_ptr<plat::Engine> engine_ = std::make_unique<plat::Engine>();
  plat::net::HttpClient* http_ = nullptr;
  std::unique_ptr<StaticCredentials> creds_;
  std::unique_ptr<S3Client> client_;
  TempDir dir_;
};

S3Peer* S3ClientTest::peer_ = nullptr;
std::string S3ClientTest::start_error_;

TEST_F(S3ClientTest, PutGetAndHeadRoundTripBinaryBytes) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7919) & 0xff);
  const std::string key = "vega/data_migration/10/prd/AB12cd34EF56.db";
  const int64_t before = static_cast<int64_t>(std::time(nullptr)) - 2;
  ASSERT_TRUE(Put(*client_, key, WriteLocal("up.db", bytes)).ok);

  InfoResult head = Head(key);
  ASSERT_TRUE(head.ok) << head.failure.message;
  EXPECT_EQ(head.info.content_length, static_cast<int64_t>(bytes.size()));
  EXPECT_GE(head.info.last_modified, before);
  EXPECT_LE(head.info.last_modified, static_cast<int64_t>(std::time(nullptr)) + 2);

  const std::string down = dir_ / "down.db";
  InfoResult got = Get(key, down);
  ASSERT_TRUE(got.ok) << got.failure.message;
  EXPECT_EQ(got.info.content_length, static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(Slurp(down), bytes);
  EXPECT_FALSE(fs::exists(plat::os::TemporaryOf(down)));
}

TEST_F(S3ClientTest, AnEmptyObjectAndAKeyNeedingEncoding) {
  const std::string key = "vega/cs/10/prd/a b+c_Finished";
  ASSERT_TRUE(Put(*client_, key, WriteLocal("empty", "")).ok);
  InfoResult head = Head(key);
  ASSERT_TRUE(head.ok) << head.failure.message;
  EXPECT_EQ(head.info.content_length, 0);
}

TEST_F(S3ClientTest, MissingObjectsFailWithTheirStatusAndLeaveNoFile) {
  InfoResult head = Head("nothing/here.db");
  EXPECT_FALSE(head.ok);
  EXPECT_EQ(head.failure.status, 404);
  const std::string down = dir_ / "none.db";
  InfoResult got = Get("nothing/here.db", down);
  EXPECT_FALSE(got.ok);
  EXPECT_FALSE(fs::exists(down));
  EXPECT_FALSE(fs::exists(plat::os::TemporaryOf(down)));
}

// The peer checks what s3rver alone would let through.
TEST_F(S3ClientTest, ThePeerRefusesBadCredentials) {
  struct Case {
    const char* name;
    Credentials creds;
    const char* code;
  };
  const Credentials good = peer_->Credentials();
  const Case cases[] = {
      {"wrong secret",
       {good.access_key, good.secret_key + "x", good.session_token, 0},
       "SignatureDoesNotMatch"},
      {"unknown key", {"AKNOTKNOWN", good.secret_key, good.session_token, 0}, "InvalidAccessKeyId"},
      {"no session token", {good.access_key, good.secret_key, "", 0}, "AccessDenied"},
      {"wrong session token", {good.access_key, good.secret_key, "other", 0}, "InvalidToken"},
  };
  const std::string path = WriteLocal("x.db", "payload");
  for (const Case& c : cases) {
    StaticCredentials creds(c.creds);
    S3Client client(*http_, Config(), creds);
    PutResult r = Put(client, "refused/x.db", path);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.failure.message.find(c.code), std::string::npos)
        << c.name << ": " << r.failure.message;
  }
  EXPECT_FALSE(Head("refused/x.db").ok) << "nothing was stored";
}

// A body that does not match its digests is refused before anything is stored.
TEST_F(S3ClientTest, ThePeerRefusesABodyThatDoesNotMatchItsDigests) {
  struct Case {
    const char* name;
    std::string sha256;
    std::string md5;
    const char* code;
  };
  const Case cases[] = {
      {"sha-256 of other bytes", sigv4::Sha256Hex("other"), "", "XAmzContentSHA256Mismatch"},
      {"md5 of other bytes", sigv4::Sha256Hex("payload"), "ZmFrZWZha2VmYWtlZmFrZQ==", "BadDigest"},
  };
  for (const Case& c : cases) {
    plat::cloud::HeaderList extra;
    if (!c.md5.empty()) extra.emplace_back("content-md5", c.md5);
    auto s = S3Client::Sign(Config(), peer_->Credentials(), "PUT", peer_->Bucket(), "bad/x.db",
                            c.sha256, extra, std::time(nullptr));
    plat::net::Request r;
    r.url = s.url;
    r.method = plat::net::Method::Put;
    r.headers = s.headers;
    r.body = "payload";
    auto h = http_->Send(r);
    ASSERT_TRUE(PumpUntil([&] { return h.Done(); }));
    EXPECT_EQ(h.Response().status, 400) << c.name;
    std::string body(h.Response().body.begin(), h.Response().body.end());
    EXPECT_NE(body.find(c.code), std::string::npos) << c.name << ": " << body;
  }
  EXPECT_FALSE(Head("bad/x.db").ok) << "nothing was stored";
}

TEST_F(S3ClientTest, TransferFaultsFailTheOperation) {
  const std::string key = "faults/x.db";
  ASSERT_TRUE(Put(*client_, key, WriteLocal("x.db", std::string(50000, 'q'))).ok);
  for (const char* fault : {R"([{"method":"GET","kind":"truncate","times":1}])",
                            R"([{"method":"GET","kind":"status","code":500,"times":1}])",
                            // A connection reset before any answer is retried once by libcurl.
                            R"([{"method":"GET","kind":"reset","times":2}])"}) {
    peer_->SetFaults(fault);
    const std::string down = dir_ / "faulty.db";
    InfoResult got = Get(key, down);
    EXPECT_FALSE(got.ok) << fault;
    EXPECT_FALSE(fs::exists(down)) << fault;
    EXPECT_FALSE(fs::exists(plat::os::TemporaryOf(down))) << fault;
  }
  peer_->SetFaults("[]");
  EXPECT_TRUE(Get(key, dir_ / "clean.db").ok);
}

TEST_F(S3ClientTest, AnUnreachablePeerFailsWithoutStatus) {
  StorageConfig config{"http://127.0.0.1:1", peer_->Region(), 2};
  S3Client client(*http_, config, *creds_);
  std::optional<InfoResult> r;
  client.HeadObject("b", "k", [&](const InfoResult& i) { r = i; });
  ASSERT_TRUE(PumpUntil([&] { return r.has_value(); }));
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->failure.status, 0);
}

TEST_F(S3ClientTest, DestroyingTheClientCancelsWithoutCallbacks) {
  peer_->SetFaults(R"([{"method":"HEAD","kind":"status","code":500}])");
  int calls = 0;
  {
    S3Client client(*http_, Config(), *creds_);
    client.HeadObject(peer_->Bucket(), "k", [&](const InfoResult&) { ++calls; });
    engine_->Step(0.016);
  }
  for (int i = 0; i < 20; ++i) engine_->Step(0.016);
  EXPECT_EQ(calls, 0);
}

// Credentials from the identity endpoint: fetched once, shared while pending, fetched again
// when close to expiry or after the peer refused them.
class IdentityCredentialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Http().Post("/identity", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests_;
      last_body_ = req.body;
      res.set_content(answer_, "application/json");
    });
    ASSERT_TRUE(server_.Start());
    http_ = &plat::net::HttpClient::InstallInto(*engine_);
  }
  void TearDown() override {
    engine_.reset();
    server_.Stop();
  }
  std::unique_ptr<plat::Engine> engine_ = std::make_unique<plat::Engine>();
  LoopbackServer server_;
  plat::net::HttpClient* http_ = nullptr;
  std::atomic<int> requests_ = 0;
  std::string last_body_;
  std::string answer_ = R"({"IdentityId":"x","Credentials":{"AccessKeyId":"AK","SecretKey":"SK",)"
                        R"("SessionToken":"ST","Expiration":1000}})";
};

TEST_F(IdentityCredentialsTest, CachesUntilCloseToExpiry) {
  int64_t now = 500;
  IdentityCredentials ic(*http_, server_.Url("/identity"), "pool:1", [&] { return now; });
  int answers = 0;
  std::string key;
  ic.Get([&](const plat::Result<Credentials>& r) {
    ++answers;
    key = r.ok() ? r->access_key : r.error();
  });
  ic.Get([&](const plat::Result<Credentials>&) { ++answers; });
  ASSERT_TRUE(PumpUntil([&] { return answers == 2; }));
  EXPECT_EQ(key, "AK");
  EXPECT_EQ(requests_, 1) << "waiting callers share one request";
  EXPECT_NE(last_body_.find("pool:1"), std::string::npos);

  ic.Get([&](const plat::Result<Credentials>&) { ++answers; });
  EXPECT_EQ(answers, 3) << "cached credentials answer at once";
  now = 1000 - IdentityCredentials::kRefreshMarginSeconds;
  ic.Get([&](const plat::Result<Credentials>&) { ++answers; });
  ASSERT_TRUE(PumpUntil([&] { return answers == 4; }));
  EXPECT_EQ(requests_, 2);
  ic.Invalidate();
  now = 0;
  ic.Get([&](const plat::Result<Credentials>&) { ++answers; });
  ASSERT_TRUE(PumpUntil([&] { return answers == 5; }));
  EXPECT_EQ(requests_, 3);
}

TEST(IdentityCredentialsParse, RejectsUnusableAnswers) {
  for (const char* body :
       {"", "[]", "not json", R"({"Credentials":{}})", R"({"Credentials":{"AccessKeyId":"a"}})",
        R"({"Credentials":{"AccessKeyId":"a","SecretKey":"b","Expiration":"soon"}})",
        R"({"Credentials":{"AccessKeyId":"a","SecretKey":"b","Expiration":-5}})"}) {
    EXPECT_FALSE(IdentityCredentials::Parse(body).ok()) << body;
  }
  auto ok = IdentityCredentials::Parse(
      R"({"Credentials":{"AccessKeyId":"a","SecretKey":"b","SessionToken":"t","Expiration":7}})");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->session_token, "t");
  EXPECT_EQ(ok->expires_at, 7);
}

}  // namespace
}  // namespace Lark::test
