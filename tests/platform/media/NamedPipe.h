#pragma once
// A named pipe that nothing should open for reading, with a guard: from After on, whenever a
// reader holds the pipe open, the guard opens it for writing and closes it again, which ends that
// reader's wait (and its read, with nothing). Code that waited on the pipe so returns instead of
// hanging the test, and Released tells that it did.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace mediatest {

class TPipeGuard {
 public:
  TPipeGuard(std::string Path, std::chrono::milliseconds After)
      : FPath(std::move(Path)), FMade(mkfifo(FPath.c_str(), 0644) == 0) {
    FThread = std::thread([this, After] {
      std::unique_lock<std::mutex> lock(FLock);
      if (FStopped.wait_for(lock, After, [this] { return FStop; })) return;
      while (!FStopped.wait_for(lock, std::chrono::milliseconds(10), [this] { return FStop; })) {
        const int fd = open(FPath.c_str(), O_WRONLY | O_NONBLOCK);  // fails while no reader holds it
        if (fd < 0) continue;
        close(fd);
        FReleased = true;
      }
    });
  }
  ~TPipeGuard() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FStop = true;
    }
    FStopped.notify_all();
    FThread.join();
  }
  TPipeGuard(const TPipeGuard&) = delete;
  TPipeGuard& operator=(const TPipeGuard&) = delete;

  const std::string& Path() const { return FPath; }
  bool Made() const { return FMade; }
  // True once a reader had the pipe open after the guard's time.
  bool Released() {
    std::lock_guard<std::mutex> lock(FLock);
    return FReleased;
  }

 private:
  std::string FPath;
  bool FMade;
  std::mutex FLock;
  std::condition_variable FStopped;
  bool FStop = false;
  bool FReleased = false;
  std::thread FThread;
};

}  // namespace mediatest
