// The migration API and the identity endpoint of the local backend.
//
// The pairing of user ID and migration ID is kept in <state>/migration.json:
//   {"idLifetimeDays": 0, "records": {"<id>": {"userId", "appId", "platformId", "issuedAt",
//                                             "used", "migrations"}}}
// (a lifetime of 0 days never expires). Pair check status: "0" the pair is good, "1" unknown
// ID or another user's, "2" expired, "3" issued for another application.
//
// The identity endpoint hands out the S3 peer's credentials, read from the peer's info file at
// each request, with an hour's expiry.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include <openssl/rand.h>

#include "lark/BuildSettings.h"
#include "platform/core/Log.h"
#include "tools/devserver/DevServer.h"

namespace Lark::devserver {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// PairStatus compares a record's stored appId with this one. Issue stores the appId the request
// sent, so an ID issued for "11" is kept and later answers "3".
constexpr const char* kAppId = "10";
// Letters and digits a player cannot mistake for each other when typing the ID.
constexpr std::string_view kIdAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// Ten symbols from an alphabet of 32 give 32^10, or 2^50, possible IDs.
constexpr int kIdLength = 10;

// Unpredictable text from the alphabet: an issued ID is what protects a player's backup.
std::string RandomText(std::string_view alphabet, int length) {
  std::string out;
  while (static_cast<int>(out.size()) < length) {
    unsigned char b[32];
    // A failed generator gives empty text, never a shortened one; Issue takes that as a sign to
    // draw again.
    if (RAND_bytes(b, sizeof b) != 1) return "";
    for (unsigned char c : b) {
      // Rejection keeps every symbol equally likely.
      if (c >= 256 - 256 % alphabet.size()) continue;
      // Both alphabets in use (32 and 16 symbols) divide 256 evenly, so no byte is rejected for
      // them. An alphabet of 10 would reject 250 to 255, which would otherwise favour its first
      // six symbols.
      out += alphabet[c % alphabet.size()];
      if (static_cast<int>(out.size()) == length) break;
    }
  }
  return out;
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A file that cannot be opened reads as empty text, which the callers' non-throwing JSON parse
// then turns into "no object".
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps no records in memory: each request that needs them loads the state file, so an edit made
// by hand counts from the next request on. Handlers hold mutex_ from Load to Save, otherwise two
// requests at once could each write back a state without the other's change.
class MigrationModule final : public Module {
 public:
  explicit MigrationModule(std::string storage_info) : storage_info_(std::move(storage_info)) {}

  void Register(httplib::Server& http, ServerContext& context) override {
    ctx_ = &context;
    state_file_ = (fs::path(context.state_dir) / "migration.json").string();
    http.Post("/api/v2/appData",
              [this](const httplib::Request& q, httplib::Response& r) { Issue(q, r); });
    http.Get("/api/v2/appData/id/", [this](const httplib::Request& q, httplib::Response& r) {
      std::lock_guard lock(mutex_);
      json state = Load();
      Answer(q, r, json{{"status", std::to_string(PairStatus(state, q))}});
    });
    http.Get("/api/v2/appData/validate/", [this](const httplib::Request& q, httplib::Response& r) {
      std::lock_guard lock(mutex_);
      json state = Load();
      // The order matters: only status 0 proves that the record exists and is an object, which the
      // lookup and value() after it rely on.
      bool ok = PairStatus(state, q) == 0 &&
                !state["records"][q.get_param_value("_id")].value("used", false);
      Answer(q, r, json{{"validate", ok}});
    });
    http.Post("/api/v2/appData/migrate",
              [this](const httplib::Request& q, httplib::Response& r) { Migrate(q, r); });
    http.Post("/api/v1/identity/credentials",
              [this](const httplib::Request& q, httplib::Response& r) { Credentials(q, r); });
  }

 private:
  void Answer(const httplib::Request& q, httplib::Response& r, const json& body) {
    ctx_->faults->Respond(q, r, body.dump(), "application/json");
  }

  void BadRequest(httplib::Response& r, const std::string& why) {
    r.status = 400;
    r.set_content(json{{"error", why}}.dump(), "application/json");
  }

  // A missing or malformed file counts as a state without records. The result has a "records"
  // object in every case, and PairStatus needs that because it indexes a const state, where a
  // missing key is not allowed.
  json Load() const {
    json state = json::parse(ReadText(state_file_), nullptr, false);
    if (!state.is_object()) state = json::object();
    if (!state["records"].is_object()) state["records"] = json::object();
    return state;
  }

  bool Save(const json& state) const {
    // The text goes to a neighbouring file that then replaces the old one by rename, so a failed
    // write leaves the previous state in place. The inner block closes the stream before the
    // rename.
    const std::string tmp = state_file_ + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << state.dump(1);
      if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, state_file_, ec);
    return !ec;
  }

  // The first failing check decides: a wrong user gets 1 even if the pair is also expired, and a
  // foreign application gets 3 before age is looked at. Expects a state that came from Load.
  static int PairStatus(const json& state, const httplib::Request& q) {
    const std::string id = q.get_param_value("_id");
    const std::string user = q.get_param_value("userId");
    auto it = state["records"].find(id);
    if (id.empty() || it == state["records"].end() || !it->is_object()) return 1;
    if (it->value("userId", "") != user) return 1;
    if (it->value("appId", "") != kAppId) return 3;
    const int64_t days = state.value("idLifetimeDays", int64_t{0});
    // With a lifetime of 7 days the limit is issuedAt + 604800 seconds; at that very second the
    // pair is still good, one second later it is expired.
    if (days > 0 && Now() > it->value("issuedAt", int64_t{0}) + days * 86400) return 2;
    return 0;
  }

  void Issue(const httplib::Request& q, httplib::Response& r) {
    json body = json::parse(q.body, nullptr, false);
    // Gives empty text for a member that is missing or not a string. The is_object test comes
    // first because indexing a failed parse by key would throw.
    auto text = [&](const char* k) {
      return body.is_object() && body[k].is_string() ? body[k].get<std::string>() : std::string();
    };
    const std::string user = text("userId");
    if (user.empty() || user.size() > 64) return BadRequest(r, "userId is needed");
    if (text("appId").empty()) return BadRequest(r, "appId is needed");
    std::lock_guard lock(mutex_);
    json state = Load();
    std::string id;
    // Draws again when the generator failed or the ID is taken. The lock is already held, so no
    // other request can claim the same ID before Save.
    do {
      id = RandomText(kIdAlphabet, kIdLength);
    } while (id.empty() || state["records"].contains(id));
    state["records"][id] = {
        {"userId", user},    {"appId", text("appId")}, {"platformId", text("platformId")},
        {"issuedAt", Now()}, {"used", false},          {"migrations", 0}};
    if (!Save(state)) {
      r.status = 500;
      return;
    }
    // The answer is the bare ID as plain text, unlike the JSON objects the other endpoints send.
    ctx_->faults->Respond(q, r, id, "text/plain");
  }

  // Marks the pair as used, after which the validate endpoint answers false while the id endpoint
  // can still answer "0". A repeated call succeeds too and takes "migrations" from 1 to 2.
  void Migrate(const httplib::Request& q, httplib::Response& r) {
    json body = json::parse(q.body, nullptr, false);
    if (!body.is_object() || !body["_id"].is_string()) return BadRequest(r, "_id is needed");
    std::lock_guard lock(mutex_);
    json state = Load();
    const std::string id = body["_id"].get<std::string>();
    auto it = state["records"].find(id);
    if (it == state["records"].end() || !body["userId"].is_string() ||
        it->value("userId", "") != body["userId"].get<std::string>())
      return BadRequest(r, "unknown pair");
    (*it)["used"] = true;
    (*it)["migrations"] = it->value("migrations", 0) + 1;
    if (!Save(state)) {
      r.status = 500;
      return;
    }
    Answer(q, r, json{{"result", "ok"}});
  }

  void Credentials(const httplib::Request& q, httplib::Response& r) {
    json body = json::parse(q.body, nullptr, false);
    if (!body.is_object() || !body["IdentityPoolId"].is_string() ||
        body["IdentityPoolId"].get<std::string>() != Lark::build::kIdentityPoolId)
      return BadRequest(r, "unknown identity pool");
    // No path, no file and a half-written file all end as a failed parse, which the next test
    // answers with 503.
    json info = json::parse(storage_info_.empty() ? "" : ReadText(storage_info_), nullptr, false);
    if (!info.is_object() || !info["accessKeyId"].is_string()) {
      r.status = 503;
      r.set_content(json{{"error", "no storage peer is running"}}.dump(), "application/json");
      return;
    }
    // A new identity of 32 hex digits is drawn for each request; none is stored.
    const std::string identity = RandomText("0123456789abcdef", 32);
    json answer = {{"IdentityId", std::string(Lark::build::kIdentityRegion) + ":" + identity},
                   {"Credentials",
                    {{"AccessKeyId", info["accessKeyId"]},
                     {"SecretKey", info.value("secretAccessKey", "")},
                     {"SessionToken", info.value("sessionToken", "")},
                     {"Expiration", Now() + 3600}}}};
    Answer(q, r, answer);
  }

  std::string storage_info_;
  std::string state_file_;
  // Null until Register runs; the handlers use it only afterwards.
  ServerContext* ctx_ = nullptr;
  // Guards the file at state_file_, not a member.
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Module> MakeMigrationModule(std::string storage_info_file) {
  return std::make_unique<MigrationModule>(std::move(storage_info_file));
}

}  // namespace Lark::devserver
