// The frame loop's types, declared for headers that only name them.
#pragma once

namespace plat {

class DeviceClock;
class Engine;
class RoutineRunner;
class Subscription;
class Timer;
class WorkerPool;
template <typename T>
class Async;

}  // namespace plat
