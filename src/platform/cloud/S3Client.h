// A small S3 REST client: put an object from a file, get an object into a file, read an object's
// metadata. Requests are path-style ("<endpoint>/<bucket>/<key>"), signed with Signature V4 over
// the HTTP client, and answer on the main thread. Uploads stream the file and carry its MD5
// (Content-MD5) and SHA-256, so the peer refuses a body that changed on the way.
//
// Every operation is owned by the client: destroying it cancels what is in flight, and no
// callback runs afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "platform/cloud/IdentityCredentials.h"
#include "platform/core/Result.h"
#include "platform/net/HttpClient.h"

namespace plat::cloud {

struct StorageConfig {
  std::string endpoint;  // "http://127.0.0.1:4569" (no trailing slash needed)
  std::string region;    // signs the requests
  double timeout_seconds = 60;
};

struct ObjectInfo {
  int64_t last_modified = 0;  // UTC seconds
  int64_t content_length = 0;
  std::string etag;
};

// How a request failed: `status` is the HTTP status, 0 when no answer came.
struct StorageFailure {
  long status = 0;
  std::string message;
};

template <typename T>
using StorageDone = std::function<void(const T&)>;

struct PutResult {
  bool ok = false;
  StorageFailure failure;
};
struct InfoResult {
  bool ok = false;
  ObjectInfo info;
  StorageFailure failure;
};

class S3Client {
 public:
  using Clock = std::function<int64_t()>;  // UTC seconds, for the request date
  S3Client(net::HttpClient& http, StorageConfig config, CredentialSource& credentials,
           Clock clock = {});
  ~S3Client();
  S3Client(const S3Client&) = delete;
  S3Client& operator=(const S3Client&) = delete;

  void PutObjectFromFile(const std::string& bucket, const std::string& key,
                         const std::string& local_path, StorageDone<PutResult> done);
  // The body goes to the temporary of `local_path` through the atomic writer and is renamed to
  // `local_path` once it arrived whole; a failure leaves no file. `info` holds the answer's length
  // and date.
  void GetObjectToFile(const std::string& bucket, const std::string& key,
                       const std::string& local_path, StorageDone<InfoResult> done);
  void HeadObject(const std::string& bucket, const std::string& key, StorageDone<InfoResult> done);

  size_t InFlight() const { return ops_.size(); }

  // Builds the signed request; public for tests.
  struct Signed {
    std::string url;
    HeaderList headers;
  };
  static Signed Sign(const StorageConfig& config, const Credentials& creds,
                     const std::string& method, const std::string& bucket, const std::string& key,
                     const std::string& payload_hash, HeaderList extra, int64_t now);

 private:
  struct Op;
  enum class OpKind : int;
  using OpList = std::list<std::shared_ptr<Op>>;
  std::shared_ptr<Op> NewOp(OpKind kind, const std::string& bucket, const std::string& key,
                            const std::string& local_path);
  void Run(std::shared_ptr<Op> op);
  void Send(const std::shared_ptr<Op>& op, const Credentials& creds);
  void Done(const std::shared_ptr<Op>& op, const net::Response& res);
  void Fail(const std::shared_ptr<Op>& op, StorageFailure f);
  void Remove(const std::shared_ptr<Op>& op);

  net::HttpClient& http_;
  StorageConfig config_;
  CredentialSource& credentials_;
  Clock clock_;
  OpList ops_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat::cloud
