#include "tests/platform/os/OsFixture.h"

#include "platform/rtl/DateTime.h"

namespace {

using TimerTest = OsTest;

// Runs the loop as an idle GUI thread would until the virtual clock reaches End.
void RunUntilTime(rtl::VirtualClock& clock, int64_t end, const std::function<void()>& pump) {
  for (;;) {
    pump();
    auto next = os::NextTimerDeadline();
    if (!next || *next > end) break;
    WaitMessage();  // moves virtual time to the deadline
  }
  clock.AdvanceTo(end);
}

TEST_F(TimerTest, TicksWhenDueAndNotBefore) {
  HWND w = RecordingWindow();
  ASSERT_NE(SetTimer(w, 5, 100, nullptr), 0u);
  Clock.Advance(99);
  EXPECT_EQ(Pump(), 0);
  Clock.Advance(1);
  EXPECT_EQ(Pump(), 1);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0].Msg, WM_TIMER);
  EXPECT_EQ(Received[0].WParam, 5u);
}

TEST_F(TimerTest, ASlowLoopSeesOneTickNotABacklog) {
  HWND w = RecordingWindow();
  SetTimer(w, 1, 100, nullptr);
  Clock.Advance(1050);
  EXPECT_EQ(Pump(), 1);
  Clock.Advance(49);
  EXPECT_EQ(Pump(), 0);
  Clock.Advance(1);  // the next tick keeps to the 100 ms grid
  EXPECT_EQ(Pump(), 1);
}

TEST_F(TimerTest, ResettingRestartsThePeriodAndKillStops) {
  HWND w = RecordingWindow();
  SetTimer(w, 1, 100, nullptr);
  Clock.Advance(80);
  SetTimer(w, 1, 100, nullptr);
  Clock.Advance(80);
  EXPECT_EQ(Pump(), 0);
  Clock.Advance(20);
  EXPECT_EQ(Pump(), 1);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  Clock.Advance(1000);
  EXPECT_EQ(Pump(), 0);
}

TEST_F(TimerTest, PostedMessagesComeBeforeDueTimers) {
  HWND w = RecordingWindow();
  SetTimer(w, 1, 10, nullptr);
  Clock.Advance(10);
  PostMessage(w, WM_USER, 0, 0);
  Pump();
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER, WM_TIMER}));
}

TEST_F(TimerTest, TimersOfAWindowDieWithItAndForeignOrDeadWindowsAreRefused) {
  HWND w = RecordingWindow();
  SetTimer(w, 1, 10, nullptr);
  DestroyWindow(w);
  EXPECT_EQ(os::NextTimerDeadline(), std::nullopt);
  EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(TimerTest, IdleLoopOnTheVirtualClockRunsTimersInDeadlineOrder) {
  HWND w = RecordingWindow();
  SetTimer(w, 3, 300, nullptr);
  SetTimer(w, 5, 500, nullptr);
  std::vector<std::pair<int64_t, WPARAM>> ticks;
  RunUntilTime(Clock, 1500, [&] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER) ticks.push_back({Clock.MonotonicMs(), msg.wParam});
    }
  });
  std::vector<std::pair<int64_t, WPARAM>> expected = {{300, 3}, {500, 5}, {600, 3}, {900, 3},
                                                      {1000, 5}, {1200, 3}, {1500, 3}, {1500, 5}};
  EXPECT_EQ(ticks, expected);
  EXPECT_EQ(Clock.MonotonicMs(), 1500);
}

std::vector<std::pair<UINT_PTR, DWORD>> gProcCalls;
void RecordTimerProc(HWND, UINT msg, UINT_PTR id, DWORD tick) {
  if (msg == WM_TIMER) gProcCalls.push_back({id, tick});
}

TEST_F(TimerTest, ThreadTimersWithAProcedureCallItOnDispatch) {
  gProcCalls.clear();
  UINT_PTR a = SetTimer(nullptr, 0, 50, RecordTimerProc);
  UINT_PTR b = SetTimer(nullptr, 0, 50, RecordTimerProc);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(SetTimer(nullptr, a, 70, RecordTimerProc), a) << "an existing thread timer is re-set";
  Clock.Advance(60);
  Pump();
  ASSERT_EQ(gProcCalls.size(), 1u);
  EXPECT_EQ(gProcCalls[0].first, b);
  EXPECT_EQ(gProcCalls[0].second, 60u);
  Clock.Advance(10);
  Pump();
  ASSERT_EQ(gProcCalls.size(), 2u);
  EXPECT_EQ(gProcCalls[1].first, a);
  KillTimer(nullptr, a);
  KillTimer(nullptr, b);
}

TEST_F(TimerTest, AForgedTimerMessageDoesNotCallAnything) {
  gProcCalls.clear();
  MSG msg;
  msg.message = WM_TIMER;
  msg.wParam = 99;
  msg.lParam = reinterpret_cast<LPARAM>(&RecordTimerProc);
  DispatchMessage(&msg);
  EXPECT_TRUE(gProcCalls.empty());
}

// ---- timers kept to the wall clock ----

constexpr int64_t kPhase = os::kWallTickPhaseMs;

