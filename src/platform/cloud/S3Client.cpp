/*
 * Stores, fetches and queries objects on an S3-style service with signed HTTP requests. Each
 * public call makes an Op, kept in ops_ until it ends; Run gets credentials for it, Send signs and
 * sends it, and Done or Fail removes it and calls the caller back. An upload is hashed first,
 * because the signature covers the body's hash. If the service names bad or expired credentials,
 * Done drops them and goes through Run once more. Callbacks hold weak pointers, so an answer that
 * arrives after its operation has gone is ignored.
 */
#include "platform/cloud/S3Client.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/core/Encoding.h"

namespace plat::cloud {

namespace {

// `ok` turns true only after the whole file has been read and both hashes are filled in.
struct Digest {
  bool ok = false;
  std::string sha256_hex;
  std::string md5_base64;
};

// SHA-256 (for the signature) and MD5 (for Content-MD5) of a file in one pass.
Digest DigestFile(const std::string& path) {
  Digest d;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return d;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> sha(EVP_MD_CTX_new(), &EVP_MD_CTX_free),
      md5(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!sha || !md5 || EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestInit_ex(md5.get(), EVP_md5(), nullptr) != 1)
    return d;
  std::vector<unsigned char> buf(64 * 1024);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f.get())) > 0) {
    EVP_DigestUpdate(sha.get(), buf.data(), n);
    EVP_DigestUpdate(md5.get(), buf.data(), n);
  }
  // fread returns 0 at the end of the file and on an error alike; without this check a half-read
  // file would pass with the wrong hashes.
  if (std::ferror(f.get())) return d;
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  // `len` receives the digest's real size, 32 bytes for SHA-256 and 16 for MD5, so the one buffer
  // serves both.
  EVP_DigestFinal_ex(sha.get(), out, &len);
  d.sha256_hex = encoding::Hex(out, len);
  EVP_DigestFinal_ex(md5.get(), out, &len);
  d.md5_base64 = encoding::Base64Encode(std::string_view(reinterpret_cast<const char*>(out), len));
  d.ok = true;
  return d;
}

