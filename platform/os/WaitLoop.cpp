#include "platform/os/WaitLoop.h"

#include <algorithm>

#include "platform/os/MessageLoop.h"
#include "platform/rtl/Clock.h"

namespace os {

namespace {

// Everything but keyboard and mouse input.
constexpr UINT kRunningKinds = QS_ALLINPUT & ~QS_INPUT;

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
  const int64_t deadline = clock.MonotonicMs() + LimitMs;
  TLimitTimer limit(LimitMs);
  for (int handled = 0;;) {
    if (Done()) return TWaitEnd::Done;
    if (LimitMs > 0 && clock.MonotonicMs() >= deadline) return TWaitEnd::TimedOut;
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

}  // namespace os
