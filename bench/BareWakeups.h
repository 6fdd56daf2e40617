#pragma once
// The machine's floor for a program that sleeps and wakes: the CPU a bare thread is charged
// for its wake-ups alone.
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace bench {

// CPU seconds of the calling thread while it only sleeps and wakes Wakeups times, evenly over
// Ms (a condition variable's timed wait, as an event loop waits).
inline double BareWakeupsCpuSeconds(int64_t Wakeups, int64_t Ms) {
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(m);
  const auto start = std::chrono::steady_clock::now();
  timespec before{}, after{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
  for (int64_t i = 1; i <= Wakeups; ++i)
    cv.wait_until(lock, start + std::chrono::microseconds(Ms * 1000 * i / Wakeups));
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
  return static_cast<double>(after.tv_sec - before.tv_sec) + static_cast<double>(after.tv_nsec - before.tv_nsec) / 1e9;
}

}  // namespace bench
