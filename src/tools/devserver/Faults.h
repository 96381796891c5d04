// Faults the local backend injects per request path, for tests of the game's error handling:
// a delay before answering, an error status, a body cut short, an empty body, a corrupted
// body, the connection dropped before any body byte, a body sent slowly (a poor line), or a
// body that stops partway and holds the connection (a backend that died mid-file). A
// path ending in "*" stands for every path it begins (the longest such wins; an exact path
// first).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Result.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace Lark::devserver {

enum class FaultKind { Delay, Status, Truncate, Empty, Corrupt, Reset, Slow, Stall };

struct Fault {
  FaultKind kind = FaultKind::Status;
  // delay in ms, status code, bytes sent before a truncation or a stall (default half), or
  // bytes a second
  int arg = 0;
  int times = -1;  // how many requests it hits; -1 = until cleared
};

// "PATH=KIND[:ARG][*TIMES]", e.g. "/resources/prd/1/Android/KTMap=status:500*1".
plat::Result<std::pair<std::string, Fault>> ParseFault(const std::string& text);

class Faults {
 public:
  void Set(const std::string& path, Fault fault);
  void Clear(const std::string& path);
  void ClearAll();
  // A JSON object of path -> "KIND[:ARG][*TIMES]".
  plat::Result<void> LoadFile(const std::string& file);
  // The fault for a request to `path`, counted as used.
  std::optional<Fault> Take(const std::string& path);

  // Answers with `body`, or with what the path's fault makes of it.
  void Respond(const httplib::Request& req, httplib::Response& res, std::string body,
               const std::string& content_type);
  // Lets the stalled answers go (they drop their connections), so the server can stop.
  void ReleaseStalls();

 private:
  std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>(false);
  std::mutex mutex_;
  std::map<std::string, Fault> faults_;
};

}  // namespace Lark::devserver
