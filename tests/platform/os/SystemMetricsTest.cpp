/*
 * Tests of the metrics and parameters the platform reports. Headless, it has one primary 1280 x
 * 1024 screen whose work area leaves room for a task bar. A presenter may report real monitors and
 * take beeps instead. Color changes and session end are sent to the top-level windows. Windows
 * come from the WmTest fixture (Top, Child), whose Log, Count and Last record what each window
 * received and whose Handlers override a window's answers.
 */
#include "platform/os/SystemMetrics.h"
#include "tests/platform/os/WindowFixture.h"

namespace {

using SystemMetricsTest = WmTest;

TEST_F(SystemMetricsTest, TheHeadlessScreenAndItsWorkArea) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  TRect work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  // The work area stops 30 px above the screen's bottom (1024 - 994).
  EXPECT_EQ(work, TRect(0, 0, 1280, 994)) << "room for a task bar";
  MONITORINFO info;
  // A point far off the only screen still maps to it under MONITOR_DEFAULTTONEAREST, but to null
  // under MONITOR_DEFAULTTONULL.
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(TPoint(5000, 5000), MONITOR_DEFAULTTONEAREST), &info));
  EXPECT_EQ(info.rcWork, work);
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_EQ(MonitorFromPoint(TPoint(5000, 5000), MONITOR_DEFAULTTONULL), nullptr);
  // An unknown action fails, and an unknown metric below reads 0.
  EXPECT_FALSE(SystemParametersInfo(0x7777, 0, &work, 0));
  NONCLIENTMETRICS metrics;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_EQ(metrics.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_FALSE(metrics.lfMessageFont.lfFaceName.empty());
  EXPECT_EQ(GetSystemMetrics(9999), 0);
}

TEST_F(SystemMetricsTest, TheWheelsLinesPerNotchCanBeSet) {
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
  // The new value goes in the uiParam argument, with no buffer.
  ASSERT_TRUE(SystemParametersInfo(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0));
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  EXPECT_EQ(lines, WHEEL_PAGESCROLL);
  // Puts back the 3 read at the start.
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
}

// Two monitors: a 1920 x 1080 primary whose work area leaves 40 px at the bottom, and a second one
// to its right spanning x 1920..3200. Beeps are recorded instead of sounded.
class TTwoScreens : public os::TPresenter {
 public:
  std::vector<os::TMonitorArea> Monitors() override {
    return {{TRect(0, 0, 1920, 1080), TRect(0, 0, 1920, 1040)}, {TRect(1920, 0, 3200, 1024), TRect(1920, 0, 3200, 1024)}};
  }
  void Beep(UINT Type) override { Beeps.push_back(Type); }
  std::vector<UINT> Beeps;
};

TEST_F(SystemMetricsTest, APresenterMayReportTheRealMonitors) {
  TTwoScreens presenter;
  os::SetPresenter(&presenter);
  // SM_CXSCREEN follows the first monitor, while the virtual screen spans both to x 3200.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  // At x 2500 the window lies on the second monitor, which is not primary, so dwFlags is 0.
  HWND w = Top(WS_POPUP, Bounds(2500, 100, 100, 100));
  MONITORINFO info;
  GetMonitorInfo(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &info);
  EXPECT_EQ(info.rcMonitor.Left, 1920);
  EXPECT_EQ(info.dwFlags, 0u);
  MessageBeep(MB_ICONEXCLAMATION);
  EXPECT_EQ(presenter.Beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
  os::SetPresenter(nullptr);
}

TEST_F(SystemMetricsTest, SessionEndAndSettingChangesReachTheTopLevelWindows) {
  HWND a = Top(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 10, 10));
  HWND b = Top(WS_POPUP, Bounds(0, 0, 10, 10));
  HWND child = Child(a, WS_VISIBLE, Bounds(0, 0, 5, 5));
  Log.clear();
  os::TInputEvent colors;
  colors.Kind = os::TInputEvent::SysColorChange;
  // The change reaches both top-level windows, the hidden one included.
  os::PostInput(colors);
  PumpAll();
  EXPECT_EQ(Count(a, WM_SYSCOLORCHANGE) + Count(b, WM_SYSCOLORCHANGE), 2);
  EXPECT_EQ(Count(child, WM_SYSCOLORCHANGE), 0) << "top-level windows pass it on themselves";
  // No window refuses, so every top-level window gets WM_ENDSESSION with TRUE.
  EXPECT_TRUE(os::EndSession(0));
  EXPECT_EQ(Last(b, WM_ENDSESSION)->WParam, static_cast<WPARAM>(TRUE));
  // Once b refuses the query, EndSession fails and a is told the session goes on (FALSE).
  Handlers[b] = [](UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_QUERYENDSESSION) return FALSE;
    return std::nullopt;
  };
  EXPECT_FALSE(os::EndSession(0));
  EXPECT_EQ(Last(a, WM_ENDSESSION)->WParam, static_cast<WPARAM>(FALSE));
}

}  // namespace
