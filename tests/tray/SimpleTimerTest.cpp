/*
 * Tests TSimpleTimer inside a headless application whose clock the test advances with App.RunFor.
 * Every expected number is App.ElapsedMs at the moment a handler ran, so timings can be traced
 * exactly. Recorder returns a handler that appends the sender and time to Log, and Times keeps
 * only the times. Further tests check that the shared handler window lives exactly as long as some
 * timer does, and use a forked child to cover program exit with a timer still running.
 */
#include "tray/SimpleTimer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/os/Timers.h"
#include "tests/support/HeadlessApp.h"

namespace {

class SimpleTimerTest : public test::HeadlessTest {
 protected:
  // Log is captured by reference, so the returned handler must not outlive the fixture.
  TNotifyEvent Recorder(std::vector<std::pair<TObject*, int64_t>>& log) {
    return [this, &log](TObject* sender) { log.push_back({sender, App.ElapsedMs()}); };
  }
  std::vector<int64_t> Times() const {
    std::vector<int64_t> result;
    for (auto& [sender, at] : Log) result.push_back(at);
    return result;
  }
  std::vector<std::pair<TObject*, int64_t>> Log;
};

TEST_F(SimpleTimerTest, StartsStoppedWithItsAddressAsIdentifier) {
  TSimpleTimer plain;
  EXPECT_FALSE(plain.Enabled());
  EXPECT_EQ(plain.Interval(), 1000u);
  EXPECT_FALSE(plain.OneShot());
  EXPECT_FALSE(plain.OnTimer());
  EXPECT_EQ(plain.Id(), reinterpret_cast<UINT_PTR>(&plain));
  TSimpleTimer custom(250, Recorder(Log));
  EXPECT_FALSE(custom.Enabled());
  EXPECT_EQ(custom.Interval(), 250u);
  // A stopped timer never fires, even when it has a handler.
  App.RunFor(1000);
  EXPECT_TRUE(Log.empty());
}

TEST_F(SimpleTimerTest, RunsAndRestartsItsPeriodWhenEnabledAgain) {
  TSimpleTimer timer(100, Recorder(Log));
  timer.SetEnabled(true);
  App.RunFor(250);
  // Activate kills the running window timer and sets a new one, so after ticks at 100 and 200 the
  // next tick comes at 250+100 = 350, not 300.
  timer.SetEnabled(true);  // restart at 250
  App.RunFor(150);
  EXPECT_EQ(Times(), (std::vector<int64_t>{100, 200, 350}));
  timer.SetEnabled(false);
  App.RunFor(1000);
  EXPECT_EQ(Log.size(), 3u);
}

TEST_F(SimpleTimerTest, AWallAlignedTimerTicksJustAfterEachWallSecond) {
  // TDateTime counts in days, so 437/86400000 puts the wall clock 437 ms past a second. The first
  // aligned tick is then 563 ms away plus the tick phase, and each later tick follows 1000 ms
  // after the one before.
  App.Clock().SetWallNow(TDateTime(App.Clock().WallNow().Value + 437 / 86400000.0));
  TSimpleTimer timer(1000, Recorder(Log));
  timer.SetWallAligned(true);
  timer.SetEnabled(true);
  App.RunFor(2600);
  const int64_t first = 1000 - 437 + os::kWallTickPhaseMs;
  EXPECT_EQ(Times(), (std::vector<int64_t>{first, first + 1000, first + 2000}));
}

TEST_F(SimpleTimerTest, EnablingWithIntervalZeroLeavesItStopped) {
  TSimpleTimer timer(0, Recorder(Log));
  // Activate refuses an interval of 0 before it touches the window timer.
  EXPECT_FALSE(timer.Activate());
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Enabled());
  App.RunFor(5000);
  EXPECT_TRUE(Log.empty());
}

TEST_F(SimpleTimerTest, IntervalZeroPausesAndANewIntervalResumes) {
  TSimpleTimer timer(100, Recorder(Log));
  timer.SetEnabled(true);
  App.RunFor(150);
  timer.SetInterval(0);
  EXPECT_TRUE(timer.Enabled()) << "paused, not stopped";
  App.RunFor(1000);
  EXPECT_EQ(Times(), std::vector<int64_t>{100});
  timer.SetInterval(500);
  App.RunFor(1000);
  // After the tick at 100, interval 0 at 150 kills the window timer but keeps Enabled. The
  // interval of 500 set at 1150 then reactivates it, giving ticks at 1650 and 2150.
  EXPECT_EQ(Times(), (std::vector<int64_t>{100, 1650, 2150}));
}

TEST_F(SimpleTimerTest, SettingTheSameIntervalDoesNotRestartThePeriod) {
  TSimpleTimer timer(100, Recorder(Log));
  timer.SetEnabled(true);
  App.RunFor(60);
  // An equal value returns early, so the tick stays at 100 instead of moving to 160.
  timer.SetInterval(100);
  App.RunFor(40);
  EXPECT_EQ(Times(), std::vector<int64_t>{100});
}

TEST_F(SimpleTimerTest, EmptyingTheHandlerPausesAndANewHandlerDoesNotResume) {
  TSimpleTimer timer(100, Recorder(Log));
  timer.SetEnabled(true);
  App.RunFor(100);
  timer.SetOnTimer(nullptr);
  EXPECT_TRUE(timer.Enabled());
  timer.SetOnTimer(Recorder(Log));
  App.RunFor(1000);
  EXPECT_EQ(Times(), std::vector<int64_t>{100});
  timer.SetEnabled(true);
  App.RunFor(100);
  // Setting a new handler only stores it and never activates. The timer stays silent until
  // SetEnabled at 1100, which gives a tick at 1200.
  EXPECT_EQ(Times(), (std::vector<int64_t>{100, 1200}));
}

