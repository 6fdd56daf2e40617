#pragma once
// The loop of the window's thread while it waits for what other threads do (a file on a share,
// a folder's listing): the program goes on running, as if its own loop ran. Timers tick,
// posted messages (a media player's answer, the window manager's close) are handled, windows
// repaint, the desktop's events (the session's end) are handled, while keyboard and mouse input
// stays queued for after the wait, as a busy program's input waits. A quit request ends the
// wait at once and stays for the loop that owns the thread.
#include <cstdint>
#include <functional>

namespace os {

// What ended a wait.
enum class TWaitEnd {
  Done,      // what was waited for came
  TimedOut,  // the time given passed first
  Quit,      // the program was asked to end (WM_QUIT, posted again for the owner's loop)
};

constexpr int64_t kNoLimit = -1;
// No more messages than this are handled by one call with a limit of 0, so that a window that
// keeps asking to be painted still lets its caller go on.
constexpr int kMessagesAtOnce = 64;

// Handles the calling thread's messages but keyboard and mouse input until Done() holds, until
// LimitMs milliseconds of the program's clock (rtl::CurrentClock) have passed, or until a quit
// request comes. Done is asked first and after each message. With LimitMs 0 only what is due
// now is handled, without waiting (Done ends it early); with kNoLimit it waits as long as it
// takes. The thread sleeps while nothing is due: a thread that makes Done hold wakes it with
// PostThreadMessage(thread, WM_NULL, 0, 0). Under the virtual clock, waiting moves time to the
// next timer's deadline, the limit's own included. Without Painting, windows repaint after the
// wait (a busy program's do), the rest runs as said.
TWaitEnd RunWhileWaiting(const std::function<bool()>& Done, int64_t LimitMs = kNoLimit, bool Painting = true);

}  // namespace os
