// Runs step routines for one owner. Destroying the runner destroys its routines, so a routine
// never resumes into an object that is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Forward.h"
#include "platform/core/Routine.h"

namespace plat {

class RoutineRunner {
 public:
  using Id = uint64_t;

  RoutineRunner();
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Runs the routine up to its first wait, then once a frame. Returns 0 when it ended at once.
  Id Start(Routine routine);
  void Stop(Id id);
  void StopAll();
  bool IsRunning(Id id) const;
  size_t Count() const;

  // Called by the engine once a frame.
  void Tick(int64_t frame, double dt, double unscaled_dt);

 private:
  struct Entry {
    Id id;
    Routine routine;
    bool stopped = false;
  };
  void Resumed(Entry& e);
  void Compact();

  Engine* engine_;
  std::vector<std::unique_ptr<Entry>> entries_;
  Id next_id_ = 1;
  Entry* running_ = nullptr;
  bool* alive_ = nullptr;  // points at a flag on the ticking stack while a routine runs
};

}  // namespace plat
