/*
 * Reads fault descriptions, keeps them by request path and applies them to responses. ParseFault
 * and LoadFile share ParseSpec, so a command line and a JSON file use the same syntax. Respond
 * asks Take for the fault of the requested path and sends either the plain body or a spoiled
 * version of it. Requests are answered on several threads, so the map is touched only under the
 * mutex; the flag that ends stalls is shared with the running responses instead.
 */
#include "tools/devserver/Faults.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"

namespace Lark::devserver {

namespace {
// The whole text must be a number: "" and "5x" fail. "-3" is accepted here, so callers check the
// range themselves. `out` may have changed even when the answer is false.
bool ToInt(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Reads KIND[:ARG][*TIMES], cutting from the right: "status:503*2" first gives times = 2, then the
// kind "status" and the argument 503.
plat::Result<Fault> ParseSpec(std::string spec) {
  Fault f;
  if (auto star = spec.find('*'); star != std::string::npos) {
    if (!ToInt(spec.substr(star + 1), f.times) || f.times < 1)
      return plat::Fail("bad repeat count in " + spec);
    spec.resize(star);
  }
  std::string kind = spec, arg;
  if (auto colon = spec.find(':'); colon != std::string::npos) {
    kind = spec.substr(0, colon);
    arg = spec.substr(colon + 1);
  }
  static const std::map<std::string, FaultKind> kinds = {
      {"delay", FaultKind::Delay},       {"status", FaultKind::Status},
      {"truncate", FaultKind::Truncate}, {"empty", FaultKind::Empty},
      {"corrupt", FaultKind::Corrupt},   {"reset", FaultKind::Reset},
      {"slow", FaultKind::Slow},         {"stall", FaultKind::Stall}};
  auto it = kinds.find(kind);
  if (it == kinds.end()) return plat::Fail("unknown fault kind \"" + kind + "\"");
  f.kind = it->second;
  // Defaults for a missing argument. -1 stands for half of the body, which is known only when the
  // response is made; negative arguments are refused below, so nobody can give it by hand.
  f.arg = f.kind == FaultKind::Status                                   ? 500
          : f.kind == FaultKind::Truncate || f.kind == FaultKind::Stall ? -1
                                                                        : 0;
  if (!arg.empty() && (!ToInt(arg, f.arg) || f.arg < 0))
    return plat::Fail("bad fault argument " + arg);
  if (f.kind == FaultKind::Status && (f.arg < 100 || f.arg > 599))
    return plat::Fail("bad status " + arg);
  // Slow has no usable default: a plain "slow" keeps the 0 from above and is refused here.
  if (f.kind == FaultKind::Slow && f.arg < 1) return plat::Fail("slow takes bytes a second");
  return f;
}
}  // namespace

plat::Result<std::pair<std::string, Fault>> ParseFault(const std::string& text) {
  // Splits at the last '=' because a path may contain one: "/a=b=empty" is the fault "empty" for
  // the path "/a=b".
  auto eq = text.rfind('=');
  if (eq == std::string::npos || eq == 0) return plat::Fail("a fault is PATH=KIND[:ARG]: " + text);
  auto f = ParseSpec(text.substr(eq + 1));
  if (!f) return plat::Fail(f.error());
  return std::make_pair(text.substr(0, eq), *f);
}

void Faults::Set(const std::string& path, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[path] = fault;
}

void Faults::Clear(const std::string& path) {
  std::lock_guard lock(mutex_);
  faults_.erase(path);
}

// Stalled responses poll this flag every 20 ms and then give up their connection.
void Faults::ReleaseStalls() {
  *released_ = true;
}

void Faults::ClearAll() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

plat::Result<void> Faults::LoadFile(const std::string& file) {
  auto bytes = plat::res::ReadFile(file);
  if (!bytes) return plat::Fail("cannot read " + file);
  auto j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return plat::Fail(file + ": not a JSON object");
  // Everything is parsed here first, so a bad entry leaves the active faults as they were. A good
  // file is merged in: it replaces faults of the same path and keeps the others.
  std::map<std::string, Fault> loaded;
  for (const auto& [path, spec] : j.items()) {
    if (!spec.is_string()) return plat::Fail(file + ": the fault of " + path + " is not a text");
    auto f = ParseSpec(spec.get<std::string>());
    if (!f) return plat::Fail(file + ": " + path + ": " + f.error());
    loaded[path] = *f;
  }
  std::lock_guard lock(mutex_);
  for (auto& [p, f] : loaded) faults_[p] = f;
  return {};
}

std::optional<Fault> Faults::Take(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = faults_.find(path);
  if (it == faults_.end()) {
    size_t best = 0;
    for (auto p = faults_.begin(); p != faults_.end(); ++p) {
      const std::string& k = p->first;
      if (k.empty() || k.back() != '*' || k.size() - 1 < best) continue;
      if (path.compare(0, k.size() - 1, k, 0, k.size() - 1) != 0) continue;
      best = k.size() - 1;
      it = p;
    }
  }
  if (it == faults_.end()) return std::nullopt;
  Fault f = it->second;
  // times counts the uses left, and 0 never runs out. With "*2" the second use erases the entry,
  // after which a wider pattern may apply to the same path. The copy above is needed because
  // erasing invalidates `it`.
  if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
  return f;
}

void Faults::Respond(const httplib::Request& req, httplib::Response& res, std::string body,
                     const std::string& content_type) {
  // Each call uses up one count of a limited fault, so a request for a range counts like a whole
  // download.
  auto fault = Take(req.path);
  if (!fault) {
    res.set_content(std::move(body), content_type.c_str());
    return;
  }
  switch (fault->kind) {
    case FaultKind::Delay:
      // Sleeps in the request's own thread, which occupies one of the server's workers for that
      // time.
      std::this_thread::sleep_for(std::chrono::milliseconds(fault->arg));
      res.set_content(std::move(body), content_type.c_str());
      return;
    case FaultKind::Status:
      res.status = fault->arg;
      res.set_content("injected failure", "text/plain");
      return;
    case FaultKind::Empty:
      res.set_content("", content_type.c_str());
      return;
    case FaultKind::Corrupt:
      // Changes one byte in the middle, index 5 of 10, and keeps the length, so only a check of
      // the content can notice it.
      if (!body.empty()) body[body.size() / 2] = static_cast<char>(body[body.size() / 2] ^ 0x5A);
      res.set_content(std::move(body), content_type.c_str());
      return;
    case FaultKind::Slow: {
      // A twentieth of the rate every 50 ms, from wherever a range asks.
      auto data = std::make_shared<std::string>(std::move(body));
      // A rate of 1000 gives 50 bytes per call. Rates below 20 still send one byte per call, so
      // about 20 bytes a second is the slowest.
      const size_t step = std::max<size_t>(1, static_cast<size_t>(fault->arg) / 20);
      res.set_content_provider(data->size(), content_type.c_str(),
                               [data, step](size_t offset, size_t length, httplib::DataSink& sink) {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                 return sink.write(data->data() + offset, std::min(step, length));
                               });
      return;
    }
    case FaultKind::Stall: {
      // The start of the body, then nothing until the server stops: the moment a test may
      // kill the backend mid-file, told by the log line.
      const size_t keep =
          fault->arg < 0 ? body.size() / 2 : std::min(body.size(), size_t(fault->arg));
      auto data = std::make_shared<std::string>(std::move(body));
      // Shared because the provider is called many times for one response and should log the stall
      // only once.
      auto told = std::make_shared<bool>(false);
      res.set_content_provider(
          data->size(), content_type.c_str(),
          [data, keep, told, released = released_, path = req.path](size_t offset, size_t length,
                                                                    httplib::DataSink& sink) {
            // Never sends past `keep`, even if more is asked for; a range that starts beyond it
            // stalls at once.
            if (offset < keep)
              return sink.write(data->data() + offset, std::min(keep - offset, length));
            if (!*told) {
              *told = true;
              plat::log::Info("stalled " + path + " after " + std::to_string(keep) + " bytes");
            }
            while (!*released) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Ends the response short of its announced length once the stalls are released.
            return false;
          });
      return;
    }
    // Reset is a truncation to nothing. For a body of 100 bytes, "truncate" keeps 50,
    // "truncate:30" keeps 30, and a larger argument is capped at 100.
    case FaultKind::Truncate:
    case FaultKind::Reset: {
      // The full length is announced and fewer bytes are sent before the connection drops.
      size_t keep = fault->kind == FaultKind::Reset ? 0
                    : fault->arg < 0                ? body.size() / 2
                                                    : std::min(body.size(), size_t(fault->arg));
      // The provider runs after Respond has returned, so it must share ownership of the body.
      auto data = std::make_shared<std::string>(std::move(body));
      res.set_content_provider(data->size(), content_type.c_str(),
                               [data, keep](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The first call sends everything up to `keep`; the next one
                                 // starts at that offset and returns false, which makes httplib
                                 // drop the connection.
                                 if (offset < keep) {
                                   sink.write(data->data() + offset, keep - offset);
                                   return true;
                                 }
                                 return false;
                               });
      return;
    }
  }
}

}  // namespace Lark::devserver
