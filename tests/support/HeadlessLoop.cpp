/*
 * Runs the window thread's message loop for a test, in virtual or real time. Under virtual time
 * the constructor installs a VirtualClock as the process clock. Pump then dispatches and idles
 * until nothing is queued, and jumps the clock to the next timer deadline within the run, or to
 * the run's end. In real time, PumpRealTime blocks in WaitMessage, woken by a window-less timer
 * set for the end. The constructor also makes a temporary executable folder and resets the thread
 * queue, and the destructor undoes these.
 */
#include "tests/support/HeadlessLoop.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/os/FileCalls.h"
#include "platform/os/Input.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Timers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"

namespace test {

TDateTime LocalDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  // A TDateTime's day number and day fraction add up: a day's value plus 8:00 makes one third of a
  // day more.
  return TDateTime(EncodeDate(Year, Month, Day).Value + EncodeTime(Hour, Minute, Second, 0).Value);
}

THeadlessLoop::THeadlessLoop(TDateTime Start, TClockKind Kind) {
  if (Kind == VirtualTime) {
    FClock = std::make_unique<rtl::VirtualClock>(Start);
    rtl::SetClock(FClock.get());
  }
  // This is read after the clock is installed, so under virtual time ElapsedMs counts from the
  // virtual start.
  FStartMs = rtl::CurrentClock().MonotonicMs();
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ostrovel-test-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so pattern then holds the folder's real name.
  if (!mkdtemp(pattern.data())) throw EInOutError("Cannot create a temporary folder from " + pattern);
  FExeDir = pattern + "/";
  rtl::SetExePathOverride(ExePath());
  os::ResetThreadQueue();
  FPresenter = std::make_unique<backends::THeadlessPresenter>();
}

THeadlessLoop::~THeadlessLoop() {
  FPresenter.reset();
  os::ResetThreadQueue();
  rtl::SetClock(nullptr);
  rtl::SetExePathOverride("");
  std::error_code ignored;
  std::filesystem::remove_all(FExeDir, ignored);
}

rtl::VirtualClock& THeadlessLoop::Clock() {
  if (!FClock) throw EInvalidOperation("The headless application runs in real time");
  return *FClock;
}

int64_t THeadlessLoop::ElapsedMs() const { return rtl::CurrentClock().MonotonicMs() - FStartMs; }

void THeadlessLoop::RunFor(int64_t Ms) { Pump(rtl::CurrentClock().MonotonicMs() + Ms, nullptr); }

void THeadlessLoop::RunUntilWallTime(TDateTime When) {
  // TDateTime counts days, so the difference times 86,400,000 gives ms. A target already past
  // gives no run at all.
  double ms = (When.Value - rtl::CurrentClock().WallNow().Value) * 86400000.0;
  if (ms > 0) RunFor(static_cast<int64_t>(std::llround(ms)));
}

bool THeadlessLoop::RunUntil(const std::function<bool()>& Done, int64_t LimitMs) {
  return Pump(rtl::CurrentClock().MonotonicMs() + LimitMs, Done);
}

bool THeadlessLoop::Dispatch() {
  MSG msg;
  // False means the queue is empty, which sends Pump on to idle and then to deadlines.
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    FQuit = true;
    return true;
  }
  TranslateMessage(&msg);
  DispatchMessage(&msg);
  return true;
}

bool THeadlessLoop::Pump(int64_t End, const std::function<bool()>& Done) {
  if (!FClock) return PumpRealTime(End, Done);
  for (;;) {
    // The condition is checked before each message, so a run stops right after the message that
    // made it true, without moving time.
    if (Done && Done()) return true;
    if (Ended()) return false;
    try {
      if (Dispatch()) continue;
    } catch (...) {
      Failed();
      continue;
    }
    Idle();
    MSG msg;
    // Idle may have queued work; that work is handled before time moves.
    if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) continue;
    // Nothing to do now: jump to the next deadline when it falls within the run, as an idle
    // thread's wait does (and counted as its wake-up).
    std::optional<int64_t> next = os::NextWakeDeadline();
    if (!next || *next > End) {
      // A call on a file at work answers before the run's time passes (os::AwaitFileWork).
      if (os::AwaitFileWork()) continue;
      break;
    }
    WaitMessage();
  }
  // After a break the clock moves to the run's end even when no deadline falls there.
  FClock->AdvanceTo(End);
  // The condition is read again after the advance, so one made true by the final jump still
  // counts.
  return Done && Done();
}

bool THeadlessLoop::PumpRealTime(int64_t End, const std::function<bool()>& Done) {
  // A window-less timer wakes the blocked loop at the end of the run.
  rtl::Clock& clock = rtl::CurrentClock();
  auto remaining = [&] { return End - clock.MonotonicMs(); };
  // SetTimer takes an unsigned interval, so no timer is set when no time remains; 0 then means
  // there is nothing to kill.
  UINT_PTR wake = remaining() > 0 ? SetTimer(nullptr, 0, static_cast<UINT>(remaining()), nullptr) : 0;
  bool done = false;
  while (!(done = Done && Done()) && !Ended() && remaining() > 0) {
    try {
      // The loop waits only when nothing was dispatched, Idle returned true and the application
      // has not ended.
      if (!Dispatch() && Idle() && !Ended()) WaitMessage();
    } catch (...) {
      Failed();
    }
  }
  if (wake) KillTimer(nullptr, wake);
  return done;
}

}  // namespace test
