// The local S3 peer (s3rver behind our signature checks, src/tools/s3peer/peer.js) started for
// a test on a free loopback port and stopped with the object. Start() fails with a message that
// says what is missing when node or the installed modules are not there.
#pragma once

#include <string>

#include "platform/cloud/SigV4.h"
#include "platform/core/Result.h"
#include "support/TempDir.h"

namespace Lark::test {

class S3Peer {
 public:
  S3Peer();
  ~S3Peer();
  S3Peer(const S3Peer&) = delete;
  S3Peer& operator=(const S3Peer&) = delete;

  plat::Result<void> Start();
  void Stop();

  const std::string& Endpoint() const { return endpoint_; }
  const std::string& Region() const { return region_; }
  const std::string& Bucket() const { return bucket_; }
  const plat::cloud::Credentials& Credentials() const { return creds_; }
  // The file the peer writes when ready; the devserver's identity endpoint reads it.
  const std::string& InfoFile() const { return info_file_; }
  // Where s3rver keeps the objects of the bucket, and the faults file read at each request.
  std::string ObjectPath(const std::string& key) const;
  void SetFaults(const std::string& json) const;

 private:
  TempDir dir_;
  std::string info_file_;
  std::string endpoint_, region_, bucket_;
  plat::cloud::Credentials creds_;
  int pid_ = -1;
};

}  // namespace Lark::test
