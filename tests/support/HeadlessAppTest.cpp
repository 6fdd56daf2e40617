/*
 * Checks the headless application's loop. Under virtual time, timers fire at exact deadlines,
 * posted messages run before time moves on, the wall clock follows the monotonic one, and RunUntil
 * stops on its condition or at its limit. Tests that make their own THeadlessApp check three
 * things: the temporary executable folder and the global Application last as long as it, a
 * Terminate does not reach a later instance, and real-time runs block until a post or their end.
 * The last test checks that a run waits for a file call at work before its time passes.
 */
#include "tests/support/HeadlessApp.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/controls/ExtCtrls.h"
#include "platform/os/FileCalls.h"
#include "platform/rtl/Files.h"

namespace {

using test::HeadlessTest;
using test::THeadlessApp;

// A 1000 ms timer over a day of 86,400,000 ms ticks once per virtual second, with no tick lost or
// added at the end.
TEST_F(HeadlessTest, ASecondTimerTicksExactly86400TimesInAVirtualDay) {
  TTimer timer(nullptr);
  timer.SetInterval(1000);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  App.RunFor(test::kDay);
  EXPECT_EQ(ticks, 86400);
  EXPECT_EQ(App.ElapsedMs(), test::kDay);
}

TEST_F(HeadlessTest, TwoTimersInterleaveInDeadlineOrder) {
  std::vector<std::pair<char, int64_t>> ticks;
  TTimer fast(nullptr), slow(nullptr);
  fast.SetInterval(300);
  slow.SetInterval(700);
  fast.OnTimer = [&](TObject*) { ticks.push_back({'f', App.ElapsedMs()}); };
  slow.OnTimer = [&](TObject*) { ticks.push_back({'s', App.ElapsedMs()}); };
  App.RunFor(1500);
  // These are the deadlines of 300 and 700 merged up to 1500; the slow timer's next one, 2100,
  // lies past the run.
  std::vector<std::pair<char, int64_t>> expected = {{'f', 300}, {'f', 600}, {'s', 700}, {'f', 900},
                                                    {'f', 1200}, {'s', 1400}, {'f', 1500}};
  EXPECT_EQ(ticks, expected);
}

TEST_F(HeadlessTest, WallClockStartsAtTheChosenTimeAndFollowsVirtualTime) {
  EXPECT_DOUBLE_EQ(App.Clock().WallNow().Value, test::LocalDateTime(2026, 1, 5, 8, 0, 0).Value);
  App.RunFor(2 * test::kHour);
  EXPECT_NEAR(App.Clock().WallNow().Value, test::LocalDateTime(2026, 1, 5, 10, 0, 0).Value, 1e-9);
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 6, 0, 0, 30));
  // From 10:00:00 to 00:00:30 the next day is 14 h 30 s, on top of the 2 h already run.
  EXPECT_EQ(App.ElapsedMs(), 16 * test::kHour + 30 * test::kSecond);
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 5, 9, 0, 0));  // already past: nothing
  EXPECT_EQ(App.ElapsedMs(), 16 * test::kHour + 30 * test::kSecond);
}

TEST_F(HeadlessTest, RunUntilStopsWhenTheConditionHoldsOrAtTheLimit) {
  TTimer timer(nullptr);
  timer.SetInterval(250);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  // Ticks come at 250, 500 and 750. The condition is checked after each message, so the run
  // returns at 750 without advancing to its limit.
  EXPECT_TRUE(App.RunUntil([&] { return ticks == 3; }, test::kMinute));
  EXPECT_EQ(App.ElapsedMs(), 750);
  // Four more ticks fit in 1000 ms (1000 to 1750), so the condition never holds and the clock ends
  // at 750 + 1000.
  EXPECT_FALSE(App.RunUntil([&] { return ticks == 1000; }, 1000));
  EXPECT_EQ(ticks, 7);
  EXPECT_EQ(App.ElapsedMs(), 1750);
}

