#include "platform/os/WaitLoop.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "platform/os/Kernel.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Timers.h"
#include "platform/os/Window.h"
#include "platform/rtl/Clock.h"

namespace os {

namespace {

// Everything but keyboard and mouse input.
constexpr UINT kRunningKinds = QS_ALLINPUT & ~QS_INPUT;
constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();
// The message that runs what is held, to the thread's hidden window.
constexpr UINT kRunHeld = WM_USER + 1;

// The waits of a thread under way: how many, and the deadline of the innermost (the earliest
// of those of the waits it runs in).
struct TWaits {
  int Depth = 0;
  int64_t Deadline = kNoDeadline;
};
thread_local TWaits tWaits;

// What is held for the objects of a thread, in the order their kinds were first asked.
struct THeld {
  THeldRequests* Owner;
  int Kind;
  std::function<void()> Work;
};
void RunHeld(TMessage& Message);
struct THolding {
  std::vector<THeld> Held;
  int Owners = 0;
  HWND Window = nullptr;  // made with the first request held, gone with the last owner
  bool Posted = false;
};
thread_local THolding tHolding;

// The wait check in force (SetWaitCheck).
std::mutex& CheckLock() {
  static std::mutex lock;
  return lock;
}
struct TInstalledCheck {
  TWaitCheck Check;
  DWORD Thread = 0;
};
TInstalledCheck& InstalledCheck() {
  static TInstalledCheck check;
  return check;
}
void Report(const std::string& What) {
  TWaitCheck check;
  {
    std::lock_guard<std::mutex> lock(CheckLock());
    if (InstalledCheck().Thread == GetCurrentThreadId()) check = InstalledCheck().Check;
  }
  if (check) check(What);
}

// The first request held whose owner is not busy.
std::vector<THeld>::iterator NextRunnable() {
  return std::find_if(tHolding.Held.begin(), tHolding.Held.end(), [](const THeld& H) { return !H.Owner->Busy(); });
}

// Asks the thread's loop to run what is held, when something can run and no wait is under way.
void PostRunner() {
  THolding& h = tHolding;
  // A window gone with its thread's queue took its message with it.
  if (h.Window && !IsWindow(h.Window)) {
    h.Window = nullptr;
    h.Posted = false;
  }
  if (h.Posted || tWaits.Depth > 0 || NextRunnable() == h.Held.end()) return;
  if (!h.Window) h.Window = AllocateHWnd(RunHeld);
  h.Posted = PostMessage(h.Window, kRunHeld, 0, 0) != FALSE;
}

// One request held at a time, each from the loop: one that raises leaves the others held.
void RunHeld(TMessage& Message) {
  THolding& h = tHolding;
  if (Message.Msg != kRunHeld) {
    Message.Result = DefWindowProc(h.Window, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  h.Posted = false;
  // Handled inside a wait (a loop there took it): the outermost wait asks again at its end.
  if (tWaits.Depth > 0) return;
  auto next = NextRunnable();
  if (next == h.Held.end()) return;
  std::function<void()> work = std::move(next->Work);
  h.Held.erase(next);
  PostRunner();
  work();
}

// A wait under way on this thread for its scope, with its deadline; the outermost one's end
// lets what was held run.
class TWaitScope {
 public:
  explicit TWaitScope(int64_t Deadline) : FOuterDeadline(tWaits.Deadline) {
    ++tWaits.Depth;
    tWaits.Deadline = Deadline;
  }
  ~TWaitScope() {
    tWaits.Deadline = FOuterDeadline;
    if (--tWaits.Depth == 0) PostRunner();
  }
  TWaitScope(const TWaitScope&) = delete;
  TWaitScope& operator=(const TWaitScope&) = delete;

 private:
  const int64_t FOuterDeadline;
};

// Tells the wait check of a wait that outlasted its limit, at the wait's end.
class TOverrunCheck {
 public:
  TOverrunCheck(rtl::Clock& Clock, int64_t LimitMs) : FClock(Clock), FBegan(Clock.MonotonicMs()), FLimitMs(LimitMs) {
    if (LimitMs == kNoLimit) Report("A wait of the window's thread has no limit");
  }
  ~TOverrunCheck() {
    const int64_t took = FClock.MonotonicMs() - FBegan;
    if (FLimitMs != kNoLimit && took > FLimitMs + kWaitMarginMs)
      Report("A wait of the window's thread with a limit of " + std::to_string(FLimitMs) + " ms took " +
             std::to_string(took) + " ms");
  }
  TOverrunCheck(const TOverrunCheck&) = delete;
  TOverrunCheck& operator=(const TOverrunCheck&) = delete;

 private:
  rtl::Clock& FClock;
  const int64_t FBegan;
  const int64_t FLimitMs;
};

// A window-less timer of the calling thread for the wait's limit: its tick wakes the thread at
// the limit (and moves the virtual clock there).
class TLimitTimer {
 public:
  explicit TLimitTimer(int64_t LimitMs)
      : FId(LimitMs > 0 ? SetTimer(nullptr, 0, static_cast<UINT>(std::min<int64_t>(LimitMs, USER_TIMER_MAXIMUM)),
                                   nullptr)
                        : 0) {}
  ~TLimitTimer() {
    if (FId) KillTimer(nullptr, FId);
  }
  TLimitTimer(const TLimitTimer&) = delete;
  TLimitTimer& operator=(const TLimitTimer&) = delete;
  bool Is(const MSG& Msg) const { return FId && !Msg.hwnd && Msg.message == WM_TIMER && Msg.wParam == FId; }

 private:
  const UINT_PTR FId;
};

}  // namespace

TWaitEnd RunWhileWaiting(const std::function<bool()>& Done, int64_t LimitMs, bool Painting) {
  const UINT kinds = Painting ? kRunningKinds : kRunningKinds & ~QS_PAINT;
  rtl::Clock& clock = rtl::CurrentClock();
  TOverrunCheck overrun(clock, LimitMs);
  const int64_t now = clock.MonotonicMs();
  const int64_t own = LimitMs == kNoLimit ? kNoDeadline : now + LimitMs;
  // A wait inside another ends with it at the latest.
  const bool cut = tWaits.Deadline < own;
  const int64_t deadline = std::min(own, tWaits.Deadline);
  TWaitScope scope(deadline);
  TLimitTimer limit(LimitMs != 0 && deadline != kNoDeadline ? std::max<int64_t>(deadline - now, 1) : 0);
  for (int handled = 0;;) {
    if (Done()) return TWaitEnd::Done;
    if (LimitMs != 0 && deadline != kNoDeadline && clock.MonotonicMs() >= deadline)
      return cut ? TWaitEnd::Cut : TWaitEnd::TimedOut;
    MSG msg{};
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | (kinds << 16))) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return TWaitEnd::Quit;
      }
      // WM_NULL is the wake-up of whoever makes Done hold.
      if (msg.message != WM_NULL && !limit.Is(msg)) DispatchMessage(&msg);
      if (LimitMs == 0 && ++handled == kMessagesAtOnce) return TWaitEnd::TimedOut;
      continue;
    }
    // Nothing left, but what was handled without a message of its own (the desktop's events)
    // may have brought what is waited for.
    if (Done()) return TWaitEnd::Done;
    if (LimitMs == 0) return TWaitEnd::TimedOut;
    WaitForMessages(kinds);
  }
}

