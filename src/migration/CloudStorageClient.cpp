/*
 * Turns uploads, downloads and metadata checks into S3 requests and reports each outcome through
 * the caller's callback, which may be empty. Each operation first asks Client() for the shared S3
 * client, then has ObjectKey split the bucket name. If no client can be made, the failure callback
 * runs before the operation returns; otherwise the outcome comes with the client's answer. The
 * pool ID and regions are read at construction but the storage endpoint only when the client is
 * built, so SetStorageUrl has no effect on a client that exists.
 */
#include "migration/CloudStorageClient.h"

#include "common/ServerHosts.h"
#include "migration/DataMigrationData.h"
#include "platform/cloud/IdentityCredentials.h"
#include "platform/cloud/S3Client.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace Lark {

CloudStorageClient::CloudStorageClient()
    : identity_pool_id_(DataMigrationData::IdentityPoolId()),
      identity_region_(DataMigrationData::IdentityRegion()),
      storage_region_(DataMigrationData::StorageRegion()) {
  _isDontDestroy = true;
}

CloudStorageClient::~CloudStorageClient() {
  // The client's requests go before the credentials they may still be waiting for.
  client_.reset();
  credentials_.reset();
}

CloudStorageClient& CloudStorageClient::I() {
  if (auto* c = Instance()) return *c;
  return *Adopt(std::make_unique<CloudStorageClient>());
}

plat::cloud::S3Client* CloudStorageClient::Client() {
  if (client_) return client_.get();
  auto* http = plat::net::HttpClient::Current();
  if (!http) {
    plat::log::Error("storage: no HTTP client");
    return nullptr;
  }
  // A peer that is not up yet gives no endpoint: fail this call, ask again on the next.
  std::string url = DataMigrationData::StorageUrl();
  if (url.empty()) {
    plat::log::Error("storage: no storage endpoint");
    return nullptr;
  }
  // The credentials are made first because the S3 client is given a reference to them.
  // TimeoutSeconds is read here, once, so a test has to shorten it before the first request.
  credentials_ = std::make_unique<plat::cloud::IdentityCredentials>(
      *http, ServerHosts::Url(DataMigrationData::IdentityPath), identity_pool_id_);
  credentials_->TimeoutSeconds = TimeoutSeconds;
  client_ = std::make_unique<plat::cloud::S3Client>(
      *http, plat::cloud::StorageConfig{url, storage_region_, TimeoutSeconds}, *credentials_);
  return client_.get();
}

std::pair<std::string, std::string> CloudStorageClient::ObjectKey(const std::string& bucketName,
                                                                  const std::string& FileName) {
  auto slash = bucketName.find('/');
  if (slash == std::string::npos) return {bucketName, FileName};
  // Trailing slashes go so that the join below adds exactly one: "b/x//" with "f.db" gives {"b",
  // "x/f.db"}. For "b/" the prefix is empty and the key is plain "f.db", without a leading slash.
  std::string prefix = bucketName.substr(slash + 1);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  return {bucketName.substr(0, slash), prefix.empty() ? FileName : prefix + "/" + FileName};
}

void CloudStorageClient::PostObject(const std::string& bucketName, const std::string& LocalFilePath,
                                    const std::string& FileName, ResultCB CB) {
  auto* c = Client();
  if (!c) {
    if (CB) CB(StorageResult::FAILED);
    return;
  }
  auto [bucket, key] = ObjectKey(bucketName, FileName);
  // The callback is captured by value because the caller's copy may be gone when the answer comes.
  // The reason for a failure goes only to the log; the caller just sees FAILED.
  c->PutObjectFromFile(bucket, key, LocalFilePath, [CB](const plat::cloud::PutResult& r) {
    if (!r.ok) plat::log::Warn("storage: upload failed: " + r.failure.message);
    if (CB) CB(r.ok ? StorageResult::SUCCESS : StorageResult::FAILED);
  });
}

void CloudStorageClient::GetObject(const std::string& bucketName, const std::string& FileName,
                                   const std::string& LocalFilePath,
                                   std::function<void(int64_t)> SuccessCB,
                                   std::function<void()> FailedCB) {
  auto* c = Client();
  if (!c) {
    if (FailedCB) FailedCB();
    return;
  }
  auto [bucket, key] = ObjectKey(bucketName, FileName);
  c->GetObjectToFile(bucket, key, LocalFilePath,
                     [SuccessCB, FailedCB](const plat::cloud::InfoResult& r) {
                       if (!r.ok) {
                         plat::log::Warn("storage: download failed: " + r.failure.message);
                         if (FailedCB) FailedCB();
                       } else if (SuccessCB) {
                         SuccessCB(r.info.content_length);
                       }
                     });
}

void CloudStorageClient::ValidateStorageData(const std::string& bucketName,
                                             const std::string& FileName, ValidateCB CB) {
  auto* c = Client();
  if (!c) {
    if (CB) CB(StorageResult::FAILED, 0, 0);
    return;
  }
  auto [bucket, key] = ObjectKey(bucketName, FileName);
  c->HeadObject(bucket, key, [CB](const plat::cloud::InfoResult& r) {
    if (!CB) return;
    // Test the result before using the numbers: on failure both are 0, which says nothing about
    // the object. Unlike the two transfers, a failed check is not logged here.
    if (!r.ok)
      CB(StorageResult::FAILED, 0, 0);
    else
      CB(StorageResult::SUCCESS, r.info.last_modified, r.info.content_length);
  });
}

}  // namespace Lark
