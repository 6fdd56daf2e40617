#include "platform/os/MessageLoop.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "platform/os/FileCalls.h"
#include "platform/os/Painting.h"
#include "platform/os/Presenter.h"
#include "platform/os/WaitLoop.h"
#include "platform/os/WindowManager.h"
#include "platform/rtl/Clock.h"

namespace {

using TFilter = os::TMessageFilter;

// Counts the wake-up the thread is in under the name of what it found to do: Kind, and the
// window it is for (its text, else its class). Only the first message after a wait counts.
// Lock held when Wnd is given.
void NoteWake(os::TWindowManager& m, os::TThreadQueue& q, const std::string& Kind, HWND Wnd) {
  if (!q.WakeNamePending) return;
  q.WakeNamePending = false;
  std::string name = Kind;
  if (Wnd) {
    const os::TWindow* w = m.Find(Wnd);
    name += ' ';
    name += !w ? std::string("(gone)") : !w->Text.empty() ? w->Text : w->Class->Info.lpszClassName;
  }
  ++q.WakeSources[name];
}

std::string MessageKind(UINT Msg) {
  char text[32];
  std::snprintf(text, sizeof text, "message 0x%04X", Msg);
  return text;
}

// The matching timer with the earliest deadline (due or not), or nullptr (Lock held).
os::TTimerEntry* EarliestTimer(os::TThreadQueue& q, const TFilter& f) {
  os::TTimerEntry* best = nullptr;
  if (!f.Takes(QS_TIMER)) return nullptr;
  for (auto& t : q.Timers)
    if (f.Matches(t.Wnd, WM_TIMER) && (!best || t.Due < best->Due)) best = &t;
  return best;
}

bool HasWork(os::TWindowManager& m, os::TThreadQueue& q, const TFilter& f, int64_t now) {
  if ((f.Takes(QS_SENDMESSAGE) && !q.Sent.empty()) || q.QuitPosted) return true;
  for (const MSG& msg : q.Posted)
    if (f.MatchesPosted(msg.hwnd, msg.message)) return true;
  if (os::HasInputWork(q, f, now)) return true;
  const bool paintInRange =
      f.Takes(QS_PAINT) && ((f.Min == 0 && f.Max == 0) || (WM_PAINT >= f.Min && WM_PAINT <= f.Max));
  if (paintInRange && f.Wnd != HWND_THREAD_ONLY && os::PaintPendingLocked(m, q, f.Wnd)) return true;
  os::TTimerEntry* t = EarliestTimer(q, f);
  return t && t->Due <= now;
}

// The next moment something becomes due: a timer, or input held back until its time.
std::optional<int64_t> NextDeadline(os::TThreadQueue& q, const TFilter& f, int64_t now) {
  std::optional<int64_t> next = os::InputDeadline(q, f, now);
  if (os::TTimerEntry* t = EarliestTimer(q, f); t && (!next || t->Due < *next)) next = t->Due;
  return next;
}

// Blocks until there is something for the filter: real time sleeps on the queue's condition
// until a post or the next deadline; virtual time jumps to the next deadline. What was painted
// since the queue was last found empty (an idle handler's drawing, a repaint on the mouse's
// leaving) is shown first: nothing else would show it before the thread wakes.
void WaitForWork(const TFilter& f) {
  os::FlushPresentation();
  auto q = os::CurrentQueue();
  auto& m = os::Manager();
  rtl::Clock& clock = rtl::CurrentClock();
  std::unique_lock<std::mutex> lock(m.Lock);
  // A loop that leaves input queued wakes when input comes all the same: it may look for a
  // request of the user's there (QueuedInputMatches).
  const uint64_t arrivals = q->InputArrivals;
  for (;;) {
    int64_t now = clock.MonotonicMs();
    if (HasWork(m, *q, f, now)) return;
    if (!f.TakesAllInput() && q->InputArrivals != arrivals) return;
    // The last wake-up found nothing to do.
    if (q->WakeNamePending) NoteWake(m, *q, "nothing", nullptr);
    std::optional<int64_t> due = NextDeadline(*q, f, now);
    auto* virtualClock = dynamic_cast<rtl::VirtualClock*>(&clock);
    ++q->Wakeups;
    q->WakeNamePending = true;
    if (due && virtualClock) {
      lock.unlock();
      // A call on a file at work takes real time, none of the program's: what it brings is
      // handled before the clock moves.
      if (!os::AwaitFileWork()) virtualClock->AdvanceTo(*due);
      return;
    }
    if (due) {
      q->Wake.wait_for(lock, std::chrono::milliseconds(*due - now));
    } else {
      q->Wake.wait(lock);
    }
  }
}

}  // namespace

