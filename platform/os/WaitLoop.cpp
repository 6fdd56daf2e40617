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

// What is held for the objects of a thread, in the order their kinds were first asked; a linked
// kind's request is held for the object that asked it last.
struct THeld {
  THeldRequests* Owner;
  int Kind;
  bool Linked;
  uint64_t Number;  // when it was asked (TAsked)
  std::function<void()> Work;
};
void RunHeld(TMessage& Message);
// The last request of a linked kind each object carried out.
struct TCarried {
  const THeldRequests* Owner;
  int Kind;
  uint64_t Number;
};
struct THolding {
  std::vector<THeld> Held;
  std::vector<TCarried> Carried;
  int Owners = 0;
  HWND Window = nullptr;  // made with the first request held, gone with the last owner
  bool Posted = false;
};
thread_local THolding tHolding;

// The request being carried out at each wait depth, innermost last: what it asks in turn, at
// its own depth, is numbered as it was. Of a request of an object (Owner), its kind too.
struct TAsked {
  uint64_t Number;
  int Depth;
  const THeldRequests* Owner = nullptr;
  int Kind = 0;
  bool Linked = false;
};
thread_local std::vector<TAsked> tAsked;
thread_local uint64_t tLastNumber = 0;

// The request being carried out at the depth of the calling code; nullptr outside any.
const TAsked* CarriedOutNow() {
  return !tAsked.empty() && tAsked.back().Depth == tWaits.Depth ? &tAsked.back() : nullptr;
}

uint64_t NumberNow() {
  if (const TAsked* now = CarriedOutNow()) return now->Number;
  return ++tLastNumber;
}

uint64_t& LastCarried(const THeldRequests* Owner, int Kind) {
  std::vector<TCarried>& carried = tHolding.Carried;
  auto it = std::find_if(carried.begin(), carried.end(), [&](const TCarried& C) { return C.Owner == Owner && C.Kind == Kind; });
  if (it == carried.end()) it = carried.insert(carried.end(), TCarried{Owner, Kind, 0});
  return it->Number;
}

// A request of Owner carried out for its scope.
class TCarryingOut {
 public:
  explicit TCarryingOut(const THeld& Request) {
    tAsked.push_back(TAsked{Request.Number, tWaits.Depth, Request.Owner, Request.Kind, Request.Linked});
    if (Request.Linked) LastCarried(Request.Owner, Request.Kind) = Request.Number;
  }
  ~TCarryingOut() { tAsked.pop_back(); }
  TCarryingOut(const TCarryingOut&) = delete;
  TCarryingOut& operator=(const TCarryingOut&) = delete;
};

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

}  // namespace

struct THeldRequests::TWalkState {
  int Busy = 0;
  bool Alive = true;
};

namespace {

// The walks under way on this thread, innermost last, each with the waits under way when it
// began: a wait returns into the walks begun at its own depth.
struct TWalking {
  std::shared_ptr<THeldRequests::TWalkState> State;
  int Depth;
};
thread_local std::vector<TWalking> tWalks;

// True when an object whose walk a wait at Depth returns into went meanwhile.
bool WalkerGoneAt(int Depth) {
  return std::any_of(tWalks.begin(), tWalks.end(), [Depth](const TWalking& W) { return W.Depth == Depth && !W.State->Alive; });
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
  const THeld request = std::move(*next);
  h.Held.erase(next);
  PostRunner();
  TCarryingOut carrying(request);
  THeldRequests::TWalk walk(*request.Owner);
  request.Work();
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
  // The walks this wait returns into: one whose object goes meanwhile ends the wait.
  const int depth = tWaits.Depth;
  if (WalkerGoneAt(depth)) throw EGoneDuringWait();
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
      if (WalkerGoneAt(depth)) throw EGoneDuringWait();
      if (LimitMs == 0 && ++handled == kMessagesAtOnce) return TWaitEnd::TimedOut;
      continue;
    }
    // Nothing left, but what was handled without a message of its own (the desktop's events)
    // may have brought what is waited for, or taken an object away.
    if (WalkerGoneAt(depth)) throw EGoneDuringWait();
    if (Done()) return TWaitEnd::Done;
    if (LimitMs == 0) return TWaitEnd::TimedOut;
    WaitForMessages(kinds);
  }
}

int WaitsUnderWay() { return tWaits.Depth; }

namespace {
thread_local std::vector<std::shared_ptr<std::function<bool()>>> tLeaveWatches;
}  // namespace

TLeaveWatch::TLeaveWatch(std::function<bool()> Asked)
    : FAsked(std::make_shared<std::function<bool()>>(std::move(Asked))) {
  tLeaveWatches.push_back(FAsked);
}

TLeaveWatch::~TLeaveWatch() { std::erase(tLeaveWatches, FAsked); }

bool LeaveAsked() {
  // A copy: a watch may end while another is asked.
  const std::vector<std::shared_ptr<std::function<bool()>>> watches = tLeaveWatches;
  return std::any_of(watches.begin(), watches.end(), [](const auto& Asked) { return (*Asked)(); });
}

void SetWaitCheck(TWaitCheck Check) {
  std::lock_guard<std::mutex> lock(CheckLock());
  InstalledCheck() = TInstalledCheck{std::move(Check), GetCurrentThreadId()};
}

// ---- held requests ----

THeldRequests::THeldRequests() : FState(std::make_shared<TWalkState>()) { ++tHolding.Owners; }

