#pragma once
// The process ending while a thread is still at work, as a call on a file that answers only
// then is: for a death test (EXPECT_EXIT) of what such a thread reaches. Header only, for the
// test binaries of every folder.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace test {

namespace programend {
inline std::atomic<int64_t> gReaches{0};
inline void (*gReach)() = nullptr;

// Runs at the end after every static made since it was registered is destroyed: lets the
// thread reach what it reaches a thousand times more (two seconds at the most), so that a
// destroyed object it still reaches is met while the process ends, never after.
inline void LetTheThreadReach() {
  const int64_t from = gReaches.load();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (gReaches.load() < from + 1000 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
}
}  // namespace programend

// Starts a thread that calls Reach over and over, and ends the process (std::exit(0)) once it
// has called it once. Call it before anything Reach reaches is first made in the process.
[[noreturn]] inline void EndWhileAThreadReaches(void (*Reach)()) {
  programend::gReach = Reach;
  std::atexit(programend::LetTheThreadReach);
  std::thread([] {
    for (;;) {
      programend::gReach();
      ++programend::gReaches;
    }
  }).detach();
  while (programend::gReaches.load() == 0) std::this_thread::yield();
  std::exit(0);
}

}  // namespace test