// A wall-aligned 1 s timer whose ticks note the wall time (milliseconds since the clock's day
// 0); OnTick, when set, runs inside the tick with its index.
class WallTimerTest : public OsTest {
 protected:
  int64_t WallMs() {
    rtl::TimeStamp ts;
    rtl::DateTimeToTimeStamp(Clock.WallNow(), ts);
    return ts.Days * 86400000 + ts.TimeMs;
  }
  // Sets the wall clock to 08:00:00 plus Ms on the fixture's day.
  void SetWall(int64_t Ms) { Clock.SetWallNow(TDateTime(46027.0 + (8 * 3600000.0 + static_cast<double>(Ms)) / 86400000.0)); }
  HWND Start() {
    HWND w = RecordingWindow([this](UINT Msg, WPARAM, LPARAM) -> LRESULT {
      if (Msg != WM_TIMER) return 0;
      Ticks.push_back(WallMs());
      if (OnTick) OnTick(Ticks.size() - 1);
      return 0;
    });
    EXPECT_NE(os::SetWallTimer(w, 1, 1000, nullptr), 0u);
    return w;
  }
  void Run(int64_t Ms) {
    RunUntilTime(Clock, Clock.MonotonicMs() + Ms, [this] { Pump(); });
  }
  // Ticks From.. (to the end) each come on the phase of the second after the one before.
  void ExpectOnPhaseEverySecond(size_t From) {
    for (size_t i = From; i < Ticks.size(); ++i) {
      EXPECT_EQ(Ticks[i] % 1000, kPhase) << "tick " << i;
      if (i > From) {
        EXPECT_EQ(Ticks[i] - Ticks[i - 1], 1000) << "tick " << i;
      }
    }
  }
  std::vector<int64_t> Ticks;
  std::function<void(size_t)> OnTick;
};

TEST_F(WallTimerTest, TicksJustAfterEveryWallSecondOfADay) {
  SetWall(437);
  const int64_t start = WallMs();
  Start();
  Run(24 * 3600000LL);
  ASSERT_EQ(Ticks.size(), 86400u);
  EXPECT_EQ(Ticks.front(), start - 437 + 1000 + kPhase) << "the first at the next second's phase";
  ExpectOnPhaseEverySecond(0);
}

TEST_F(WallTimerTest, TheFirstTickComesAtTheNextPhaseAndASecondNeverTicksTwice) {
  // Set at this many ms into a second, the first tick comes this many ms later: in the next
  // second, never in the one it was set in.
  const std::vector<std::pair<int64_t, int64_t>> cases = {{0, 1000 + kPhase}, {1, 999 + kPhase}, {kPhase, 1000}, {999, kPhase + 1}};
  for (auto [into, wait] : cases) {
    os::ResetThreadQueue();
    Ticks.clear();
    SetWall(into);
    HWND w = Start();
    Run(wait - 1);
    EXPECT_TRUE(Ticks.empty()) << into;
    Run(1);
    EXPECT_EQ(Ticks.size(), 1u) << into;
    KillTimer(w, 1);
  }
  // Set again inside its tick, it keeps to the next second.
  Ticks.clear();
  SetWall(500);
  HWND w = Start();
  OnTick = [&](size_t) { os::SetWallTimer(w, 1, 1000, nullptr); };
  Run(3000);
  ASSERT_EQ(Ticks.size(), 3u);
  ExpectOnPhaseEverySecond(0);
  // A plain SetTimer of the same timer lets go of the wall: one period from now.
  OnTick = nullptr;
  Run(300);
  SetTimer(w, 1, 1000, nullptr);
  Ticks.clear();
  Run(1000);
  ASSERT_EQ(Ticks.size(), 1u);
  EXPECT_EQ(Ticks[0] % 1000, 800) << "one second after it was set, at .800";
}

TEST_F(WallTimerTest, AfterAClockStepAtMostOneTickIsOffItsPhase) {
  for (int64_t step : {500LL, 999LL, 3600000LL, -300LL, -1500LL, -3600000LL}) {
    os::ResetThreadQueue();
    Ticks.clear();
    SetWall(0);
    HWND w = Start();
    Run(5500);
    const size_t before = Ticks.size();
    Clock.SetWallNow(TDateTime(Clock.WallNow().Value + static_cast<double>(step) / 86400000.0));
    Run(5000);
    ASSERT_GE(Ticks.size(), before + 4) << step;
    int offPhase = 0;
    for (size_t i = before; i < Ticks.size(); ++i) {
      offPhase += Ticks[i] % 1000 != kPhase;
      EXPECT_NE(Ticks[i] / 1000, Ticks[i - 1] / 1000) << "two ticks in one second, step " << step;
    }
    EXPECT_LE(offPhase, 1) << step;
    ExpectOnPhaseEverySecond(Ticks.size() - 3);
    KillTimer(w, 1);
  }
}

TEST_F(WallTimerTest, ABusySpellCostsOnlyTheSecondsItTook) {
  SetWall(0);
  const int64_t base = WallMs();
  Start();
  OnTick = [&](size_t i) {
    if (i == 3) Clock.Advance(2700);  // the handler keeps the thread busy
  };
  Run(9000);
  for (int64_t& t : Ticks) t -= base;
  // One late tick when the thread is free again, then back on the phase; 5 and 6 are lost.
  EXPECT_EQ(Ticks, (std::vector<int64_t>{1000 + kPhase, 2000 + kPhase, 3000 + kPhase, 4000 + kPhase,
                                         6700 + kPhase, 7000 + kPhase, 8000 + kPhase}));
}

}  // namespace