BOOL PeekMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  const UINT kinds = removeMsg >> 16;
  TFilter f{wnd, filterMin, filterMax, kinds ? kinds : QS_ALLINPUT};
  bool remove = (removeMsg & PM_REMOVE) != 0;
  auto q = os::CurrentQueue();
  auto& m = os::Manager();
  for (;;) {
    if (f.Takes(QS_SENDMESSAGE)) {
      if (q->WakeNamePending) {
        std::lock_guard<std::mutex> lock(m.Lock);
        if (!q->Sent.empty()) NoteWake(m, *q, "sent message", nullptr);
      }
      os::ProcessSentMessages();
    }
    {
      std::lock_guard<std::mutex> lock(m.Lock);
      for (auto it = q->Posted.begin(); it != q->Posted.end(); ++it) {
        if (!f.MatchesPosted(it->hwnd, it->message)) continue;
        *msg = *it;
        if (q->WakeNamePending) NoteWake(m, *q, MessageKind(msg->message), msg->hwnd);
        if (remove) q->Posted.erase(it);
        return TRUE;
      }
      if (q->QuitPosted) {
        NoteWake(m, *q, "quit", nullptr);
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(q->QuitCode);
        msg->time = static_cast<DWORD>(rtl::CurrentClock().MonotonicMs());
        if (remove) q->QuitPosted = false;
        return TRUE;
      }
    }
    // Input next: turning an event into messages may post some, which come first.
    os::TInputPeek input = os::PeekInputMessage(msg, f, remove);
    if (input == os::TInputPeek::Found) {
      NoteWake(m, *q, "input", nullptr);
      return TRUE;
    }
    if (input == os::TInputPeek::Cooked) continue;
    break;
  }
  // Painting when nothing else is queued, before timers.
  if (f.Takes(QS_PAINT) && os::PeekPaintMessage(msg, wnd, filterMin, filterMax)) {
    if (q->WakeNamePending) {
      std::lock_guard<std::mutex> lock(m.Lock);
      NoteWake(m, *q, "paint", msg->hwnd);
    }
    return TRUE;
  }
  int64_t now = rtl::CurrentClock().MonotonicMs();
  {
    std::lock_guard<std::mutex> lock(m.Lock);
    for (;;) {
      os::TTimerEntry* t = EarliestTimer(*q, f);
      if (!t || t->Due > now) break;
      int64_t period = 0, wall = 0;
      if (t->Wall) {
        wall = os::WallClockMs();
        period = os::WallPeriodOf(*t, wall);
        if (period == t->LastWallPeriod) {
          // The wall clock went back into the period that had its tick: the next one waits.
          os::PlaceWallTick(*t, now, wall, period);
          continue;
        }
      }
      *msg = MSG{};
      msg->hwnd = t->Wnd;
      msg->message = WM_TIMER;
      msg->wParam = t->Id;
      msg->lParam = reinterpret_cast<LPARAM>(t->Proc);
      msg->time = static_cast<DWORD>(now);
      if (q->WakeNamePending) NoteWake(m, *q, t->Wnd ? "timer" : "thread timer", t->Wnd);
      if (remove && t->Wall) {
        // The next tick comes in the next period of the wall clock, on its phase, whatever
        // made this one late.
        t->LastWallPeriod = period;
        os::PlaceWallTick(*t, now, wall, period);
      } else if (remove) {
        // The next tick keeps to the period's grid; ticks missed by a busy loop are dropped.
        t->Due += ((now - t->Due) / t->Period + 1) * t->Period;
      }
      return TRUE;
    }
  }
  // Nothing left: the presenter is shown what was painted.
  os::FlushPresentation();
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    if (PeekMessage(msg, wnd, filterMin, filterMax, PM_REMOVE)) return msg->message != WM_QUIT;
    WaitForWork(TFilter{wnd, filterMin, filterMax});
  }
}

BOOL WaitMessage() {
  WaitForWork(TFilter{nullptr, 0, 0});
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) { return msg ? os::TranslateKey(*msg) : FALSE; }

namespace {

LRESULT Dispatch(const MSG* msg) {
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // Only a procedure the timer still has is called: the parameter of a queued message is
    // not trusted as a code address.
    TIMERPROC proc = nullptr;
    {
      auto q = os::CurrentQueue();
      auto& m = os::Manager();
      std::lock_guard<std::mutex> lock(m.Lock);
      for (const auto& t : q->Timers)
        if (t.Wnd == msg->hwnd && t.Id == msg->wParam && reinterpret_cast<LPARAM>(t.Proc) == msg->lParam) proc = t.Proc;
    }
    if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (msg->message == WM_PAINT) {
    // A window that does not validate its update region would be asked to paint forever.
    uint64_t cookie = os::PaintCookie(msg->hwnd);
    LRESULT result = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    os::AfterPaint(msg->hwnd, cookie);
    return result;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

}  // namespace

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  try {
    return Dispatch(msg);
  } catch (const os::EGoneDuringWait&) {
    // A walk begun in this message waited and its object went meanwhile: the walk is over, and
    // with it the message. A wait that dispatched the message looks at its own walks next.
    return 0;
  }
}

namespace os {

void WaitForMessages(UINT Kinds) { WaitForWork(TFilter{nullptr, 0, 0, Kinds}); }

TLoopWakeups LoopWakeups() {
  auto q = CurrentQueue();
  return TLoopWakeups{q->Wakeups, q->WakeSources};
}

void ResetLoopWakeups() {
  auto q = CurrentQueue();
  q->Wakeups = 0;
  q->WakeSources.clear();
  q->WakeNamePending = false;
}

void ResetThreadQueue() {
  ResetInput();
  auto q = CurrentQueue();
  auto& m = Manager();
  std::lock_guard<std::mutex> lock(m.Lock);
  q->Posted.clear();
  q->QuitPosted = false;
  q->QuitCode = 0;
  q->Wakeups = 0;
  q->WakeSources.clear();
  q->WakeNamePending = false;
  std::erase_if(q->Timers, [](const TTimerEntry& t) { return t.Wnd == nullptr; });
}

}  // namespace os
