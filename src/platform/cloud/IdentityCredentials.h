// Temporary storage credentials from an identity endpoint, standing in for an anonymous identity
// pool: POST {"IdentityPoolId": pool} to the endpoint, and the answer carries
//   {"IdentityId": "...", "Credentials": {"AccessKeyId": "...", "SecretKey": "...",
//                                          "SessionToken": "...", "Expiration": <UTC seconds>}}
// The credentials are kept until shortly before they expire; callers asking meanwhile share one
// request. Answers run on the main thread, in the HTTP client's poll.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cloud/SigV4.h"
#include "platform/core/Result.h"
#include "platform/net/HttpClient.h"

namespace plat::cloud {

// Where a signed request gets its credentials from.
class CredentialSource {
 public:
  using Done = std::function<void(const Result<Credentials>&)>;
  virtual ~CredentialSource() = default;
  virtual void Get(Done done) = 0;
  // The peer refused the credentials: the next Get asks again.
  virtual void Invalidate() {}
};

// Fixed credentials (tests, tools).
class StaticCredentials final : public CredentialSource {
 public:
  explicit StaticCredentials(Credentials c) : c_(std::move(c)) {}
  void Get(Done done) override { done(c_); }

 private:
  Credentials c_;
};

class IdentityCredentials final : public CredentialSource {
 public:
  using Clock = std::function<int64_t()>;  // UTC seconds
  IdentityCredentials(net::HttpClient& http, std::string endpoint_url, std::string pool_id,
                      Clock clock = {});
  ~IdentityCredentials() override;

  void Get(Done done) override;
  void Invalidate() override;

  // Parses the endpoint's answer; public for tests.
  static Result<Credentials> Parse(std::string_view body);

  // Credentials this close to their expiry are fetched anew.
  static constexpr int64_t kRefreshMarginSeconds = 60;
  double TimeoutSeconds = 30;

 private:
  void Finish(const Result<Credentials>& r);

  net::HttpClient& http_;
  std::string url_;
  std::string pool_id_;
  Clock clock_;
  std::optional<Credentials> cached_;
  net::RequestHandle pending_;
  std::vector<Done> waiting_;
};

}  // namespace plat::cloud
