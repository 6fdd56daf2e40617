/*
 * Keeps each thread's timer entries in its queue, guarded by the window manager's lock. SetTimer
 * and SetWallTimer share one path. It validates the window, then finds or creates the entry, and
 * sets its monotonic Due either one period ahead or aligned to the wall clock through WallPeriodOf
 * and PlaceWallTick. Finally it wakes the queue so its wait sees the new deadline.
 */
#include "platform/os/Timers.h"

#include <algorithm>

#include "platform/os/WindowManager.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"

namespace {

// Rounds toward negative infinity: FloorDiv(-1, 1000) = 0 - 1 = -1, where -1 / 1000 gives 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

UINT_PTR SetTimerEntry(HWND wnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerFunc, bool wall) {
  auto queue = os::CurrentQueue();
  auto& m = os::Manager();
  elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  int64_t now = rtl::CurrentClock().MonotonicMs();
  int64_t wallNow = wall ? os::WallClockMs() : 0;
  std::lock_guard<std::mutex> lock(m.Lock);
  if (wnd) {
    os::TWindow* w = m.Find(wnd);
    // Another thread's window gets ERROR_ACCESS_DENIED, a dead handle ERROR_INVALID_WINDOW_HANDLE.
    if (!w || w->ThreadId != GetCurrentThreadId()) {
      SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  auto& timers = queue->Timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const os::TTimerEntry& t) { return t.Wnd == wnd && t.Id == idEvent; });
  if (it == timers.end() && !wnd) {
    // A new thread timer gets an identifier no other thread timer has.
    do {
      idEvent = queue->NextThreadTimerId++;
      // Identifier 0 is skipped because 0 is the failure return.
      if (idEvent == 0) idEvent = queue->NextThreadTimerId++;
    } while (std::any_of(timers.begin(), timers.end(),
                         [&](const os::TTimerEntry& t) { return !t.Wnd && t.Id == idEvent; }));
  }
  if (it == timers.end()) it = timers.insert(timers.end(), os::TTimerEntry{wnd, idEvent, elapse, 0, timerFunc});
  it->Period = elapse;
  it->Proc = timerFunc;
  it->Wall = wall;
  if (wall) {
    // The first tick comes in the next period of the wall clock, so never in the one it was
    // set in, even when set before that period's phase.
    os::PlaceWallTick(*it, now, wallNow, os::WallPeriodOf(*it, wallNow));
  } else {
    it->Due = now + elapse;
  }
  queue->Wake.notify_all();
  // A window timer set with identifier 0 reports 1, so success never looks like failure.
  return wnd && idEvent == 0 ? 1 : idEvent;
}

}  // namespace

UINT_PTR SetTimer(HWND wnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerFunc) {
  return SetTimerEntry(wnd, idEvent, elapse, timerFunc, false);
}

BOOL KillTimer(HWND wnd, UINT_PTR idEvent) {
  auto& m = os::Manager();
  DWORD thread = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(m.Lock);
  if (wnd) {
    os::TWindow* w = m.FindOrFail(wnd);
    if (!w) return FALSE;
    thread = w->ThreadId;
  }
  auto queue = m.Queue(thread, false);
  if (!queue) return FALSE;
  // Window timers are looked up in their window's thread queue, so any thread may kill them;
  // thread timers only in the caller's.
  auto removed = std::erase_if(queue->Timers, [&](const os::TTimerEntry& t) { return t.Wnd == wnd && t.Id == idEvent; });
  return removed ? TRUE : FALSE;
}

namespace os {

UINT_PTR SetWallTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse, TIMERPROC TimerFunc) {
  return SetTimerEntry(Wnd, IDEvent, Elapse, TimerFunc, true);
}

int64_t WallClockMs() {
  rtl::TimeStamp ts;
  if (!rtl::DateTimeToTimeStamp(rtl::CurrentClock().WallNow(), ts)) return 0;
  // Milliseconds since the timestamp's day zero; 0 if conversion fails.
  return ts.Days * 86400000 + ts.TimeMs;
}

int64_t WallPeriodOf(const TTimerEntry& Timer, int64_t Wall) { return FloorDiv(Wall, Timer.Period); }

void PlaceWallTick(TTimerEntry& Timer, int64_t Now, int64_t Wall, int64_t Period) {
  // Period 1000 and wall time 5400 ms give period 5, at = 6 × 1000 + 2 = 6002, so Due = now + 602;
  // if at is already past, Due = now.
  int64_t at = (Period + 1) * Timer.Period + kWallTickPhaseMs;
  Timer.Due = Now + std::max<int64_t>(at - Wall, 0);
}

std::optional<int64_t> NextTimerDeadline() {
  auto queue = CurrentQueue();
  auto& m = Manager();
  std::lock_guard<std::mutex> lock(m.Lock);
  std::optional<int64_t> next;
  for (const TTimerEntry& t : queue->Timers)
    if (!next || t.Due < *next) next = t.Due;
  return next;
}

}  // namespace os
