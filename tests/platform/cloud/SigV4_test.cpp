// Signature V4 against the scheme's two published examples, stage by stage, and the request the
// storage client builds from the same parts.
#include "platform/cloud/SigV4.h"

#include <gtest/gtest.h>

#include "platform/cloud/S3Client.h"

namespace Lark::test {
namespace {

using namespace plat::cloud;

struct Vector {
  const char* name;
  SigningInput input;
  const char* amz_date;
  const char* secret;
  const char* region;
  const char* service;
  const char* canonical;
  const char* canonical_hash;
  const char* signature;
};

const Vector kVectors[] = {
    {"s3_get_with_range",
     {"GET",
      "/test.txt",
      {},
      {{"Host", "examplebucket.s3.amazonaws.com"},
       {"Range", "bytes=0-9"},
       {"x-amz-content-sha256", sigv4::kEmptyPayloadHash},
       {"x-amz-date", "20130524T000000Z"}},
      sigv4::kEmptyPayloadHash},
     "20130524T000000Z",
     "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
     "us-east-1",
     "s3",
     "GET\n/test.txt\n\nhost:examplebucket.s3.amazonaws.com\nrange:bytes=0-9\n"
     "x-amz-content-sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
     "x-amz-date:20130524T000000Z\n\nhost;range;x-amz-content-sha256;x-amz-date\n"
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
     "7344ae5b7ee6c3e7e6b0fe0640412a37625d1fbfff95c48bbb2dc43964946972",
     "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
    // Repeated query keys come sorted by name, then by value; the query is given out of order.
    {"repeated_query_keys_and_date_header",
     {"GET",
      "/",
      {{"foo", "aha"}, {"foo", "Zoo"}},
      {{"Host", "host.foo.com"}, {"Date", "Mon, 09 Sep 2011 23:36:00 GMT"}},
      sigv4::kEmptyPayloadHash},
     "20110909T233600Z",
     "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY",
     "us-east-1",
     "host",
     "GET\n/\nfoo=Zoo&foo=aha\ndate:Mon, 09 Sep 2011 23:36:00 GMT\nhost:host.foo.com\n\n"
     "date;host\ne3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
     "e25f777ba161a0f1baf778a87faf057187cf5987f17953320e3ca399feb5f00d",
     "be7148d34ebccdc6423b19085378aa0bee970bdc61d144bd1a8c48c33079ab09"},
};

class SigV4Vector : public ::testing::TestWithParam<Vector> {};

TEST_P(SigV4Vector, EveryStageMatches) {
  const Vector& v = GetParam();
  const std::string canonical = sigv4::CanonicalRequest(v.input);
  EXPECT_EQ(canonical, v.canonical);
  EXPECT_EQ(sigv4::Sha256Hex(canonical), v.canonical_hash);
  const std::string date = std::string(v.amz_date).substr(0, 8);
  const std::string scope = sigv4::Scope(date, v.region, v.service);
  const std::string sts = sigv4::StringToSign(v.amz_date, scope, canonical);
  EXPECT_EQ(
      sts, std::string("AWS4-HMAC-SHA256\n") + v.amz_date + "\n" + scope + "\n" + v.canonical_hash);
  EXPECT_EQ(sigv4::Signature(v.secret, date, v.region, v.service, sts), v.signature);
}

INSTANTIATE_TEST_SUITE_P(Published, SigV4Vector, ::testing::ValuesIn(kVectors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SigV4, AuthorizationHeaderOfTheFirstVector) {
  const Vector& v = kVectors[0];
  EXPECT_EQ(sigv4::AuthorizationHeader("AKIAIOSFODNN7EXAMPLE",
                                       sigv4::Scope("20130524", "us-east-1", "s3"),
                                       sigv4::SignedHeaders(v.input.headers), v.signature),
            "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request,"
            "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date,"
            "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
}

TEST(SigV4, CanonicalHeadersTrimFoldAndJoinRepeatedNames) {
  SigningInput in{"GET", "/", {}, {{"X-A", "  two   words "}, {"x-a", "second"}, {"B", "x"}}, "p"};
  EXPECT_EQ(sigv4::CanonicalRequest(in), "GET\n/\n\nb:x\nx-a:two words,second\n\nb;x-a\np");
}

TEST(SigV4, UriEncodeKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(sigv4::UriEncode("a-z_0.9~/ +é", false), "a-z_0.9~/%20%2B%C3%A9");
  EXPECT_EQ(sigv4::UriEncode("a/b", true), "a%2Fb");
}

TEST(SigV4, AmzDateIsUtc) {
  EXPECT_EQ(sigv4::AmzDate(1369353600), "20130524T000000Z");
}

// The client's request: a path-style URL with the key encoded once, the session token signed,
// and a signature over exactly the headers it sends plus the host.
TEST(S3ClientSigning, SignsThePathStyleRequest) {
  StorageConfig config{"http://127.0.0.1:9000/", "us-east-1"};
  Credentials creds{"AK", "SECRET", "TOKEN", 0};
  auto s = S3Client::Sign(config, creds, "PUT", "bucket", "vega/a b.db", "abc", {}, 1369353600);
  EXPECT_EQ(s.url, "http://127.0.0.1:9000/bucket/vega/a%20b.db");
  std::string auth;
  bool has_host = false, has_token = false;
  for (const auto& [k, v] : s.headers) {
    if (k == "Authorization") auth = v;
    if (k == "host") has_host = true;
    if (k == "x-amz-security-token") has_token = v == "TOKEN";
  }
  EXPECT_FALSE(has_host) << "libcurl sends the host header itself";
  EXPECT_TRUE(has_token);
  SigningInput in{"PUT",
                  "/bucket/vega/a%20b.db",
                  {},
                  {{"host", "127.0.0.1:9000"},
                   {"x-amz-content-sha256", "abc"},
                   {"x-amz-date", "20130524T000000Z"},
                   {"x-amz-security-token", "TOKEN"}},
                  "abc"};
  const std::string scope = sigv4::Scope("20130524", "us-east-1", "s3");
  const std::string sig =
      sigv4::Signature("SECRET", "20130524", "us-east-1", "s3",
                       sigv4::StringToSign("20130524T000000Z", scope, sigv4::CanonicalRequest(in)));
  EXPECT_EQ(auth, sigv4::AuthorizationHeader("AK", scope, sigv4::SignedHeaders(in.headers), sig));
}

}  // namespace
}  // namespace Lark::test
