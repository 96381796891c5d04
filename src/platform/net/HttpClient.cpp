/*
 * Runs HTTP requests through one curl multi handle without blocking the frame. Send sets up a
 * Transfer and adds it to the active map; Poll drives curl, whose callbacks fill the response,
 * then settles finished transfers and calls their completions. The map and the RequestHandle share
 * each Transfer, and its easy handle must leave the multi handle before Finish frees it. A request
 * that fails during setup is reported through the returned handle alone, with no completion call.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/Encoding.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/core/Activity.h"
#include "platform/core/Engine.h"
#include "platform/os/AtomicFile.h"

namespace plat::net {

namespace {

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};
struct FileDeleter {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
struct MdDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

void GlobalInit() {
  static std::once_flag once;
  // curl's global setup runs once per process, however many clients are made.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// What one request needs while curl works on it. curl holds raw pointers to this object and to a
// POST body inside it, so it stays at one heap address until the easy handle is gone.
struct Transfer {
  Request request;
  net::Response response;
  // When a byte last arrived (or the request started), for the stall limit.
  std::chrono::steady_clock::time_point last_byte = std::chrono::steady_clock::now();
  // Set when OnProgress aborts, so Poll can name the stall instead of giving curl's general text
  // for an abort.
  bool stalled = false;
  HttpClient::Completion done_fn;
  std::unique_ptr<CURL, EasyDeleter> easy;
  std::unique_ptr<curl_slist, SlistDeleter> header_list;
  // With save_to: the body's temporary, through the atomic writer.
  std::optional<plat::os::AtomicFile> file;
  std::unique_ptr<std::FILE, FileDeleter> upload;
  size_t upload_offset = 0;  // into request.body, when not streaming a file
  std::unique_ptr<EVP_MD_CTX, MdDeleter> md5;
  bool write_failed = false;
  std::string write_error;
  bool done = false;
  // While in flight the transfer counts as outside work, so a driver running frames faster
  // than real time waits for it instead of letting its time-outs pass in an instant.
  std::optional<plat::activity::Scope> pending;
  // Stays -1 until body data arrives, and also while curl knows no content length.
  int64_t expected = -1;
  // Weak, so a RequestHandle may outlive the client: Cancel then finds no owner to detach from.
  std::weak_ptr<HttpClient::Impl> owner;
};

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  // Its shared pointers keep a transfer alive while curl may call back into it.
  std::unordered_map<CURL*, std::shared_ptr<Transfer>> active;

  Impl() {
    GlobalInit();
    multi = curl_multi_init();
  }
  ~Impl() {
    for (auto& [easy, t] : active) {
      // Removed directly, because Detach would erase from the map this loop is walking.
      curl_multi_remove_handle(multi, easy);
      Finish(*t, "the HTTP client was closed");
    }
    active.clear();
    curl_multi_cleanup(multi);
  }

  // The caller must hold its own reference to the transfer, since erasing the map's could
  // otherwise destroy it.
  void Detach(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi, t.easy.get());
    active.erase(t.easy.get());
  }

  // Settles a transfer: closes its file, keeps or drops the body file, frees the easy handle.
  static void Finish(Transfer& t, std::string error) {
    // Disk failures also set save_failed, so a caller can tell them from network failures.
    auto save_error = [&](std::string text) {
      error = std::move(text);
      t.response.save_failed = true;
    };
    if (error.empty() && t.write_failed) save_error(t.write_error);
    if (t.file) {
      if (error.empty()) {
        // Left in its temporary for the caller to check and commit, or put in place now.
        plat::Result<void> saved = t.request.rename_part ? t.file->Commit() : t.file->Flush();
        if (!saved) save_error(saved.error());
        if (saved && !t.request.rename_part) t.file->Keep();
      }
      t.file.reset();  // removes the temporary unless it was committed or kept
    }
    // A failed commit or flush above has set the error by now, so such a body gets no digest.
    if (error.empty() && t.md5) {
      unsigned char out[EVP_MAX_MD_SIZE];
      unsigned n = 0;
      EVP_DigestFinal_ex(t.md5.get(), out, &n);
      t.response.md5 = plat::encoding::Hex(out, n);
    }
    t.md5.reset();
    t.upload.reset();
    t.response.error = std::move(error);
    if (!t.response.ok()) t.response.md5.clear();
    t.done = true;
    t.pending.reset();
    // The easy handle goes before the header list it points to.
    t.easy.reset();
    t.header_list.reset();
  }
};

namespace {

// Returning less than len makes curl fail the transfer, which is how a failed file write stops it.
size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  t->last_byte = std::chrono::steady_clock::now();
  // Without a known length expected stays -1, and the next block asks again.
  if (t->expected < 0 && t->easy) {
    curl_off_t cl = -1;
    curl_easy_getinfo(t->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &cl);
    t->expected = cl;
    // One allocation for the whole body instead of repeated growth.
    if (!t->file && cl > 0 && cl < (int64_t{1} << 31))
      t->response.body.reserve(static_cast<size_t>(cl));
  }
  if (t->md5) EVP_DigestUpdate(t->md5.get(), data, len);
  if (t->file) {
    if (auto w = t->file->Write(data, len); !w) {
      t->write_failed = true;
      t->write_error = w.error();
      return 0;  // aborts the transfer
    }
  } else {
    t->response.body.insert(t->response.body.end(), data, data + len);
  }
  t->response.received += static_cast<int64_t>(len);
  return len;
}

// Aborts a transfer that has received nothing for its stall limit.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  const double quiet =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t->last_byte).count();
  // With a limit of 5, a quiet time of 4.9 seconds goes on and 5.0 aborts. Only body data moves
  // last_byte, so time spent connecting, uploading or waiting for headers counts as quiet.
  if (quiet < t->request.stall_timeout) return 0;
  t->stalled = true;
  return 1;
}

// Gives curl the next piece of a PUT body, from the open file or from request.body. Returning 0
// tells curl that the body has ended.
size_t OnUpload(char* out, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t room = size * n;
  if (t->upload) {
    size_t got = std::fread(out, 1, room, t->upload.get());
    // fread returns 0 both at the end and on an error; without this test a read error would pass
    // for the end of the body.
    if (got == 0 && std::ferror(t->upload.get())) return CURL_READFUNC_ABORT;
    return got;
  }
  const std::string& body = t->request.body;
  size_t left = body.size() - t->upload_offset;
  // A 10-byte body with room for 4 goes out as 4, 4 and 2 bytes, then 0.
  size_t take = left < room ? left : room;
  std::memcpy(out, body.data() + t->upload_offset, take);
  t->upload_offset += take;
  return take;
}

// curl calls this for each header line, the blank closing one included; that has neither the
// prefix nor a colon and is passed over.
size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * n);
  if (line.starts_with("HTTP/")) {
    // Each response of a redirect chain starts again; the last one's status and headers count.
    t->response.headers.clear();
    if (auto sp = line.find(' '); sp != std::string_view::npos) {
      // For "HTTP/1.1 404 Not Found" the code grows 4, 40, 404 and the loop stops at the space.
      long code = 0;
      for (size_t i = sp + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        code = code * 10 + (line[i] - '0');
      t->response.status = code;
    }
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    auto trim = [](std::string_view s) {
      while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
      while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
        s.remove_suffix(1);
      return std::string(s);
    };
    // Split at the first colon, so a value with colons stays whole: "X: a:b" gives "X" and "a:b".
    t->response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  return size * n;
}

}  // namespace

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {}
HttpClient::~HttpClient() = default;

HttpClient& HttpClient::InstallInto(Engine& engine) {
  auto& client = engine.Install(std::make_unique<HttpClient>());
  // A client made without InstallInto has no hook, so its owner must call Poll.
  client.hook_ = engine.OnPhase(Phase::Network, [c = &client] { c->Poll(); });
  return client;
}

HttpClient* HttpClient::Current() {
  Engine* e = Engine::Current();
  return e ? e->Get<HttpClient>() : nullptr;
}

size_t HttpClient::InFlight() const {
  return impl_->active.size();
}

void HttpClient::WaitForActivity(double max_seconds) {
  if (impl_->active.empty() || max_seconds <= 0) return;
  int numfds = 0;
  // Sleeps until a connection needs attention or the time is up; 0.25 seconds becomes 250 ms. The
  // response advances only in Poll.
  curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(max_seconds * 1000), &numfds);
}

// Nothing is transferred until the next Poll. Dropping the returned handle cancels the request, so
// the caller must keep it until the request is done.
RequestHandle HttpClient::Send(Request request, Completion done) {
  auto t = std::make_shared<Transfer>();
  t->pending.emplace();
  t->request = std::move(request);
  t->done_fn = std::move(done);
  t->owner = impl_;
  t->response.body = std::move(t->request.body_buffer);
  // The caller's buffer is emptied but keeps its capacity, so a body that fits needs no new
  // allocation.
  t->response.body.clear();
  t->easy.reset(curl_easy_init());
  if (!t->easy) {
    Impl::Finish(*t, "could not create a request");
    return RequestHandle(t);
  }
  if (!t->request.save_to.empty()) {
    auto file = plat::os::AtomicFile::Create(t->request.save_to);
    if (!file) {
      t->response.save_failed = true;
      Impl::Finish(*t, file.error());
      return RequestHandle(t);
    }
    t->file.emplace(std::move(*file));
  }
  if (t->request.digest_md5) {
    t->md5.reset(EVP_MD_CTX_new());
    // EVP_DigestInit_ex returns 1 on success; it can fail where the OpenSSL configuration rules
    // out MD5.
    if (!t->md5 || EVP_DigestInit_ex(t->md5.get(), EVP_md5(), nullptr) != 1) {
      Impl::Finish(*t, "MD5 is not available");
      return RequestHandle(t);
    }
  }
  CURL* e = t->easy.get();
  curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
  // Keeps curl from using signals for time-outs, which do not mix with threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  if (t->request.follow_redirects) {
    const std::string& url = t->request.url;
    const std::string scheme = url.substr(0, url.find("://"));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // A redirect stays on the first URL's scheme, so an https request is not sent on over plain
    // http.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http");
  } else {
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  }
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  // Zero or less leaves curl's default in place; 2.5 seconds is passed as 2500.
  if (t->request.connect_timeout > 0)
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(t->request.connect_timeout * 1000));
  if (t->request.total_timeout > 0)
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t->request.total_timeout * 1000));
  if (t->request.stall_timeout > 0) {
    // Not a low-speed average (it stays above zero for seconds after the last byte): the time
    // since the last byte itself.
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    // curl calls the progress function only while this option is off.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  }
  auto add_header = [&t](const std::string& line) {
    curl_slist* next = curl_slist_append(t->header_list.get(), line.c_str());
    if (!next) return;
    // Appending to a non-empty list returns the same head, so a plain reset would free the list
    // just extended. A failed append returns null above and leaves the old list owned.
    t->header_list.release();
    t->header_list.reset(next);
  };
  for (const auto& [k, v] : t->request.headers) add_header(k + ": " + v);
  // An upload goes at once instead of waiting for a "100 Continue" the peer may never send.
  if (t->request.method == Method::Put) add_header("Expect:");
  if (t->header_list) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->header_list.get());
  if (t->request.method == Method::Post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(t->request.body.size()));
    // curl does not copy these bytes, so request.body must stay unchanged until the transfer ends.
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.data());
  } else if (t->request.method == Method::Head) {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (t->request.method == Method::Put) {
    curl_off_t size = static_cast<curl_off_t>(t->request.body.size());
    // A file to upload takes precedence over request.body.
    if (!t->request.upload_from.empty()) {
      std::error_code ec;
      auto n = std::filesystem::file_size(t->request.upload_from, ec);
      // When the size cannot be read the file is not opened, so both failures end in the check
      // below.
      t->upload.reset(ec ? nullptr : std::fopen(t->request.upload_from.c_str(), "rb"));
      if (!t->upload) {
        Impl::Finish(*t, "could not open " + t->request.upload_from + " for reading");
        return RequestHandle(t);
      }
      size = static_cast<curl_off_t>(n);
    }
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, size);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &OnUpload);
    curl_easy_setopt(e, CURLOPT_READDATA, t.get());
  }
  if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
    // The transfer is not in the map yet, so Finish is enough without Detach.
    Impl::Finish(*t, "could not start the request");
    return RequestHandle(t);
  }
  impl_->active.emplace(e, t);
  return RequestHandle(t);
}

void HttpClient::Poll() {
  auto keep = impl_;  // a completion may drop the client's last request, never the client
  if (impl_->active.empty()) return;
  int running = 0;
  // Does what can be done without blocking; the callbacks above run inside this call, on this
  // thread.
  curl_multi_perform(impl_->multi, &running);
  std::vector<std::shared_ptr<Transfer>> finished;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = impl_->active.find(msg->easy_handle);
    if (it == impl_->active.end()) continue;
    // An own reference, because Detach erases the map's.
    auto t = it->second;
    long status = 0;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    t->response.status = status;
    std::string error;
    if (msg->data.result != CURLE_OK) {
      error = t->stalled ? "nothing arrived for " + std::to_string(t->request.stall_timeout) + " s"
                         : curl_easy_strerror(msg->data.result);
      // A failed file write reaches this point as curl's general write error; the file's own
      // message replaces it.
      if (t->write_failed) {
        error = t->write_error;
        t->response.save_failed = true;
      }
    } else if (status < 200 || status > 299) {
      // A 404 is an error here although the exchange itself worked; a body received into memory
      // stays in the response.
      error = "HTTP status " + std::to_string(status);
    }
    // Detach needs the easy handle that Finish frees. msg may not be used after the handle is
    // removed, so its result is read before this.
    impl_->Detach(*t);
    Impl::Finish(*t, std::move(error));
    finished.push_back(std::move(t));
  }
  // Completions run once the finished transfers are settled and out of the map, so one may call
  // Send without disturbing the loop over curl's messages.
  for (auto& t : finished) {
    if (t->done_fn) {
      auto fn = std::move(t->done_fn);
      fn(t->response);
    }
  }
}

// Ignores ASCII case, as HTTP header names require, and returns the first match, or an empty
// string when there is none.
std::string Response::Header(std::string_view name) const {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const auto& [k, v] : headers) {
    if (k.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < k.size() && same; ++i) same = lower(k[i]) == lower(name[i]);
    if (same) return v;
  }
  return {};
}

RequestHandle::RequestHandle(RequestHandle&& o) noexcept : t_(std::move(o.t_)) {}
RequestHandle& RequestHandle::operator=(RequestHandle&& o) noexcept {
  if (this != &o) {
    // The request held so far is cancelled, not left running without a handle.
    Cancel();
    t_ = std::move(o.t_);
  }
  return *this;
}
RequestHandle::~RequestHandle() {
  Cancel();
}

bool RequestHandle::Done() const {
  // An empty handle counts as done, so a loop waiting on it ends.
  return !t_ || t_->done;
}

double RequestHandle::Progress() const {
  if (!t_) return 0;
  if (t_->done) return t_->response.ok() ? 1.0 : 0.0;
  // Without a known length progress stays 0 until the end; 300 of 1200 bytes gives 0.25.
  if (t_->expected <= 0) return 0;
  double p = static_cast<double>(t_->response.received) / static_cast<double>(t_->expected);
  return p > 1 ? 1 : p;
}

const Response& RequestHandle::Response() const {
  // One static response serves empty handles, so the returned reference stays valid.
  static const net::Response none = [] {
    net::Response r;
    r.error = "no request";
    return r;
  }();
  return t_ ? t_->response : none;
}

Response RequestHandle::TakeResponse() {
  if (!t_) return net::Response{};
  // Moves the contents out of the transfer, so take them once, after Done().
  return std::move(t_->response);
}

void RequestHandle::Cancel() {
  if (!t_) return;
  if (!t_->done) {
    // A request cancelled in flight does not call its completion.
    t_->done_fn = nullptr;
    if (auto impl = t_->owner.lock()) impl->Detach(*t_);
    // Also removes the body's temporary file, since an error is set.
    HttpClient::Impl::Finish(*t_, "cancelled");
  }
  t_.reset();
}

}  // namespace plat::net
