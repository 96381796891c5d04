// HTTP requests on libcurl's multi interface, advanced once a frame on the main thread in the
// engine's network phase; nothing blocks a frame. A request lives as long as its handle: drop
// the handle and the transfer is cancelled, and no callback of it runs afterwards.
//
//   auto& http = plat::net::HttpClient::InstallInto(engine);
//   req_ = http.Send(plat::net::Request{url});
//   ... each frame: if (req_.Done()) use req_.Response() ...
//
// Any status other than 2xx is a failure: Response().error names it and .status holds it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Forward.h"
#include "platform/core/Subject.h"

namespace plat::net {

enum class Method { Get, Post, Put, Head };

struct Request {
  std::string url;
  Method method = Method::Get;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent with Post and Put
  // With Put: the body is streamed from this file instead of `body`.
  std::string upload_from;
  double connect_timeout = 10;  // seconds; 0 = libcurl's default
  double total_timeout = 60;    // seconds for the whole transfer; 0 = none
  // Seconds without a byte of the body before the transfer fails; 0 = no such limit. For large
  // files on a slow line, in place of a total time that a healthy transfer could outlast.
  double stall_timeout = 0;
  // Follows up to five redirects that keep the scheme (an https request never lands on http).
  bool follow_redirects = false;
  std::string save_to;  // when set, the body goes to this file instead of memory
  // With save_to: the body is written to save_to's temporary (plat::os::TemporaryOf) through the
  // atomic writer and renamed over save_to on success. When false the flushed temporary is left
  // for the caller to check and commit (plat::os::CommitTemporary); either way a failure leaves
  // no file.
  bool rename_part = true;
  bool digest_md5 = false;  // hash the body as it arrives (Response::md5)
  // Without save_to: the body is received into this vector (its contents are dropped), so a
  // caller fetching many files can hand the same memory back and skip fresh page faults.
  std::vector<uint8_t> body_buffer;
};

struct Response {
  // 0 when no response arrived; known from the status line on, so a transfer cut off after it
  // still tells whether its body was the file asked for.
  long status = 0;
  std::vector<uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;  // of the last response
  std::string error;                                         // empty on success
  std::string md5;  // lower-case hex, when asked for and the transfer succeeded
  int64_t received = 0;
  bool save_failed = false;  // the body could not be written to save_to
  bool ok() const { return error.empty(); }
  // The first header of that name (compared without case), or "".
  std::string Header(std::string_view name) const;
};

class HttpClient;
struct Transfer;

// The owner of one request. Move-only; destroying it cancels the transfer.
class RequestHandle {
 public:
  RequestHandle() = default;
  RequestHandle(RequestHandle&&) noexcept;
  RequestHandle& operator=(RequestHandle&&) noexcept;
  RequestHandle(const RequestHandle&) = delete;
  RequestHandle& operator=(const RequestHandle&) = delete;
  ~RequestHandle();

  bool Valid() const { return static_cast<bool>(t_); }
  bool Done() const;
  // 0..1 of the body; 0 while the size is unknown.
  double Progress() const;
  // Meaningful once Done().
  const net::Response& Response() const;
  net::Response TakeResponse();
  void Cancel();

 private:
  friend class HttpClient;
  explicit RequestHandle(std::shared_ptr<Transfer> t) : t_(std::move(t)) {}
  std::shared_ptr<Transfer> t_;
};

class HttpClient {
 public:
  using Completion = std::function<void(const net::Response&)>;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Installs a client into the engine and hooks it into the network phase.
  static HttpClient& InstallInto(Engine& engine);
  // The client installed in the current engine, or nullptr.
  static HttpClient* Current();

  // Starts a request; `done` (optional) runs on the main thread in the poll that finishes it.
  RequestHandle Send(Request request, Completion done = {});
  // Advances every transfer without waiting. Called once a frame by the engine.
  void Poll();
  size_t InFlight() const;
  // Sleeps until a transfer has something to do or `max_seconds` passed; a front end may call
  // it between frames instead of sleeping blindly. Returns at once with nothing in flight.
  void WaitForActivity(double max_seconds);

  // Internal; public so requests can reach it.
  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
  Subscription hook_;
};

}  // namespace plat::net
