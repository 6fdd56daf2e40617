/*
 * Each TSimpleTimer takes a reference on one global handler when constructed and records itself in
 * the handler's FTimers set; its destructor removes it and gives the reference back. The handler's
 * hidden window receives WM_TIMER messages whose WParam is a timer id, and each id is the timer's
 * own address. The handler casts that id back to a timer only once the set confirms the timer is
 * live. FEnabled holds the requested state apart from the window timer itself, so an interval of 0
 * or an empty handler pauses a timer: the window timer is killed but Enabled stays true.
 */
#include "tray/SimpleTimer.h"

#include <memory>

#include "platform/os/Timers.h"

namespace {
// The shared handler; one still alive at program end is freed with the program's statics.
std::unique_ptr<TSimpleTimerHandler> gHandler;
}  // namespace

TSimpleTimerHandler::TSimpleTimerHandler() {
  // The lambda captures this; the handler cannot be copied and lives in a unique_ptr, so the
  // pointer stays valid for the window's whole life.
  FWindowHandle = AllocateHWnd([this](TMessage& Message) { HandleTimerMessage(Message); });
}

TSimpleTimerHandler::~TSimpleTimerHandler() { DeallocateHWnd(FWindowHandle); }

void TSimpleTimerHandler::HandleTimerMessage(TMessage& Message) {
  if (Message.Msg != WM_TIMER) {
    Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  auto* timer = reinterpret_cast<TSimpleTimer*>(Message.WParam);
  if (!FTimers.count(timer)) return;  // a tick of a timer that is gone
  // The timer is stopped first, so a handler that enables it again is not undone afterwards.
  if (timer->OneShot()) timer->Deactivate(true);
  // A copy: the handler may free the timer (and with it this handler and its window).
  TNotifyEvent handler = timer->OnTimer();
  if (handler) handler(timer);
}

void AcquireTimerWindow() {
  if (!gHandler) gHandler = std::make_unique<TSimpleTimerHandler>();
  ++gHandler->FRefCount;
}

void ReleaseTimerWindow() {
  if (!gHandler) return;
  // This guard keeps the count from going below 0 when releases outnumber acquires.
  if (gHandler->FRefCount > 0) --gHandler->FRefCount;
  // Resetting runs the handler's destructor, which destroys the shared window as well.
  if (gHandler->FRefCount == 0) gHandler.reset();
}

TSimpleTimerHandler* SimpleTimerHandler() { return gHandler.get(); }

TSimpleTimer::TSimpleTimer() : TSimpleTimer(1000, nullptr) {}

TSimpleTimer::TSimpleTimer(UINT AInterval, TNotifyEvent AOnTimer) {
  FId = reinterpret_cast<UINT_PTR>(this);
  FOneShot = false;
  FEnabled = false;
  FInterval = AInterval;
  SetOnTimer(std::move(AOnTimer));
  // The reference is taken first because gHandler may be null until this call creates it.
  AcquireTimerWindow();
  gHandler->FTimers.insert(this);
}

TSimpleTimer::~TSimpleTimer() {
  // The window timer is killed while the window still exists, since the release below may destroy
  // that window.
  if (FEnabled) Deactivate(true);
  if (gHandler) gHandler->FTimers.erase(this);
  ReleaseTimerWindow();
}

bool TSimpleTimer::Activate() {
  if (FInterval == 0) return false;
  // Killing the running timer first makes a new period start now, which is how re-enabling
  // restarts it.
  if (FEnabled) Deactivate(true);
  // The handler can be gone here if ReleaseTimerWindow was called more times than it was acquired.
  if (!gHandler) return false;
  HWND window = gHandler->WindowHandle();
  UINT_PTR set = FWallAligned ? os::SetWallTimer(window, FId, FInterval, nullptr) : SetTimer(window, FId, FInterval, nullptr);
  if (set == 0) return false;
  FEnabled = true;
  return true;
}

bool TSimpleTimer::Deactivate(bool ClearEnabled) {
  if (ClearEnabled) FEnabled = false;
  // KillTimer fails when no timer with this id is set, so the method reports false for a timer
  // that was never started.
  return gHandler && KillTimer(gHandler->WindowHandle(), FId);
}

void TSimpleTimer::SetEnabled(bool Value) {
  if (Value) Activate();
  else Deactivate(true);
}

void TSimpleTimer::SetInterval(UINT Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  if (!FEnabled) return;
  if (Value != 0) Activate();
  else Deactivate(false);
}

void TSimpleTimer::SetWallAligned(bool Value) {
  if (Value == FWallAligned) return;
  FWallAligned = Value;
  // A timer paused by an empty handler must stay paused, so it is only set again while it also has
  // a handler.
  if (FEnabled && FOnTimer) Activate();
}

void TSimpleTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  // Enabled is left true, so this pauses the timer rather than stopping it.
  if (!FOnTimer && FEnabled) Deactivate(false);
}
