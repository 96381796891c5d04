// AWS Signature Version 4, the signing scheme of S3-compatible storage: a canonical form of the
// request is hashed, signed with a key derived from the secret, the date, the region and the
// service, and sent in the Authorization header. Each stage is its own function so the published
// test vectors can check them one by one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::cloud {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Credentials {
  std::string access_key;
  std::string secret_key;
  std::string session_token;  // empty for long-term keys
  int64_t expires_at = 0;     // UTC seconds; 0 = never
};

// What the signature covers.
struct SigningInput {
  std::string method;        // "GET", "PUT", "HEAD"
  std::string path;          // the request path as sent, already percent-encoded ("/b/k%20x")
  HeaderList query;          // decoded names and values
  HeaderList headers;        // every header to sign, host included
  std::string payload_hash;  // lower-case hex SHA-256 of the body, or "UNSIGNED-PAYLOAD"
};

namespace sigv4 {

inline constexpr const char* kAlgorithm = "AWS4-HMAC-SHA256";
// SHA-256 of the empty body.
inline constexpr const char* kEmptyPayloadHash =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// Percent-encodes everything but A-Z a-z 0-9 - _ . ~ (and "/" unless `encode_slash`).
std::string UriEncode(std::string_view text, bool encode_slash);
std::string Sha256Hex(std::string_view data);

// "host;range;x-amz-date": the lower-cased names, sorted.
std::string SignedHeaders(const HeaderList& headers);
std::string CanonicalRequest(const SigningInput& in);
// "20130524/us-east-1/s3/aws4_request"
std::string Scope(std::string_view date, std::string_view region, std::string_view service);
std::string StringToSign(std::string_view amz_date, std::string_view scope,
                         std::string_view canonical_request);
// Lower-case hex HMAC-SHA256 of the string to sign under the derived key.
std::string Signature(std::string_view secret, std::string_view date, std::string_view region,
                      std::string_view service, std::string_view string_to_sign);
std::string AuthorizationHeader(std::string_view access_key, std::string_view scope,
                                std::string_view signed_headers, std::string_view signature);

// "20130524T000000Z" for UTC seconds since 1970.
std::string AmzDate(int64_t utc_seconds);

}  // namespace sigv4

}  // namespace plat::cloud
