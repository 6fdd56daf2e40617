#pragma once
// A share that stops answering, for real: a fanotify listener of the test's own holds every open
// of a folder and of the files in it (a listing, a read) unanswered, as a share whose server went
// away holds them, while what the kernel keeps of it (its attributes) still answers, until
// Release. Listening so needs the right to (CAP_SYS_ADMIN): without it Holding() is false.
#include <atomic>
#include <string>
#include <thread>

namespace test {

// Looks for leaks now, and not at the process's end, under AddressSanitizer (nothing without
// it). LeakSanitizer stops every thread of the process to look for leaks, and never manages to
// stop one held in the kernel by a real share (a FUSE call, an open a fanotify listener holds):
// a process that ends with such a thread would never end. A test that holds files on a real
// share calls this before it does (THeldShare does), so that its process checks the leaks made
// up to then and ends whatever its calls given up still wait for.
void CheckLeaksNowNotAtExit();

class THeldShare {
 public:
  // Checks the leaks first (CheckLeaksNowNotAtExit).
  explicit THeldShare(const std::string& Folder);
  // Lets every open go on and ends the listener.
  ~THeldShare();
  THeldShare(const THeldShare&) = delete;
  THeldShare& operator=(const THeldShare&) = delete;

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
