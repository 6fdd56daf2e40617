#include "platform/media/LengthReader.h"

#include <pthread.h>

#include <algorithm>

#include "platform/media/Engine.h"
#include "platform/os/Kernel.h"
#include "platform/os/MessageLoop.h"

namespace media {

TLengthReader::TLengthReader(std::vector<std::string> Paths, TMeasure Measure, unsigned Threads)
    : FPaths(std::move(Paths)), FMeasure(std::move(Measure)), FOwner(GetCurrentThreadId()), FResults(FPaths.size()) {
  if (Threads == 0) Threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  Threads = static_cast<unsigned>(std::min<size_t>(Threads, FPaths.size()));
  for (unsigned i = 0; i < Threads; ++i) FThreads.emplace_back([this] { Work(); });
}

TLengthReader::~TLengthReader() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStopping = true;
  }
  for (std::thread& thread : FThreads) thread.join();
}

void TLengthReader::Work() {
  pthread_setname_np(pthread_self(), "lengths");
  TProbeSession session;  // one discoverer for all the files this thread measures
  for (;;) {
    size_t index = 0;
    {
      std::lock_guard<std::mutex> lock(FLock);
      if (FStopping || FNext == FPaths.size()) return;
      index = FNext++;
    }
    TResult result;
    try {
      result.Text = FMeasure(FPaths[index]);
    } catch (...) {
      result.Error = std::current_exception();
    }
    result.Done = true;
    {
      std::lock_guard<std::mutex> lock(FLock);
      FResults[index] = std::move(result);
    }
    FMeasured.notify_all();
    // Wakes the owner's loop where it waits in PaintOrSleep.
    PostThreadMessage(FOwner, WM_NULL, 0, 0);
  }
}

std::string TLengthReader::Take(size_t Index) {
  for (bool wait = false;; wait = true) {
    HandleMessages(wait);
    std::unique_lock<std::mutex> lock(FLock);
    if (FQuitSeen) FMeasured.wait(lock, [&] { return FResults.at(Index).Done; });
    TResult& result = FResults.at(Index);
    if (result.Done) {
      if (result.Error) std::rethrow_exception(result.Error);
      return std::move(result.Text);
    }
  }
}

void TLengthReader::HandleMessages(bool Wait) {
  // WM_NULL (the threads' wake-up) up to WM_PAINT: the paint messages, and the few messages
  // below them, which no program posts.
  // A window that keeps asking to be painted still lets the import go on: a bounded number of
  // messages is handled between two looks at the lengths.
  MSG msg{};
  for (int handled = 0; !FQuitSeen && handled < kMessagesPerLook; ++handled) {
    if (Wait) {
      Wait = false;
      if (!GetMessage(&msg, nullptr, WM_NULL, WM_PAINT)) msg.message = WM_QUIT;
    } else if (!PeekMessage(&msg, nullptr, WM_NULL, WM_PAINT, PM_REMOVE)) {
      return;
    }
    if (msg.message == WM_QUIT) {
      // The program is asked to end: the request stays for its own loop, and the rest of
      // the lengths are waited for without handling messages.
      PostQuitMessage(static_cast<int>(msg.wParam));
      FQuitSeen = true;
    } else if (msg.message != WM_NULL) {
      DispatchMessage(&msg);
    }
  }
}

}  // namespace media
