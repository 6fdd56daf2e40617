#pragma once
// A share whose server is slow: every call on its files answers, each a while after it was made
// by the program's clock. An engine in front of another, whose length measurement of a file in
// Folder makes Calls calls on it one after the other (an open and reads), the n-th answering
// Delay(path, n) ms after it was made (never, for a delay below 0, until the share goes), before
// the other engine measures the file.
//
// The program's clock moves on the window's thread only, so the share answers there: a timer of
// that thread (every kTickMs) lets the calls due go on, noting each in the progress of its
// measurement (media::TFileProgress), then waits until the threads it let go have made their
// next call or ended their measurement (with a generous limit of real time). So the calls take
// the same time of the program's clock however busy the machine, and the clock never runs ahead
// of a thread that measures. What the thread does after its measurement (an open handed back to
// its owner) is waited for only where a file system that reports its holds is in force
// (os::FileSystem::ReportsHolds): the share's calls hold inside os::TCallHeld, so such a file
// system makes the clock wait for the thread whenever it is at work. Made and destroyed on the
// window's thread; installed by the test (media::SetEngine) and uninstalled before it goes.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/media/Engine.h"
#include "platform/os/FileCalls.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Timers.h"
#include "platform/os/Window.h"
#include "platform/rtl/Clock.h"

namespace mediatest {

class TSlowShare : public media::Engine {
 public:
  // The delay of the n-th call (from 0) of a file's measurement, in ms; below 0: never.
  using TDelay = std::function<int64_t(const std::string& Path, int Call)>;
  static constexpr UINT kTickMs = 100;

  // Delays between MinMs and MaxMs in steps of kTickMs, each the same for a file and call
  // every run.
  static TDelay Between(int64_t MinMs, int64_t MaxMs) {
    return [MinMs, MaxMs](const std::string& Path, int Call) {
      const uint64_t steps = static_cast<uint64_t>((MaxMs - MinMs) / kTickMs) + 1;
      return MinMs + static_cast<int64_t>(std::hash<std::string>{}(Path + "#" + std::to_string(Call)) % steps) *
                         kTickMs;
    };
  }

  // Files: how many files of the share the test has measured in all (a thread that ended a
  // measurement is waited for until it begins the next, while any is left).
  TSlowShare(media::Engine& Inner, std::string Folder, int Calls, TDelay Delay, int Files)
      : FInner(Inner),
        FFolder(std::move(Folder)),
        FCalls(Calls),
        FDelay(std::move(Delay)),
        FFiles(Files),
        FWnd(AllocateHWnd([this](TMessage& M) {
          if (M.Msg == WM_TIMER) Tick();
        })) {
    SetTimer(FWnd, 1, kTickMs, nullptr);
  }
  // The calls still waiting answer, and the threads in a measurement are waited for (a while).
  ~TSlowShare() override {
    KillTimer(FWnd, 1);
    DeallocateHWnd(FWnd);
    std::unique_lock<std::mutex> lock(FLock);
    FGone = true;
    FChanged.notify_all();
    FChanged.wait_for(lock, std::chrono::seconds(20), [this] { return FBegun == FEnded; });
  }
  TSlowShare(const TSlowShare&) = delete;
  TSlowShare& operator=(const TSlowShare&) = delete;

  // From now on an open of a file of the share (its pre-roll: an open and reads) makes its calls
  // too, as a measurement does, and counts as one.
  void SlowOpens() { FSlowOpens = true; }

  std::unique_ptr<media::Stream> Open(const std::string& Path) override {
    if (!FSlowOpens || !os::PathAtOrBelow(Path, FFolder)) return FInner.Open(Path);
    TMeasuring measuring(*this);
    MakeCalls(Path);
    return FInner.Open(Path);
  }
  std::optional<int64_t> ProbeLengthMs(const std::string& Path) override {
    if (!os::PathAtOrBelow(Path, FFolder)) return FInner.ProbeLengthMs(Path);
    TMeasuring measuring(*this);
    MakeCalls(Path);
    return FInner.ProbeLengthMs(Path);
  }
  bool Stat(const std::string& Path, struct stat& St) override { return FInner.Stat(Path, St); }
  std::vector<media::TFolderEntry> ListFolder(const std::string& Path) override { return FInner.ListFolder(Path); }
  // A share's file may hold whoever looks at it: its callers wait for it within their limit.
  bool MayBlock(const std::string& Path) override { return os::PathAtOrBelow(Path, FFolder) || FInner.MayBlock(Path); }

