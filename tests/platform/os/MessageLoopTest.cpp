/*
 * Tests of the message queue on the fixture's thread. Sending runs a window procedure at once and
 * returns its answer. Posted messages, thread messages, timers and the quit request wait in the
 * queue until PeekMessage, GetMessage and DispatchMessage take them. Windows come from
 * RecordingWindow, whose deliveries the fixture keeps in Received (read as Messages()), and Pump
 * drives the loop. One test uses real time so that a blocked GetMessage must be woken from another
 * thread.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/os/OsFixture.h"

namespace {

using MessageLoopTest = OsTest;

TEST_F(MessageLoopTest, SendRunsAtOncePostWaitsForTheLoopInOrder) {
  // The procedure answers WM_USER with wParam + 1, so a send with 4 returns 5 with nothing left
  // queued.
  HWND w = RecordingWindow([](UINT m, WPARAM wp, LPARAM) -> LRESULT { return m == WM_USER ? wp + 1 : 0; });
  EXPECT_EQ(SendMessage(w, WM_USER, 4, 0), 5);
  EXPECT_EQ(Messages(), std::vector<UINT>{WM_USER});
  Received.clear();
  EXPECT_TRUE(PostMessage(w, WM_USER + 1, 0, 0));
  EXPECT_TRUE(PostMessage(w, WM_USER + 2, 0, 0));
  EXPECT_TRUE(Received.empty());
  // Both posts come out in the order they were made.
  EXPECT_EQ(Pump(), 2);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(MessageLoopTest, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
  HWND a = RecordingWindow();
  HWND b = RecordingWindow();
  PostMessage(a, WM_USER + 1, 1, 0);
  PostMessage(b, WM_USER + 2, 2, 0);
  PostMessage(a, WM_APP, 3, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 4, 0);
  MSG msg;
  // PM_NOREMOVE leaves b's message queued, so the PM_REMOVE peek below finds the same wParam 2.
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_FALSE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  // The range WM_APP..WM_APP skips a's earlier WM_USER + 1 (wParam 1), which stays queued.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  // HWND_THREAD_ONLY takes only the message posted to the thread, which carries no window.
  ASSERT_TRUE(PeekMessage(&msg, HWND_THREAD_ONLY, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, 4u);
  // With no filter, only a's first message (wParam 1) is left.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoopTest, QuitComesAfterPostedMessagesAndPassesAnyFilter) {
  HWND w = RecordingWindow();
  // Posted before the WM_USER, yet delivered after it.
  PostQuitMessage(3);
  PostMessage(w, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER);
  // The quit request passes a window and range filter it does not match, and makes GetMessage
  // return false.
  EXPECT_FALSE(GetMessage(&msg, w, WM_USER, WM_USER));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit request is taken once";
}

TEST_F(MessageLoopTest, MessagesOfADestroyedWindowAreDropped) {
  HWND w = RecordingWindow();
  PostMessage(w, WM_USER, 0, 0);
  DestroyWindow(w);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoopTest, PostFromAnotherThreadWakesABlockedGetMessage) {
  rtl::SetClock(nullptr);  // real time: the loop really blocks
  HWND w = RecordingWindow();
  std::atomic<bool> go{false};
  std::thread poster([&] {
    while (!go) std::this_thread::yield();
    // The pause lets the main thread usually reach GetMessage first, so the post has to wake a
    // waiting loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessage(w, WM_USER + 7, 0, 0);
  });
  go = true;
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  poster.join();
  EXPECT_EQ(msg.message, WM_USER + 7u);
  EXPECT_EQ(msg.hwnd, w);
}

TEST_F(MessageLoopTest, EachWakeUpIsCountedOnceUnderWhatTheThreadFoundToDo) {
  // The windows have no text (their procedure keeps none): they go by their class name.
  HWND poller = RecordingWindow(), other = RecordingWindow();
  SetTimer(poller, 1, 300, nullptr);
  SetTimer(other, 1, 300, nullptr);  // due with the poller's: the same wake-up
  SetTimer(nullptr, 0, 1000, nullptr);
  os::ResetLoopWakeups();
  const int64_t start = Clock.MonotonicMs();
  MSG msg;
  // The loop runs a second of clock time, then drains what is still queued.
  while (Clock.MonotonicMs() < start + 1000 || PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    DispatchMessage(&msg);
    if (msg.hwnd == poller && msg.message == WM_TIMER) PostMessage(poller, WM_USER, 0, 0);  // no wait for it
  }
  // Each round: the poller's tick, the message it posts (queued messages come first), the
  // other window's tick.
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_TIMER, WM_USER, WM_TIMER, WM_TIMER, WM_USER, WM_TIMER, WM_TIMER,
                                           WM_USER, WM_TIMER}));
  const os::TLoopWakeups wakeups = os::LoopWakeups();
  // 3 wake-ups for the 300 ms window timers at 300, 600 and 900, plus 1 for the thread timer at
  // 1000. The WM_USER found queued during a wake-up adds none.
  EXPECT_EQ(wakeups.Total, 4);
  EXPECT_EQ(wakeups.BySource, (std::map<std::string, int64_t>{{"timer TPUtilWindow", 3}, {"thread timer", 1}}));
  os::ResetLoopWakeups();
  EXPECT_EQ(os::LoopWakeups().Total, 0);
}

TEST_F(MessageLoopTest, PostThreadMessageToAThreadWithoutQueueFails) {
  // No thread with this id has a queue, so the post fails and sets the last error.
  EXPECT_FALSE(PostThreadMessage(0x7FFFFFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(MessageLoopTest, ExceptionInAProcedureReachesTheDispatcher) {
  HWND w = RecordingWindow([](UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER) throw EInvalidOperation("boom");
    return 0;
  });
  PostMessage(w, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // The procedure's exception passes out of DispatchMessage, and the window survives it.
  EXPECT_THROW(DispatchMessage(&msg), EInvalidOperation);
  EXPECT_TRUE(IsWindow(w));
}

}  // namespace
