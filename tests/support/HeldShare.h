#pragma once
// A share that stops answering, made of a real folder of the disk: a fanotify listener of the
// process's own holds every open of the folder and of the files in it (a program's start
// included, whose file the kernel opens) unanswered, as a share whose server went away holds
// them, while what the kernel keeps of it (its files' attributes) still answers; until Release.
// Listening so needs the right to (CAP_SYS_ADMIN): without it Holding() is false.
//
// A thread held by it sits in the kernel, where LeakSanitizer cannot stop it to look for leaks
// at the process's end: a test that holds files so is named with "RealShare", which runs it
// with leak detection off (cmake/Ostrovel.cmake).
#include <atomic>
#include <string>
#include <thread>

namespace test {

class THeldShare {
 public:
  explicit THeldShare(const std::string& Folder);
  // Lets every open held go on, and waits for the listener to end.
  ~THeldShare();
  THeldShare(const THeldShare&) = delete;
  THeldShare& operator=(const THeldShare&) = delete;

  // True when the listener holds the folder's opens.
  bool Holding() const { return FThread.joinable(); }
  // The opens held so far.
  int Held() const { return FHeldCount.load(); }
  // Lets every open held go on, and the later ones at once.
  void Release();

 private:
  void Wake();
  void Answer(int Fd);
  void Listen();

  int FNotify;
  int FWake;
  std::atomic<bool> FHolding{false}, FStop{false};
  std::atomic<int> FHeldCount{0};
  std::thread FThread;
};

}  // namespace test
