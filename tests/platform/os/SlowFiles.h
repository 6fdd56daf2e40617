#pragma once
// A share whose server is slow, for tests on the virtual clock: every call on a path at or below
// Folder answers Delay(path, n) ms of the program's clock after it was made, n counting the calls
// on that path from 0 (never, for a delay below 0, until the share goes); other paths are Inner's.
// A look at a file's facts (os::FileSystem::Reach) is one call, a look at a folder's contents
// two (its open and its read), as the kernel makes them, within one call of the program. Folder is a share of its own, and every path on it may block, so the
// program looks there on the files' threads.
//
// The program's clock moves on the window's thread only, so the share answers there: a timer of
// that thread (every kTickMs) lets the calls due go on, then waits until each of them is at work
// again (os::TCallHeld), so that a virtual clock waiting for the calls at work never runs ahead of
// them. A call made on the window's thread itself moves the clock by its delay. Made and destroyed
// on the window's thread; installed by the test (os::SetFileSystem) and uninstalled before it goes.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/FileCalls.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Timers.h"
#include "platform/os/Window.h"
#include "platform/rtl/Clock.h"

namespace ostest {

class TSlowFiles : public os::FileSystem {
 public:
  using TDelay = std::function<int64_t(const std::string& Path, int Look)>;
  static constexpr UINT kTickMs = 100;

  // Delays between MinMs and MaxMs in steps of kTickMs, each the same for a path and look every run.
  static TDelay Between(int64_t MinMs, int64_t MaxMs) {
    return [MinMs, MaxMs](const std::string& Path, int Look) {
      const uint64_t steps = static_cast<uint64_t>((MaxMs - MinMs) / kTickMs) + 1;
      return MinMs + static_cast<int64_t>(std::hash<std::string>{}(Path + "#" + std::to_string(Look)) % steps) *
                         kTickMs;
    };
  }

  TSlowFiles(os::FileSystem& Inner, std::string Folder, TDelay Delay)
      : FInner(Inner),
        FFolder(std::move(Folder)),
        FDelay(std::move(Delay)),
        FWindowThread(std::this_thread::get_id()),
        FWnd(AllocateHWnd([this](TMessage& M) {
          if (M.Msg == WM_TIMER) Tick();
        })) {
    SetTimer(FWnd, 1, kTickMs, nullptr);
  }
  // The calls still held answer, and the looks under way are waited for (a while) until they end.
  ~TSlowFiles() override {
    KillTimer(FWnd, 1);
    DeallocateHWnd(FWnd);
    std::unique_lock<std::mutex> lock(FLock);
    FGone = true;
    FChanged.notify_all();
    FChanged.wait_for(lock, std::chrono::seconds(20), [this] { return FInside == 0; });
  }
  TSlowFiles(const TSlowFiles&) = delete;
  TSlowFiles& operator=(const TSlowFiles&) = delete;

  void Reach(const std::string& Path, os::TReach What) override {
    if (!os::PathAtOrBelow(Path, FFolder)) return FInner.Reach(Path, What);
    // Counted from here to its end, so that the share outlives every look at it (a folder
    // watcher's thread may look too).
    {
      std::lock_guard<std::mutex> lock(FLock);
      ++FInside;
    }
    struct TLeave {
      TSlowFiles& Share;
      ~TLeave() {
        std::lock_guard<std::mutex> lock(Share.FLock);
        --Share.FInside;
        Share.FChanged.notify_all();
      }
    } leave{*this};
    // A folder's contents take two calls (its open and its read), a file's facts one; the
    // answer of the last is told by the look that made it (os::ListFolder), that of the first here.
    if (What == os::TReach::Contents) {
      Call(Path);
      os::NoteFileAnswer();
    }
    Call(Path);
  }
  bool MayBlock(const std::string& Path) override { return os::PathAtOrBelow(Path, FFolder) || FInner.MayBlock(Path); }
  std::vector<std::string> Shares() override {
    std::vector<std::string> shares = FInner.Shares();
    shares.push_back(FFolder);
    return shares;
  }
  bool ReportsHolds() override { return true; }

  // The calls made at the share so far.
  int Calls() const {
    std::lock_guard<std::mutex> lock(FLock);
    int calls = 0;
    for (const auto& [path, count] : FCalls) calls += count;
    return calls;
  }

 private:
  struct TLook {
    int64_t Due;  // by the program's clock; below 0: never
    uint64_t Id;  // each call's own (a thread's next call may lie where its last one lay)
    bool Answered = false;
  };

  // One call on the file at Path: waits for its answer.
  void Call(const std::string& Path) {
    std::unique_lock<std::mutex> lock(FLock);
    const int64_t delay = FDelay(Path, FCalls[Path]++);
    if (std::this_thread::get_id() == FWindowThread) {
      lock.unlock();
      if (auto* clock = dynamic_cast<rtl::VirtualClock*>(&rtl::CurrentClock()); clock && delay > 0)
        clock->Advance(delay);
      return;
    }
    TLook look{delay < 0 ? -1 : rtl::CurrentClock().MonotonicMs() + delay, ++FLastId};
    {
      // Held until due by the program's clock, not at work: a virtual clock waiting for the
      // calls at work moves on to that time.
      std::optional<os::TCallHeld> held(std::in_place);
      auto it = FHeld.insert(FHeld.end(), &look);
      FChanged.wait(lock, [&] { return look.Answered || FGone; });
      lock.unlock();
      held.reset();  // at work again before the tick that let it go returns
      lock.lock();
      FHeld.erase(it);
    }
    FChanged.notify_all();
  }

  // The window's thread: the calls due answer, and are waited for until they have gone on.
  void Tick() {
    const int64_t now = rtl::CurrentClock().MonotonicMs();
    std::unique_lock<std::mutex> lock(FLock);
    std::vector<uint64_t> going;
    for (TLook* look : FHeld)
      if (!look->Answered && look->Due >= 0 && look->Due <= now) {
        look->Answered = true;
        going.push_back(look->Id);
      }
    if (going.empty()) return;
    FChanged.notify_all();
    FChanged.wait_for(lock, std::chrono::seconds(10), [&] {
      return std::none_of(FHeld.begin(), FHeld.end(), [&](const TLook* l) {
        return std::find(going.begin(), going.end(), l->Id) != going.end();
      });
    });
  }

  os::FileSystem& FInner;
  const std::string FFolder;
  const TDelay FDelay;
  const std::thread::id FWindowThread;
  HWND FWnd;
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::list<TLook*> FHeld;
  std::map<std::string, int> FCalls;
  uint64_t FLastId = 0;
  int FInside = 0;  // looks under way
  bool FGone = false;
};

}  // namespace ostest