TEST_F(SimpleTimerTest, DeactivateReportsWhetherATimerWasKilled) {
  TSimpleTimer timer(100, Recorder(Log));
  EXPECT_FALSE(timer.Deactivate(true));
  EXPECT_TRUE(timer.Activate());
  EXPECT_TRUE(timer.Deactivate(false));
  EXPECT_TRUE(timer.Enabled());
  // Nothing is left to kill here, so the call returns false, yet ClearEnabled still clears
  // Enabled.
  EXPECT_FALSE(timer.Deactivate(true));
  EXPECT_FALSE(timer.Enabled());
}

TEST_F(SimpleTimerTest, OneShotStopsAtTheFirstExpiry) {
  TSimpleTimer timer(100, nullptr);
  timer.SetOneShot(true);
  timer.SetOnTimer([&](TObject* sender) {
    // HandleTimerMessage deactivates a one-shot timer before calling the handler, so the handler
    // sees it stopped and may start it again.
    EXPECT_FALSE(static_cast<TSimpleTimer*>(sender)->Enabled()) << "stopped before the handler runs";
    Log.push_back({sender, App.ElapsedMs()});
  });
  timer.SetEnabled(true);
  App.RunFor(1000);
  EXPECT_EQ(Times(), std::vector<int64_t>{100});
}

TEST_F(SimpleTimerTest, TheSharedWindowLivesExactlyWhileATimerExists) {
  EXPECT_EQ(SimpleTimerHandler(), nullptr);
  HWND first;
  {
    TSimpleTimer a, b;
    ASSERT_NE(SimpleTimerHandler(), nullptr);
    EXPECT_EQ(SimpleTimerHandler()->RefCount(), 2);
    first = SimpleTimerHandler()->WindowHandle();
    EXPECT_TRUE(IsWindow(first));
  }
  EXPECT_EQ(SimpleTimerHandler(), nullptr);
  EXPECT_FALSE(IsWindow(first));
  TSimpleTimer c;
  ASSERT_NE(SimpleTimerHandler(), nullptr);
  EXPECT_NE(SimpleTimerHandler()->WindowHandle(), first);
  EXPECT_TRUE(IsWindow(SimpleTimerHandler()->WindowHandle()));
  // Timer c still holds one reference. The first release drops the count to 0 and frees the
  // handler, and the second finds no handler and returns.
  ReleaseTimerWindow();
  ReleaseTimerWindow();  // never below zero; the handler is gone after the first
  EXPECT_EQ(SimpleTimerHandler(), nullptr);
  // Without this reference, c's destructor would release nothing. With it, the destructor's
  // release frees the new handler at the end of the test.
  AcquireTimerWindow();  // c's reference again, for its destructor
}

TEST_F(SimpleTimerTest, TwoTimersWithTheSameIntervalFireIndependentlyEachAsSender) {
  TSimpleTimer a(200, Recorder(Log)), b(200, Recorder(Log));
  a.SetEnabled(true);
  App.RunFor(100);
  b.SetEnabled(true);
  App.RunFor(400);
  // Each timer's id is its own address, so equal intervals do not collide. Timer a ticks at 200
  // and 400, and b, started at 100, ticks at 300 and 500.
  std::vector<std::pair<TObject*, int64_t>> expected = {{&a, 200}, {&b, 300}, {&a, 400}, {&b, 500}};
  EXPECT_EQ(Log, expected);
}

TEST_F(SimpleTimerTest, AHandlerMayFreeItsTimerAndTheSharedWindowWithIt) {
  auto* timer = new TSimpleTimer(100, nullptr);
  int calls = 0;
  timer->SetOnTimer([&](TObject* sender) {
    ++calls;
    // Deleting the timer releases the last reference, so the handler and its window are freed
    // while the tick is still being handled. HandleTimerMessage's copy of the handler keeps this
    // lambda alive until it returns.
    delete static_cast<TSimpleTimer*>(sender);
  });
  timer->SetEnabled(true);
  App.RunFor(1000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(SimpleTimerHandler(), nullptr);
}

TEST_F(SimpleTimerTest, OtherMessagesGoToTheDefaultProcedure) {
  TSimpleTimer timer;
  HWND wnd = SimpleTimerHandler()->WindowHandle();
  EXPECT_EQ(SendMessage(wnd, WM_QUERYENDSESSION, 0, 0), TRUE);
  // The id 12345 is not in the live-timer set, so the tick is dropped before the WParam is used as
  // a timer.
  EXPECT_EQ(SendMessage(wnd, WM_TIMER, 12345, 0), 0) << "a tick naming no live timer is ignored";
}

// Reachable from a global, so the leak checker leaves it alone.
TSimpleTimer* gLeftRunning = nullptr;

TEST(SimpleTimerEnd, AHandlerStillAliveAtProgramEndIsFreedWithoutHarm) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    gLeftRunning = new TSimpleTimer(100, [](TObject*) {});
    gLeftRunning->SetEnabled(true);
    // std::exit runs the static destructors, including the one that frees gHandler together with
    // its window and still-set timer. A crash there would show in the parent as an abnormal
    // status.
    std::exit(SimpleTimerHandler() && IsWindow(SimpleTimerHandler()->WindowHandle()) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
