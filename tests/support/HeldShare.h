#pragma once
// A share that stops answering, for real: a fanotify listener of the test's own holds every open
// of a folder and of the files in it (a listing, a read) unanswered, as a share whose server went
// away holds them, while what the kernel keeps of it (its attributes) still answers, until
// Release. Listening so needs the right to (CAP_SYS_ADMIN): without it Holding() is false.
#include <atomic>
#include <string>
#include <thread>

namespace test {

class THeldShare {
 public:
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
