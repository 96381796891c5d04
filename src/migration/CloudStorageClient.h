// The game's three storage operations over the platform's S3 client, with credentials from the
// anonymous identity endpoint; both are made on first use. A bucket name is "<bucket>/<prefix>":
// the part before the first "/" is the bucket, the rest goes before the object name. Answers
// come on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/KTSingleton.h"

namespace plat::cloud {
class IdentityCredentials;
class S3Client;
}  // namespace plat::cloud

namespace Lark {

class CloudStorageClient : public KTSingleton<CloudStorageClient> {
 public:
  enum class StorageResult { SUCCESS = 0, FAILED = 1 };
  using ResultCB = std::function<void(StorageResult)>;
  using ValidateCB =
      std::function<void(StorageResult, int64_t last_modified_utc, int64_t content_length)>;

  CloudStorageClient();
  ~CloudStorageClient();

  static CloudStorageClient& I();

  void PostObject(const std::string& bucketName, const std::string& LocalFilePath,
                  const std::string& FileName, ResultCB CB);
  // The object's body goes to `LocalFilePath` (written aside and renamed once whole), never to
  // memory; SuccessCB gets the number of bytes written.
  void GetObject(const std::string& bucketName, const std::string& FileName,
                 const std::string& LocalFilePath, std::function<void(int64_t)> SuccessCB,
                 std::function<void()> FailedCB);
  void ValidateStorageData(const std::string& bucketName, const std::string& FileName,
                           ValidateCB CB);

  // "bucket/a/b" + "x.db" -> {"bucket", "a/b/x.db"}.
  static std::pair<std::string, std::string> ObjectKey(const std::string& bucketName,
                                                       const std::string& FileName);

  // Each storage request's time-out; tests shorten it.
  double TimeoutSeconds = 30;

 private:
  plat::cloud::S3Client* Client();

  std::string identity_pool_id_, identity_region_, storage_region_;
  std::unique_ptr<plat::cloud::IdentityCredentials> credentials_;
  std::unique_ptr<plat::cloud::S3Client> client_;
};

}  // namespace Lark