// Header names are compared without regard to case, as HTTP requires. The first match wins, and a
// missing header looks the same as an empty one.
std::string Header(const net::Response& r, std::string_view name) {
  for (const auto& [k, v] : r.headers) {
    if (k.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < k.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(k[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    if (same) return v;
  }
  return "";
}

// The peer's error code from an S3 error document ("<Code>NoSuchKey</Code>"), if any.
std::string ErrorCode(const net::Response& r) {
  std::string_view body(reinterpret_cast<const char*>(r.body.data()), r.body.size());
  auto a = body.find("<Code>");
  auto b = body.find("</Code>");
  if (a == std::string_view::npos || b == std::string_view::npos || b < a) return "";
  // Skips the 6 characters of the opening tag. For "<Code>NoSuchKey</Code>" the tags are found at
  // 0 and 15, which leaves the 9 characters from 6. The cap of 64 keeps a strange answer from
  // flooding the error message.
  a += 6;
  return std::string(body.substr(a, std::min<size_t>(b - a, 64)));
}

// A header that is missing or does not parse leaves its field at the default instead of failing
// the operation.
ObjectInfo InfoOf(const net::Response& r) {
  ObjectInfo info;
  std::string lm = Header(r, "Last-Modified");
  if (!lm.empty()) {
    time_t t = curl_getdate(lm.c_str(), nullptr);
    if (t > 0) info.last_modified = static_cast<int64_t>(t);
  }
  std::string cl = Header(r, "Content-Length");
  if (!cl.empty()) {
    char* end = nullptr;
    long long v = std::strtoll(cl.c_str(), &end, 10);
    // The whole text has to be a number: "12abc" stops early and is ignored.
    if (end && *end == '\0' && v >= 0) info.content_length = v;
  }
  info.etag = Header(r, "ETag");
  return info;
}

}  // namespace

enum class S3Client::OpKind : int { Put, Get, Head };

// The state of one operation across its credential and HTTP steps. A Put fills put_done and the
// other kinds fill info_done, so Fail can try both and reach the one that was set.
struct S3Client::Op {
  OpKind kind;
  std::string bucket, key, local_path;
  Digest digest;
  StorageDone<PutResult> put_done;
  StorageDone<InfoResult> info_done;
  net::RequestHandle request;
  bool retried_credentials = false;
};

S3Client::S3Client(net::HttpClient& http, StorageConfig config, CredentialSource& credentials,
                   Clock clock)
    : http_(http),
      config_(std::move(config)),
      credentials_(credentials),
      clock_(clock ? std::move(clock) : [] { return static_cast<int64_t>(std::time(nullptr)); }) {
  while (!config_.endpoint.empty() && config_.endpoint.back() == '/') config_.endpoint.pop_back();
}

S3Client::~S3Client() {
  *alive_ = false;
  ops_.clear();  // each request handle cancels its transfer
}

// Builds the URL and headers for one request, with the Authorization header computed from them. It
// works only from its arguments, the time included, so the same input gives the same signature.
S3Client::Signed S3Client::Sign(const StorageConfig& config, const Credentials& creds,
                                const std::string& method, const std::string& bucket,
                                const std::string& key, const std::string& payload_hash,
                                HeaderList extra, int64_t now) {
  std::string endpoint = config.endpoint;
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  std::string host = endpoint;
  // The signed host is the endpoint without its scheme and without anything from the first slash
  // on; a port stays in.
  if (auto p = host.find("://"); p != std::string::npos) host = host.substr(p + 3);
  if (auto p = host.find('/'); p != std::string::npos) host = host.substr(0, p);
  // Path-style addressing; the key's "/" stay as they are, everything else is encoded once.
  std::string path = "/" + sigv4::UriEncode(bucket, true) + "/" + sigv4::UriEncode(key, false);
  const std::string amz_date = sigv4::AmzDate(now);
  // Whatever is in this list gets signed, so a header that must be covered has to be added before
  // SigningInput is built. Authorization comes last because it holds the result.
  HeaderList headers = {
      {"host", host}, {"x-amz-content-sha256", payload_hash}, {"x-amz-date", amz_date}};
  if (!creds.session_token.empty())
    headers.emplace_back("x-amz-security-token", creds.session_token);
  for (auto& h : extra) headers.push_back(std::move(h));
  SigningInput in{method, path, {}, headers, payload_hash};
  // The timestamp starts with the day as YYYYMMDD, and the scope and the signing key must use that
  // same day.
  const std::string date = amz_date.substr(0, 8);
  const std::string scope = sigv4::Scope(date, config.region, "s3");
  const std::string sts = sigv4::StringToSign(amz_date, scope, sigv4::CanonicalRequest(in));
  const std::string sig = sigv4::Signature(creds.secret_key, date, config.region, "s3", sts);
  Signed out;
  out.url = endpoint + path;
  for (auto& [k, v] : headers)
    if (k != "host") out.headers.emplace_back(k, v);  // libcurl sends the host itself
  out.headers.emplace_back(
      "Authorization",
      sigv4::AuthorizationHeader(creds.access_key, scope, sigv4::SignedHeaders(headers), sig));
  return out;
}

std::shared_ptr<S3Client::Op> S3Client::NewOp(OpKind kind, const std::string& bucket,
                                              const std::string& key,
                                              const std::string& local_path) {
  auto op = std::make_shared<Op>();
  op->kind = kind;
  op->bucket = bucket;
  op->key = key;
  op->local_path = local_path;
  // This list is what keeps the operation alive between steps, since the callbacks hold it only
  // weakly.
  ops_.push_back(op);
  return op;
}

void S3Client::PutObjectFromFile(const std::string& bucket, const std::string& key,
                                 const std::string& local_path, StorageDone<PutResult> done) {
  auto op = NewOp(OpKind::Put, bucket, key, local_path);
  op->put_done = std::move(done);
  // The file is read twice, for the hashes and while sending; it is the caller's own copy.
  op->digest = DigestFile(local_path);
  // Status 0 marks a failure without an HTTP answer. The callback runs here before the method
  // returns, so callers must be ready for that.
  if (!op->digest.ok) {
    Fail(op, {0, "cannot read " + local_path});
    return;
  }
  Run(op);
}

void S3Client::GetObjectToFile(const std::string& bucket, const std::string& key,
                               const std::string& local_path, StorageDone<InfoResult> done) {
  auto op = NewOp(OpKind::Get, bucket, key, local_path);
  op->info_done = std::move(done);
  Run(op);
}

void S3Client::HeadObject(const std::string& bucket, const std::string& key,
                          StorageDone<InfoResult> done) {
  auto op = NewOp(OpKind::Head, bucket, key, "");
  op->info_done = std::move(done);
  Run(op);
}

void S3Client::Run(std::shared_ptr<Op> op) {
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<Op> weak = op;
  // The source may answer at once from its cache or much later. By then the client or the
  // operation may be gone, and the answer is dropped.
  credentials_.Get([this, alive, weak](const Result<Credentials>& c) {
    auto op = weak.lock();
    if (!alive.lock() || !op) return;
    if (!c.ok()) {
      Fail(op, {0, c.error()});
      return;
    }
    Send(op, c.value());
  });
}

void S3Client::Send(const std::shared_ptr<Op>& op, const Credentials& creds) {
  const char* method = op->kind == OpKind::Put ? "PUT" : op->kind == OpKind::Get ? "GET" : "HEAD";
  HeaderList extra;
  // Get and Head send no body, so they are signed with the hash of an empty one.
  std::string payload = sigv4::kEmptyPayloadHash;
  if (op->kind == OpKind::Put) {
    payload = op->digest.sha256_hex;
    // Lets the service check the body it received against the file that was hashed.
    extra.emplace_back("content-md5", op->digest.md5_base64);
    extra.emplace_back("content-type", "application/octet-stream");
  }
  // Signing happens on each send, so a retry carries the new credentials and the current time.
  Signed s = Sign(config_, creds, method, op->bucket, op->key, payload, std::move(extra), clock_());
  net::Request r;
  r.url = s.url;
  r.headers = std::move(s.headers);
  r.method = op->kind == OpKind::Put   ? net::Method::Put
             : op->kind == OpKind::Get ? net::Method::Get
                                       : net::Method::Head;
  // Connecting may take 10 seconds at most and never longer than the whole request: a timeout of
  // 30 gives 10, one of 5 gives 5.
  r.connect_timeout = config_.timeout_seconds < 10 ? config_.timeout_seconds : 10;
  r.total_timeout = config_.timeout_seconds;
  if (op->kind == OpKind::Put) r.upload_from = op->local_path;
  if (op->kind == OpKind::Get) r.save_to = op->local_path;
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<Op> weak = op;
  op->request = http_.Send(std::move(r), [this, alive, weak](const net::Response& res) {
    auto op = weak.lock();
    if (alive.lock() && op) Done(op, res);
  });
}

void S3Client::Done(const std::shared_ptr<Op>& op, const net::Response& res) {
  if (!res.ok()) {
    std::string code = ErrorCode(res);
    // Temporary credentials can expire or be revoked before their stated time: ask once more.
    if ((res.status == 403 || res.status == 400) && !op->retried_credentials &&
        (code == "ExpiredToken" || code == "InvalidAccessKeyId" || code == "InvalidToken")) {
      // Set before the retry, so a second refusal is reported as a failure and cannot loop.
      op->retried_credentials = true;
      // Has to come before Run, or the source could hand out the refused credentials from its
      // cache again.
      credentials_.Invalidate();
      op->request = net::RequestHandle();
      Run(op);
      return;
    }
    // Shows the HTTP status when there was an answer and the transport's own error when there was
    // none.
    std::string what = res.status ? "status " + std::to_string(res.status) : res.error;
    if (!code.empty()) what += " (" + code + ")";
    Fail(op, {res.status, op->bucket + "/" + op->key + ": " + what});
    return;
  }
  if (op->kind == OpKind::Put) {
    // The callback is taken out and the operation removed first, so the client no longer lists it
    // if the callback starts another one.
    auto done = std::move(op->put_done);
    Remove(op);
    if (done) done(PutResult{true, {}});
    return;
  }
  InfoResult out;
  out.ok = true;
  out.info = InfoOf(res);
  if (op->kind == OpKind::Get) {
    // The saved length is what arrived; it must match what the answer announced.
    std::error_code ec;
    auto size = std::filesystem::file_size(op->local_path, ec);
    // If 1000 bytes were announced and 600 saved, the partial file is deleted and the caller gets
    // a failure, so no cut-off file is left to be taken for a full one.
    if (ec || (out.info.content_length && static_cast<int64_t>(size) != out.info.content_length)) {
      std::filesystem::remove(op->local_path, ec);
      Fail(op, {res.status, op->bucket + "/" + op->key + ": the body arrived incomplete"});
      return;
    }
    // Reports the size on disk, which also fills in the length when the answer did not give one.
    out.info.content_length = static_cast<int64_t>(size);
  }
  auto done = std::move(op->info_done);
  Remove(op);
  if (done) done(out);
}

void S3Client::Fail(const std::shared_ptr<Op>& op, StorageFailure f) {
  auto put = std::move(op->put_done);
  auto info = std::move(op->info_done);
  Remove(op);
  if (put) put(PutResult{false, f});
  if (info) {
    InfoResult r;
    r.failure = f;
    info(r);
  }
}

// Finds the operation by pointer, so two operations on the same bucket and key stay distinct. One
// that is already gone is ignored.
void S3Client::Remove(const std::shared_ptr<Op>& op) {
  for (auto it = ops_.begin(); it != ops_.end(); ++it) {
    if (*it == op) {
      ops_.erase(it);
      return;
    }
  }
}

}  // namespace plat::cloud
