// Faults the local backend injects per request path, for tests of the game's error handling:
// a delay before answering, an error status, a body cut short, an empty body, a corrupted
// body, the connection dropped before any body byte, or a body sent slowly (a poor line). A
// path ending in "*" stands for every path it begins (the longest such wins; an exact path
// first).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Result.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace Lark::devserver {

enum class FaultKind { Delay, Status, Truncate, Empty, Corrupt, Reset, Slow };

struct Fault {
  FaultKind kind = FaultKind::Status;
  // delay in ms, status code, bytes kept by a truncation (default half), or bytes a second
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

 private:
  std::mutex mutex_;
  std::map<std::string, Fault> faults_;
};

}  // namespace Lark::devserver
