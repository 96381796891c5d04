// The four requests of the migration API. Every request, POST included, gives up after
// `TimeoutSeconds`; a transport failure, a time-out, a status other than 2xx or an answer that
// cannot be read gives ErrorAPI. Answers come on the main thread; destroying the object drops
// the requests in flight without answers.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "migration/MigrationResult.h"
#include "platform/net/HttpClient.h"

namespace Lark {

class MigrationApi {
 public:
  using Done = std::function<void(MigrationResult)>;
  using IdDone = std::function<void(MigrationResult, const std::string& id)>;

  MigrationApi();
  ~MigrationApi();

  // Issue ID: the answer's text (trimmed) is the new ID, accepted only in the form
  // DataMigrationData::IsValidMigrationId allows.
  void RequestId(const std::string& userId, IdDone done);
  // Pair check: "status" 0 -> Success, another number -> ErrorInvalidId.
  void CheckPair(const std::string& migrationId, const std::string& userId, Done done);
  // Data check: "validate" true -> Success, false -> ErrorUsedId.
  void CheckData(const std::string& migrationId, const std::string& userId, Done done);
  // Count: the answer is not looked at; always Success.
  void CountMigration(const std::string& migrationId, const std::string& userId, Done done);

  // What the answers mean; public for tests.
  static MigrationResult ParsePairAnswer(std::string_view body);
  static MigrationResult ParseDataAnswer(std::string_view body);
  static std::string ParseIssuedId(std::string_view body);

  double TimeoutSeconds = 30;
  size_t InFlight() const { return requests_.size(); }

 private:
  void Send(plat::net::Request r, std::function<void(const plat::net::Response&)> done);
  plat::net::Request Get(const char* path, const std::string& id, const std::string& user) const;
  plat::net::Request Post(const char* path, std::string body) const;

  std::list<plat::net::RequestHandle> requests_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Lark
