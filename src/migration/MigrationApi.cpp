/*
 * Builds the migration requests, sends them and turns each answer into a MigrationResult. The
 * public calls make a request with Get or Post and hand it to Send with a callback that checks the
 * transport result first and only then parses the body. Send keeps the handle in requests_ until
 * the answer comes. The parsers use no object state, so they can be run on a plain string.
 */
#include "migration/MigrationApi.h"

#include <nlohmann/json.hpp>

#include "common/KTUtil.h"
#include "migration/DataMigrationData.h"
#include "platform/core/Log.h"

namespace Lark {

namespace {

// The view points into the response's body and is valid only as long as the response is.
std::string_view Text(const plat::net::Response& r) {
  return {reinterpret_cast<const char*>(r.body.data()), r.body.size()};
}

}  // namespace

MigrationApi::MigrationApi() = default;

MigrationApi::~MigrationApi() {
  *alive_ = false;
}

// Both values are URL-encoded, so that an "&" or "=" in them cannot split the query into other
// parameters.
plat::net::Request MigrationApi::Get(const char* path, const std::string& id,
                                     const std::string& user) const {
  plat::net::Request r;
  r.url = DataMigrationData::ApiUrl() + path + "?_id=" + KTUtil::GetUrlEncodedText(id) +
          "&userId=" + KTUtil::GetUrlEncodedText(user);
  r.connect_timeout = TimeoutSeconds;
  r.total_timeout = TimeoutSeconds;
  return r;
}

plat::net::Request MigrationApi::Post(const char* path, std::string body) const {
  plat::net::Request r;
  r.url = DataMigrationData::ApiUrl() + path;
  r.method = plat::net::Method::Post;
  r.headers = {{"Content-Type", "application/json"}};
  r.body = std::move(body);
  // Without a time-out of its own a POST could keep the busy screen, which ignores the back
  // key, for ever.
  r.connect_timeout = TimeoutSeconds;
  r.total_timeout = TimeoutSeconds;
  return r;
}

// Calls done on the main thread later, except without an HTTP client: then done runs before Send
// returns, so a caller must have its own state ready first.
void MigrationApi::Send(plat::net::Request r,
                        std::function<void(const plat::net::Response&)> done) {
  auto* http = plat::net::HttpClient::Current();
  if (!http) {
    plat::net::Response none;
    none.error = "no HTTP client";
    done(none);
    return;
  }
  // The slot exists before the request starts, so the callback has an entry to erase. List
  // iterators stay valid while other requests come and go.
  requests_.emplace_back();
  auto it = std::prev(requests_.end());
  std::weak_ptr<bool> alive = alive_;
  *it = http->Send(std::move(r), [this, alive, it, done](const plat::net::Response& res) {
    // alive_ is declared after requests_ and so is destroyed before it; a callback that runs while
    // the handles are being released finds it gone and leaves the object alone.
    if (!alive.lock()) return;
    // The handle is done: letting it go here only frees it.
    requests_.erase(it);
    done(res);
  });
}

// Strips white space at both ends, so " AB\n" is judged as "AB". Anything not in the accepted form
// becomes an empty string, which RequestId reports as ErrorAPI.
std::string MigrationApi::ParseIssuedId(std::string_view body) {
  while (!body.empty() && std::isspace(static_cast<unsigned char>(body.front())))
    body.remove_prefix(1);
  while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back())))
    body.remove_suffix(1);
  return DataMigrationData::IsValidMigrationId(body) ? std::string(body) : std::string();
}

// Broken JSON does not throw here: the parser returns a value that is not an object. A status of 0
// or "0" is Success and 3 is ErrorInvalidId, while 0.0, true or a number too large for long long
// is ErrorAPI.
MigrationResult MigrationApi::ParsePairAnswer(std::string_view body) {
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object()) return MigrationResult::ErrorAPI;
  auto s = j.find("status");
  if (s == j.end()) return MigrationResult::ErrorAPI;
  // Read as text and parsed as a decimal integer: "0" and 0 both mean a good pair.
  std::string text = s->is_string()           ? s->get<std::string>()
                     : s->is_number_integer() ? s->dump()
                                              : "";
  if (text.empty()) return MigrationResult::ErrorAPI;
  size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(text, &used, 10);
  } catch (...) {
    return MigrationResult::ErrorAPI;
  }
  // stoll stops at the first character that is no digit: "0x" gives 0 with one character used out
  // of two, and must not pass as a good pair.
  if (used != text.size()) return MigrationResult::ErrorAPI;
  return v == 0 ? MigrationResult::Success : MigrationResult::ErrorInvalidId;
}

// Takes a real JSON boolean only; the text "true" is ErrorAPI, not Success.
MigrationResult MigrationApi::ParseDataAnswer(std::string_view body) {
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object()) return MigrationResult::ErrorAPI;
  auto v = j.find("validate");
  if (v == j.end() || !v->is_boolean()) return MigrationResult::ErrorAPI;
  return v->get<bool>() ? MigrationResult::Success : MigrationResult::ErrorUsedId;
}

void MigrationApi::RequestId(const std::string& userId, IdDone done) {
  nlohmann::ordered_json body = {{"userId", userId},
                                 {"appId", DataMigrationData::AppId},
                                 {"appdata", ""},
                                 {"platformId", DataMigrationData::PlatformId},
                                 {"del", "false"}};
  Send(Post(DataMigrationData::PostRequestId, body.dump()), [done](const plat::net::Response& res) {
    if (!res.ok()) {
      plat::log::Warn("data transfer: the ID request failed: " + res.error);
      done(MigrationResult::ErrorAPI, "");
      return;
    }
    std::string id = ParseIssuedId(Text(res));
    if (id.empty()) {
      plat::log::Warn("data transfer: the ID request answered no usable ID");
      done(MigrationResult::ErrorAPI, "");
      return;
    }
    done(MigrationResult::Success, id);
  });
}

void MigrationApi::CheckPair(const std::string& migrationId, const std::string& userId, Done done) {
  Send(Get(DataMigrationData::GetId, migrationId, userId), [done](const plat::net::Response& res) {
    done(res.ok() ? ParsePairAnswer(Text(res)) : MigrationResult::ErrorAPI);
  });
}

void MigrationApi::CheckData(const std::string& migrationId, const std::string& userId, Done done) {
  Send(Get(DataMigrationData::GetValidate, migrationId, userId),
       [done](const plat::net::Response& res) {
         done(res.ok() ? ParseDataAnswer(Text(res)) : MigrationResult::ErrorAPI);
       });
}

// A failed request also ends in Success, so the result says nothing about whether the server
// counted it.
void MigrationApi::CountMigration(const std::string& migrationId, const std::string& userId,
                                  Done done) {
  nlohmann::ordered_json body = {{"_id", migrationId}, {"userId", userId}};
  Send(Post(DataMigrationData::PostMigrate, body.dump()),
       [done](const plat::net::Response&) { done(MigrationResult::Success); });
}

}  // namespace Lark
