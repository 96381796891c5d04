/*
 * Owns the started routines and resumes each waiting one once per tick. Entries sit behind
 * unique_ptr, so their addresses survive when a running routine starts another and the vector
 * grows. Stopping marks an entry, and erasing waits until no routine is running. A flag on the
 * stack, reached through alive_, tells Start and Tick that the routine they resumed has destroyed
 * the runner.
 */
#include "platform/core/RoutineRunner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace plat {

namespace {
void LogRoutineError(std::exception_ptr e) {
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    log::Error(std::string("routine failed: ") + ex.what());
  } catch (...) {
    log::Error("routine failed with an unknown error");
  }
}
}  // namespace

RoutineRunner::RoutineRunner() : engine_(Engine::Current()) {
  if (engine_) engine_->AddRunner(this);
}

RoutineRunner::~RoutineRunner() {
  // Makes the Start or Tick further down the stack return without touching members.
  if (alive_) *alive_ = false;
  if (engine_) {
    engine_->RemoveRunner(this);
    // A routine destroying its own owner is still on the stack: let the engine finish it.
    if (running_) {
      for (auto& e : entries_) {
        if (e.get() == running_) engine_->Bury(std::move(e->routine));
      }
    }
  }
}

RoutineRunner::Id RoutineRunner::Start(Routine routine) {
  if (!routine.Valid()) return 0;
  auto entry = std::make_unique<Entry>(Entry{next_id_++, std::move(routine)});
  Entry* raw = entry.get();
  Id id = raw->id;
  entries_.push_back(std::move(entry));
  bool alive = true;
  // Start can nest when a running routine starts another, so the outer values are saved and put
  // back.
  bool* outer_alive = alive_;
  Entry* outer_running = running_;
  alive_ = &alive;
  running_ = raw;
  raw->routine.Begin();
  if (!alive) {
    // The destructor cleared only the innermost flag; each nested Start passes the news one level
    // outward.
    if (outer_alive) *outer_alive = false;
    return 0;
  }
  alive_ = outer_alive;
  running_ = outer_running;
  Resumed(*raw);
  bool ended = raw->stopped;
  // Inside another routine's run, callers below still use entries_, so the outermost one compacts.
  if (!outer_running) Compact();
  return ended ? 0 : id;
}

void RoutineRunner::Resumed(Entry& e) {
  LogRoutineError(e.routine.TakeError());
  if (e.routine.Done()) e.stopped = true;
}

void RoutineRunner::Stop(Id id) {
  for (auto& e : entries_) {
    if (e->id == id && !e->stopped) {
      e->stopped = true;
      // The routine in running_ is only marked, since destroying it would free the frame it is
      // executing in. Compact drops it after it has returned.
      if (e.get() != running_) e->routine = Routine();
    }
  }
  if (!running_) Compact();
}

void RoutineRunner::StopAll() {
  for (auto& e : entries_) {
    e->stopped = true;
    if (e.get() != running_) e->routine = Routine();
  }
  if (!running_) Compact();
}

bool RoutineRunner::IsRunning(Id id) const {
  for (const auto& e : entries_) {
    if (e->id == id) return !e->stopped;
  }
  return false;
}

size_t RoutineRunner::Count() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

void RoutineRunner::Tick(int64_t frame, double dt, double unscaled_dt) {
  bool alive = true;
  alive_ = &alive;
  // Routines started during this tick wait for the next frame; index over a fixed count.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry* e = entries_[i].get();
    if (e->stopped) continue;
    running_ = e;
    e->routine.Tick(frame, dt, unscaled_dt);
    if (!alive) return;  // the owner went away inside the routine
    running_ = nullptr;
    Resumed(*e);
  }
  alive_ = nullptr;
  Compact();
}

void RoutineRunner::Compact() {
  std::erase_if(entries_, [](const auto& e) { return e->stopped; });
}

}  // namespace plat
