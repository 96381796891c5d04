/*
 * Fetches temporary credentials over HTTP and caches them. Get answers from the cache when it is
 * fresh enough; otherwise it queues the caller and starts a request unless one is running. Finish
 * stores a good answer and passes the result, good or bad, to everyone in the queue. A failure is
 * not cached, so the next Get tries again.
 */
#include "platform/cloud/IdentityCredentials.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace plat::cloud {

IdentityCredentials::IdentityCredentials(net::HttpClient& http, std::string endpoint_url,
                                         std::string pool_id, Clock clock)
    : http_(http),
      url_(std::move(endpoint_url)),
      pool_id_(std::move(pool_id)),
      clock_(clock ? std::move(clock) : [] { return static_cast<int64_t>(std::time(nullptr)); }) {}

IdentityCredentials::~IdentityCredentials() = default;

Result<Credentials> IdentityCredentials::Parse(std::string_view body) {
  // Parsing with exceptions off gives a discarded value for bad JSON, which the next check turns
  // into a failure.
  auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    return Fail("the identity endpoint did not answer JSON");
  auto c = doc.find("Credentials");
  if (c == doc.end() || !c->is_object()) return Fail("the identity answer has no Credentials");
  // A missing field and one that is not a string both read as empty. That fails the answer for the
  // two keys but is accepted for the session token.
  auto text = [&](const char* name) -> std::string {
    auto it = c->find(name);
    return it != c->end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  Credentials out;
  out.access_key = text("AccessKeyId");
  out.secret_key = text("SecretKey");
  out.session_token = text("SessionToken");
  if (out.access_key.empty() || out.secret_key.empty())
    return Fail("the identity answer lacks the access key or the secret");
  if (auto e = c->find("Expiration"); e != c->end()) {
    if (!e->is_number()) return Fail("the identity answer has a malformed Expiration");
    double v = e->get<double>();
    // The upper bound keeps the cast below in range and also refuses a time given in milliseconds,
    // such as 1.7e12.
    if (!(v > 0 && v < 1e12)) return Fail("the identity answer has a malformed Expiration");
    out.expires_at = static_cast<int64_t>(v);
  }
  return out;
}

void IdentityCredentials::Get(Done done) {
  // With an expiry of 1000 the cache serves up to clock 939 and is fetched anew from 940. An
  // expiry of 0 is taken as no expiry. A cached answer calls `done` before Get returns.
  if (cached_ &&
      (cached_->expires_at == 0 || clock_() + kRefreshMarginSeconds < cached_->expires_at)) {
    done(*cached_);
    return;
  }
  cached_.reset();
  waiting_.push_back(std::move(done));
  if (pending_.Valid()) return;
  net::Request r;
  r.url = url_;
  r.method = net::Method::Post;
  r.headers = {{"Content-Type", "application/json"}};
  r.body = nlohmann::json{{"IdentityPoolId", pool_id_}}.dump();
  r.connect_timeout = TimeoutSeconds;
  r.total_timeout = TimeoutSeconds;
  pending_ = http_.Send(std::move(r), [this](const net::Response& res) {
    if (!res.ok()) {
      Finish(Fail("identity endpoint: " + res.error));
      return;
    }
    Finish(
        Parse(std::string_view(reinterpret_cast<const char*>(res.body.data()), res.body.size())));
  });
}

void IdentityCredentials::Invalidate() {
  // A request already under way is left running, and its answer still fills the cache.
  cached_.reset();
}

void IdentityCredentials::Finish(const Result<Credentials>& r) {
  // The handle is done; letting it go here is what allows the next request.
  pending_ = net::RequestHandle();
  if (r.ok()) cached_ = r.value();
  // The queue is emptied before the callbacks run, so one that calls Get again joins a new queue
  // instead of changing the one being walked.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& w : waiting) w(r);
}

}  // namespace plat::cloud
