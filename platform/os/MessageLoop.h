#pragma once
// Retrieving and dispatching queued messages. The order in which a thread sees its messages:
// messages sent from other threads (run at once), posted messages in order, the quit request,
// input (mouse and keyboard, see Input.h), WM_PAINT for windows with something to repaint
// (Painting.h), then due timers (earliest deadline first). When nothing is left, and again
// before the thread waits, the presenter is shown what was painted.
#include <cstdint>
#include <map>
#include <string>

#include "platform/os/Timers.h"
#include "platform/os/Window.h"

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// The kinds of message in a thread's queue.
constexpr UINT QS_KEY = 0x0001;
constexpr UINT QS_MOUSEMOVE = 0x0002;
constexpr UINT QS_MOUSEBUTTON = 0x0004;
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_PAINT = 0x0020;
constexpr UINT QS_SENDMESSAGE = 0x0040;
constexpr UINT QS_HOTKEY = 0x0080;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY;
constexpr UINT QS_ALLINPUT = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE;
// Added to PeekMessage's RemoveMsg, these name the kinds of message it looks at (naming none
// looks at every kind). Keyboard and mouse messages are input, whether made from input events
// or posted (a posted character waits with the key it came from); the desktop's own events (a
// window closed or moved by the window manager, the session's end, changed settings) are not,
// and are handled with any kind.
constexpr UINT PM_QS_INPUT = QS_INPUT << 16;
constexpr UINT PM_QS_POSTMESSAGE = (QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16;
constexpr UINT PM_QS_PAINT = QS_PAINT << 16;
constexpr UINT PM_QS_SENDMESSAGE = QS_SENDMESSAGE << 16;
// As a PeekMessage / GetMessage window filter: only thread messages (no window).
inline HWND const HWND_THREAD_ONLY = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// Looks for a message of the window (nullptr: any of the thread, with thread messages) in the
// range [FilterMin, FilterMax] (both 0: every message), of the kinds RemoveMsg names (PM_QS_*).
// WM_QUIT passes any filter.
BOOL PeekMessage(MSG* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg);
// Waits for a message as PeekMessage filters them; FALSE when it is WM_QUIT.
BOOL GetMessage(MSG* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax);
// Blocks until a message is there. An idle thread sleeps until a post or its next timer
// deadline (no polling); under the virtual clock it moves time to that deadline instead.
BOOL WaitMessage();
// Posts the characters of the key-down message just taken (WM_CHAR, WM_SYSCHAR for a system
// key; wParam is the character's code point). A key-down message that is not translated
// types nothing, as on the platform. Nonzero for key messages.
BOOL TranslateMessage(const MSG* Msg);
// Hands the message to its window's procedure (a timer procedure for a WM_TIMER that has one).
LRESULT DispatchMessage(const MSG* Msg);

namespace os {
// Blocks as WaitMessage does, until a message of the given kinds (QS_*) is there.
void WaitForMessages(UINT Kinds);

// The calling thread's wake-ups: each time its loop slept waiting for work (or, under the
// virtual clock, moved time to the next deadline) and then went on. Each wake-up is counted
// once, under the first thing the thread then found to do: "timer X" (X the timer window's
// text, else its class name), "thread timer", "paint X", "message 0xNNNN X", "input",
// "sent message", "quit", or "nothing" when it found no work and slept again.
struct TLoopWakeups {
  int64_t Total = 0;
  std::map<std::string, int64_t> BySource;
};
TLoopWakeups LoopWakeups();
void ResetLoopWakeups();

// Forgets the calling thread's posted messages, quit request, window-less timers and wake-up
// counts, so that a test starts on an empty queue whatever the previous one left behind.
void ResetThreadQueue();
}  // namespace os
