// A watchdog for the property harnesses: each call runs under it, so a call
// slower than the bound is reported with its input, a call that never returns
// ends the run with its input named instead of hanging silently, and a long
// run prints its progress (cases done, slowest call so far).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class CallWatchdog {
 public:
  using Clock = std::chrono::steady_clock;

  // slowestMs: a call above this fails the test, naming its input.
  // abortAfterS: a call still running after this ends the process, naming its
  // input; far above slowestMs, so only a runaway reaches it.
  // progressEvery: a progress line every this many cases (0: never).
  explicit CallWatchdog(std::string harness, double slowestMs = 100.0, double abortAfterS = 60.0,
                        long progressEvery = 0)
      : name(std::move(harness)), limitMs(slowestMs), abortS(abortAfterS), every(progressEvery), monitor([this] {
          watch();
        }) {}

  CallWatchdog(const CallWatchdog&) = delete;
  CallWatchdog& operator=(const CallWatchdog&) = delete;

  ~CallWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    monitor.join();
    if (every > 0)
      std::fprintf(stderr, "%s: %ld cases, %ld calls, slowest call %.3f ms (%s)\n", name.c_str(), cases, calls, slowest,
                   slowestInput.c_str());
  }

  // Runs fn() as one timed call on the input described by `input`.
  template <class Fn>
  auto call(const std::string& input, Fn&& fn) {
    begin(input);
    struct End {
      CallWatchdog* dog;
      ~End() { dog->end(); }
    } end{this};
    return fn();
  }

  // Marks one case done, for the progress lines.
  void caseDone() {
    ++cases;
    if (every > 0 && cases % every == 0)
      std::fprintf(stderr, "%s: %ld cases done, slowest call so far %.3f ms (%s)\n", name.c_str(), cases, slowest,
                   slowestInput.c_str());
  }

  double slowestMs() const { return slowest; }

 private:
  void begin(const std::string& input) {
    std::lock_guard<std::mutex> lock(mutex);
    current = input;
    started = Clock::now();
    running = true;
  }

  void end() {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    {
      std::lock_guard<std::mutex> lock(mutex);
      running = false;
    }
    ++calls;
    if (ms > slowest) {
      slowest = ms;
      slowestInput = current;
    }
    if (ms > limitMs)
      ADD_FAILURE() << name << ": a call took " << ms << " ms (bound " << limitMs << " ms): " << current;
  }

  void watch() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
      wake.wait_for(lock, std::chrono::milliseconds(200));
      if (running && std::chrono::duration<double>(Clock::now() - started).count() > abortS) {
        std::fprintf(stderr, "%s: a call has not returned after %.0f s: %s\n", name.c_str(), abortS, current.c_str());
        std::fflush(stderr);
        std::abort();
      }
    }
  }

  std::string name;
  double limitMs, abortS;
  long every;
  long cases = 0, calls = 0;
  double slowest = 0.0;
  std::string slowestInput;

  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false, running = false;
  std::string current;
  Clock::time_point started;
  std::thread monitor;  // last: starts once the members above exist
};