int WaitsUnderWay() { return tWaits.Depth; }

void SetWaitCheck(TWaitCheck Check) {
  std::lock_guard<std::mutex> lock(CheckLock());
  InstalledCheck() = TInstalledCheck{std::move(Check), GetCurrentThreadId()};
}

// ---- held requests ----

THeldRequests::THeldRequests() { ++tHolding.Owners; }

THeldRequests::~THeldRequests() {
  THolding& h = tHolding;
  std::erase_if(h.Held, [this](const THeld& H) { return H.Owner == this; });
  if (--h.Owners > 0 || !h.Window) return;
  if (IsWindow(h.Window)) DeallocateHWnd(h.Window);
  h.Window = nullptr;
  h.Posted = false;
}

bool THeldRequests::RunOrHold(int Kind, std::function<void()> Work) {
  if (tWaits.Depth == 0 && !Busy()) {
    Drop(Kind);  // asked again and done now: what was held of it is needless
    Work();
    return true;
  }
  std::vector<THeld>& held = tHolding.Held;
  auto it = std::find_if(held.begin(), held.end(), [&](const THeld& H) { return H.Owner == this && H.Kind == Kind; });
  if (it != held.end()) it->Work = std::move(Work);
  else held.push_back(THeld{this, Kind, std::move(Work)});
  PostRunner();
  return false;
}

bool THeldRequests::Holds(int Kind) const {
  const std::vector<THeld>& held = tHolding.Held;
  return std::any_of(held.begin(), held.end(), [&](const THeld& H) { return H.Owner == this && H.Kind == Kind; });
}

void THeldRequests::Drop(int Kind) {
  std::erase_if(tHolding.Held, [&](const THeld& H) { return H.Owner == this && H.Kind == Kind; });
}

THeldRequests::TBusy::TBusy(THeldRequests& Owner) : FOwner(Owner) { ++FOwner.FBusy; }

THeldRequests::TBusy::~TBusy() {
  if (--FOwner.FBusy == 0) PostRunner();
}

// ---- own changes ----

TOwnChanges::TScope::TScope(TOwnChanges& Owner) : FOwner(Owner) { FOwner.FDepths.push_back(tWaits.Depth); }

TOwnChanges::TScope::~TScope() { FOwner.FDepths.pop_back(); }

bool TOwnChanges::Echo() const { return !FDepths.empty() && FDepths.back() == tWaits.Depth; }

}  // namespace os
