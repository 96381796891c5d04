/*
 * Sends a message to the installed sink and then to spdlog, unless the calling thread has a Held
 * alive, in which case the line goes into that object's list. Held objects nest through a
 * thread-local pointer, so they must end in the reverse order of their creation.
 */
#include "platform/core/Log.h"

#include <spdlog/spdlog.h>

#include <mutex>

namespace plat::log {
namespace {
std::mutex g_mutex;
Sink g_sink;
Level g_console = Level::Info;
thread_local std::vector<Held::Line>* t_held = nullptr;
}  // namespace

Held::Held() : outer_(t_held) {
  t_held = &lines_;
}

Held::~Held() {
  t_held = outer_;
}

void Replay(const std::vector<Held::Line>& lines) {
  for (const auto& l : lines) Write(l.level, l.text);
}

void Write(Level level, std::string_view message) {
  if (t_held) {
    t_held->push_back({level, std::string(message)});
    return;
  }
  Sink sink;
  {
    std::lock_guard lock(g_mutex);
    // Copied under the lock and called outside it, so a sink may itself log without deadlocking on
    // the mutex.
    sink = g_sink;
  }
  if (sink) sink(level, message);
  if (level < g_console) return;
  switch (level) {
    case Level::Debug:
      spdlog::debug("{}", message);
      break;
    case Level::Info:
      spdlog::info("{}", message);
      break;
    case Level::Warn:
      spdlog::warn("{}", message);
      break;
    case Level::Error:
      spdlog::error("{}", message);
      break;
    case Level::Off:
      break;
  }
}

Sink SetSink(Sink sink) {
  std::lock_guard lock(g_mutex);
  std::swap(g_sink, sink);
  return sink;
}

void SetConsoleLevel(Level level) {
  std::lock_guard lock(g_mutex);
  g_console = level;
  spdlog::set_level(spdlog::level::debug);
}

}  // namespace plat::log