  // The calls waiting for their answer now.
  int Waiting() const {
    std::lock_guard<std::mutex> lock(FLock);
    return static_cast<int>(FWaiting.size());
  }

 private:
  struct TCall {
    int64_t Due;  // by the program's clock; below 0: never
    std::shared_ptr<media::TFileProgress> Progress;
    std::thread::id Thread;
    bool Answered = false;
  };

  // A measurement under way, from its beginning to its end (an exception's included).
  class TMeasuring {
   public:
    explicit TMeasuring(TSlowShare& Share) : FShare(Share) {
      std::lock_guard<std::mutex> lock(FShare.FLock);
      ++FShare.FBegun;
    }
    ~TMeasuring() {
      std::lock_guard<std::mutex> lock(FShare.FLock);
      ++FShare.FEnded;
      FShare.FChanged.notify_all();
    }
    TMeasuring(const TMeasuring&) = delete;
    TMeasuring& operator=(const TMeasuring&) = delete;

   private:
    TSlowShare& FShare;
  };

  // The calls of a measurement of Path, each noted in the progress of the thread's scope as it
  // answers.
  void MakeCalls(const std::string& Path) {
    const std::shared_ptr<media::TFileProgress> progress = media::TProgressScope::Current();
    for (int n = 0; n < FCalls; ++n) Call(FDelay(Path, n), progress);
  }

  // A call on a file of the share, made by a measuring thread: waits for its answer.
  void Call(int64_t Delay, std::shared_ptr<media::TFileProgress> Progress) {
    std::unique_lock<std::mutex> lock(FLock);
    // The call is timed, and listed for the ticks, while its thread is still at work, so that a
    // virtual clock waiting for the threads at work has not moved since the call was made.
    TCall call{Delay < 0 ? -1 : rtl::CurrentClock().MonotonicMs() + Delay, std::move(Progress),
               std::this_thread::get_id()};
    auto it = FWaiting.insert(FWaiting.end(), &call);
    FChanged.notify_all();
    lock.unlock();
    {
      // Then the share holds it until its answer is due by the program's clock: held, not at
      // work, so that the virtual clock moves on to that time.
      os::TCallHeld held;
      lock.lock();
      FChanged.wait(lock, [&] { return call.Answered || FGone; });
      FWaiting.erase(it);
      lock.unlock();
    }
  }

  // The window's thread: the calls due answer; then the threads they held go on to their next
  // call, or to the end of their measurement and, while files are left, to the next file's first.
  void Tick() {
    const int64_t now = rtl::CurrentClock().MonotonicMs();
    std::unique_lock<std::mutex> lock(FLock);
    std::set<std::thread::id> going;
    for (TCall* call : FWaiting) {
      if (call->Answered || call->Due < 0 || call->Due > now) continue;
      if (call->Progress) call->Progress->Note();
      call->Answered = true;
      going.insert(call->Thread);
    }
    if (going.empty()) return;
    FChanged.notify_all();
    FChanged.wait_for(lock, std::chrono::seconds(10), [&] {
      for (const std::thread::id& thread : going) {
        const bool calling = std::any_of(FWaiting.begin(), FWaiting.end(), [&](const TCall* c) {
          return c->Thread == thread && !c->Answered;
        });
        if (!calling && FBegun < FFiles) return false;
      }
      return FBegun - FEnded == static_cast<int>(std::count_if(FWaiting.begin(), FWaiting.end(),
                                                               [](const TCall* c) { return !c->Answered; }));
    });
  }

  media::Engine& FInner;
  const std::string FFolder;
  const int FCalls;
  const TDelay FDelay;
  const int FFiles;
  HWND FWnd;
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::list<TCall*> FWaiting;
  int FBegun = 0, FEnded = 0;
  bool FGone = false;
  bool FSlowOpens = false;
};

}  // namespace mediatest
