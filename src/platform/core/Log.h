// Logging for every layer, kept free of the logging library's headers.
// Tests can count errors through a sink, so "logs one error" is checkable.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::log {

// Off is only for SetConsoleLevel: nothing is printed.
enum class Level { Debug, Info, Warn, Error, Off };

void Write(Level level, std::string_view message);
inline void Debug(std::string_view m) {
  Write(Level::Debug, m);
}
inline void Info(std::string_view m) {
  Write(Level::Info, m);
}
inline void Warn(std::string_view m) {
  Write(Level::Warn, m);
}
inline void Error(std::string_view m) {
  Write(Level::Error, m);
}

// Receives every message as well as the console; returns a previous sink to restore.
using Sink = std::function<void(Level, std::string_view)>;
Sink SetSink(Sink sink);
// Messages below this level are not printed (the sink still sees them).
void SetConsoleLevel(Level level);

// Work on a worker logs through this: while it lives, what its thread logs is held instead of
// written (sinks belong to the main thread), and the main thread writes it with Replay.
class Held {
 public:
  struct Line {
    Level level;
    std::string text;
  };
  Held();
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  std::vector<Line> Take() { return std::move(lines_); }

 private:
  std::vector<Line> lines_;
  std::vector<Line>* outer_;
};
void Replay(const std::vector<Held::Line>& lines);

}  // namespace plat::log