THeldRequests::~THeldRequests() {
  FState->Alive = false;
  while (!FLinks.empty()) Unlink(*FLinks.back());
  THolding& h = tHolding;
  std::erase_if(h.Held, [this](const THeld& H) { return H.Owner == this; });
  std::erase_if(h.Carried, [this](const TCarried& C) { return C.Owner == this; });
  if (--h.Owners > 0 || !h.Window) return;
  if (IsWindow(h.Window)) DeallocateHWnd(h.Window);
  h.Window = nullptr;
  h.Posted = false;
}

bool THeldRequests::Busy() const { return FState->Busy > 0; }

bool THeldRequests::InGroup(const THeldRequests* Other) const {
  std::vector<const THeldRequests*> seen{this};
  for (size_t i = 0; i < seen.size(); ++i) {
    if (seen[i] == Other) return true;
    for (const THeldRequests* next : seen[i]->FLinks)
      if (std::find(seen.begin(), seen.end(), next) == seen.end()) seen.push_back(next);
  }
  return false;
}

bool THeldRequests::Matches(const THeldRequests* Owner, bool Linked) const {
  return Owner == this || (Linked && InGroup(Owner));
}

void THeldRequests::Link(THeldRequests& Other) {
  if (&Other == this || std::find(FLinks.begin(), FLinks.end(), &Other) != FLinks.end()) return;
  FLinks.push_back(&Other);
  Other.FLinks.push_back(this);
}

void THeldRequests::Unlink(THeldRequests& Other) {
  std::erase(FLinks, &Other);
  std::erase(Other.FLinks, this);
}

bool THeldRequests::RunOrHold(int Kind, std::function<void()> Work) { return Ask(Kind, std::move(Work), false); }

bool THeldRequests::RunOrHoldLinked(int Kind, std::function<void()> Work) { return Ask(Kind, std::move(Work), true); }

bool THeldRequests::RunOrHoldLinkedAgain(int Kind, std::function<void()> Work) {
  // Handed on by a request of the kind, of a linked object, that this one has not carried out.
  const TAsked* now = CarriedOutNow();
  const bool behind = now && now->Linked && now->Kind == Kind && InGroup(now->Owner) &&
                      LastCarried(this, Kind) < now->Number;
  if (!behind && !Holds(Kind)) return false;
  return Ask(Kind, std::move(Work), true);
}

bool THeldRequests::Ask(int Kind, std::function<void()> Work, bool Linked) {
  const uint64_t number = NumberNow();
  std::vector<THeld>& held = tHolding.Held;
  auto it = std::find_if(held.begin(), held.end(),
                         [&](const THeld& H) { return H.Kind == Kind && H.Linked == Linked && Matches(H.Owner, H.Linked); });
  // The echo of an older request: the later one held comes after it and wins.
  if (Linked && it != held.end() && it->Number > number) return false;
  if (tWaits.Depth == 0 && !Busy()) {
    if (it != held.end()) held.erase(it);  // asked again and done now: what was held of it is needless
    TCarryingOut carrying(THeld{this, Kind, Linked, number, nullptr});
    TWalk walk(*this);
    Work();
    return true;
  }
  if (it != held.end()) *it = THeld{this, Kind, Linked, number, std::move(Work)};
  else held.push_back(THeld{this, Kind, Linked, number, std::move(Work)});
  PostRunner();
  return false;
}

bool THeldRequests::Holds(int Kind) const {
  const std::vector<THeld>& held = tHolding.Held;
  return std::any_of(held.begin(), held.end(), [&](const THeld& H) { return H.Kind == Kind && Matches(H.Owner, H.Linked); });
}

void THeldRequests::Drop(int Kind) {
  std::erase_if(tHolding.Held, [&](const THeld& H) { return H.Kind == Kind && Matches(H.Owner, H.Linked); });
}

THeldRequests::TWalk::TWalk(THeldRequests& Owner) : FState(Owner.FState) {
  tWalks.push_back(TWalking{FState, tWaits.Depth});
}

THeldRequests::TWalk::~TWalk() {
  auto it = std::find_if(tWalks.rbegin(), tWalks.rend(), [this](const TWalking& W) { return W.State == FState; });
  if (it != tWalks.rend()) tWalks.erase(std::next(it).base());
}

bool THeldRequests::TWalk::Gone() const { return !FState->Alive; }

THeldRequests::TBusy::TBusy(THeldRequests& Owner) : TWalk(Owner) { ++FState->Busy; }

THeldRequests::TBusy::~TBusy() {
  if (--FState->Busy == 0) PostRunner();
}

TAskedTogether::TAskedTogether() {
  // Within a request, what is asked together belongs to it (its object and kind too).
  const TAsked* now = CarriedOutNow();
  tAsked.push_back(now ? *now : TAsked{++tLastNumber, tWaits.Depth});
}

TAskedTogether::~TAskedTogether() { tAsked.pop_back(); }

// ---- own changes ----

TOwnChanges::TScope::TScope(TOwnChanges& Owner) : FDepths(Owner.FDepths) { FDepths->push_back(tWaits.Depth); }

TOwnChanges::TScope::~TScope() { FDepths->pop_back(); }

bool TOwnChanges::Echo() const { return !FDepths->empty() && FDepths->back() == tWaits.Depth; }

}  // namespace os