TEST_F(HeadlessTest, PostedMessagesRunBeforeTimeMovesOn) {
  std::vector<std::string> order;
  HWND w = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER) order.push_back("posted@" + std::to_string(App.ElapsedMs()));
  });
  TTimer timer(nullptr);
  timer.SetInterval(100);
  timer.OnTimer = [&](TObject*) {
    order.push_back("tick@" + std::to_string(App.ElapsedMs()));
    // Queued messages are dispatched before the next deadline is looked for, so the post runs at
    // the tick's own time.
    PostMessage(w, WM_USER, 0, 0);
  };
  App.RunFor(200);
  EXPECT_EQ(order, (std::vector<std::string>{"tick@100", "posted@100", "tick@200", "posted@200"}));
  DeallocateHWnd(w);
}

// This test has no fixture because the app must end inside the test, so that its teardown can be
// checked.
TEST(HeadlessAppTest, TheExecutableFolderIsATemporaryFolderRemovedAfterwards) {
  std::string dir;
  {
    THeadlessApp app;
    dir = app.ExeDir();
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(app.ExePath(), dir + "ostrovel");
    EXPECT_EQ(Application->Title(), "Ostrovel");
    EXPECT_EQ(rtl::ExePath(), app.ExePath());
    std::FILE* f = std::fopen(app.PathInExeDir("config.ini").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // The destructor removes the folder along with its file, and it clears the global Application.
  EXPECT_FALSE(std::filesystem::exists(dir));
  EXPECT_EQ(Application, nullptr);
}

TEST(HeadlessAppTest, AQuitLeftByOneTestDoesNotReachTheNext) {
  {
    THeadlessApp app;
    Application->Terminate();
  }
  THeadlessApp app;
  int ticks = 0;
  TTimer timer(nullptr);
  timer.OnTimer = [&](TObject*) { ++ticks; };
  app.RunFor(3000);
  // The new instance's own TApplication starts unterminated, so the run lasts its full 3000 ms.
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(ticks, 3);
}

TEST(HeadlessAppTest, CrossThreadPostWakesABlockedRealTimeLoop) {
  THeadlessApp app(test::LocalDateTime(2026, 1, 5), THeadlessApp::RealTime);
  std::atomic<bool> handled{false};
  HWND w = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      handled = true;
      Application->Terminate();
    }
  });
  std::thread poster([&] {
    // The delay gives Run time to block first, so the post has to wake a waiting loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(w, WM_USER + 1, 0, 0);
  });
  Application->Run();  // blocks with no timer at all until the post arrives
  poster.join();
  EXPECT_TRUE(handled);
  EXPECT_TRUE(Application->Terminated());
  DeallocateHWnd(w);
}

TEST(HeadlessAppTest, RealTimeRunForReturnsAfterItsTime) {
  THeadlessApp app(test::LocalDateTime(2026, 1, 5), THeadlessApp::RealTime);
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  // Two 10 ms ticks take about 20 ms; the 10 s limit only ends a hung run.
  EXPECT_TRUE(app.RunUntil([&] { return ticks >= 2; }, 10 * test::kSecond));
  app.RunFor(30);
  // A real-time run ends only once no time remains, so at least 30 ms have passed.
  EXPECT_GE(app.ElapsedMs(), 30);
}

}  // namespace

namespace {

// A call on a file at work on a thread of its own, slower than a quick wait, that the tests' file
// system does not hold: a run of the program's time waits for its answer before that time
// passes, so the answer comes at the time it was asked, not at the end of the run.
TEST_F(HeadlessTest, ARunWaitsForACallAtWorkBeforeItsTimePasses) {
  int64_t answeredAt = -1;
  HWND wnd = nullptr;
  wnd = AllocateHWnd([&](TMessage& M) {
    if (M.Msg == WM_USER) answeredAt = App.ElapsedMs();
    else M.Result = DefWindowProc(wnd, M.Msg, M.WParam, M.LParam);
  });
  auto call = os::CallOnFile<int>(
      App.PathInExeDir("slow.mp3"),
      [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(os::kQuickAnswerMs + 300));
        return 1;
      },
      false, os::TWaiter::Aside);
  call->NotifyWhenAnswered(wnd, WM_USER);
  // The call sleeps past os::kQuickAnswerMs while virtual time stands still. The run awaits it
  // before advancing, so its notice comes at 0 ms elapsed.
  App.RunFor(10 * test::kSecond);
  EXPECT_EQ(answeredAt, 0);
  DeallocateHWnd(wnd);
}

}  // namespace
