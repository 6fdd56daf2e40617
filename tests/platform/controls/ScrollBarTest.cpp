/*
 * Tests a horizontal scroll bar control placed on the fixture's form. The fixture records every
 * scroll code OnScroll reports and counts OnChange calls, and a test may set Adjust to rewrite the
 * position OnScroll proposes. Each test drives the bar with simulated mouse or keys, then runs the
 * application clock so repeat timers fire and messages settle, and checks the position, the event
 * count and the order of codes. The last test reuses the fixture for a size grip window made
 * directly from the scroll bar window class.
 */
#include "platform/controls/ScrollBar.h"
#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/Painting.h"
#include "platform/os/SystemMetrics.h"
#include "tests/platform/controls/StaticFixtures.h"

namespace {

using namespace ctltest;

class ScrollBarTest : public StaticControlTest {
 protected:
  ScrollBarTest() {
    // The height comes from SM_CYHSCROLL, so this is a bar of standard height; the 200 pixels of
    // width include an arrow button at each end.
    Bar = Make<TScrollBar>(Form, "Bar", Bounds(10, 10, 200, GetSystemMetrics(SM_CYHSCROLL)));
    // Pos is passed by reference, so Adjust may replace the position the bar is about to take;
    // every code is recorded, including scEndScroll.
    Bar->OnScroll = [this](TObject*, TScrollCode Code, int& Pos) {
      Codes.push_back(Code);
      if (Adjust) Adjust(Code, Pos);
    };
    Bar->OnChange = [this](TObject*) { ++Changes; };
  }
  // A point of the bar (its client coordinates) on the screen.
  TPoint At(int X, int Y = 8) { return test::TInputDriver::ScreenPoint(Bar->Handle(), {X, Y}); }

  TScrollBar* Bar = nullptr;
  std::vector<TScrollCode> Codes;
  std::function<void(TScrollCode, int&)> Adjust;
  int Changes = 0;
};

TEST_F(ScrollBarTest, HoldingAnArrowRepeatsAfterADelay) {
  ShowForm();
  const TPoint right = At(195);
  Input.MoveTo(right);
  Input.Press();
  Input.Wait(975);
  Input.Release();
  // Running past the release lets the last repeat and the end-of-scroll message arrive before the
  // checks.
  App.RunFor(1100);
  // The press, then 200 ms later and every 50 ms after: at 200, 250, ..., 950 (16 repeats).
  EXPECT_EQ(Bar->Position(), 17);
  // Starting from position 0, each of the 17 steps moved the position by one, so OnChange fired
  // once per step.
  EXPECT_EQ(Changes, 17);
  ASSERT_FALSE(Codes.empty());
  EXPECT_EQ(Codes.front(), scLineDown);
  EXPECT_EQ(Codes.back(), scEndScroll);
  // The left arrow, once.
  Codes.clear();
  // X of 5 lies on the left arrow; a press and a release at once give a single line step, 17 to
  // 16, with no repeat.
  Input.Click(At(5));
  App.RunFor(100);
  EXPECT_EQ(Bar->Position(), 16);
  EXPECT_EQ(Codes, (std::vector<TScrollCode>{scLineUp, scEndScroll}));
}

TEST_F(ScrollBarTest, TheShaftPagesAndOnScrollMayChangeTheStep) {
  Bar->SetLargeChange(10);
  ShowForm();
  // At position 0 the thumb sits at the left, so X of 150 is in the shaft to its right: one page
  // down by LargeChange, 0 to 10.
  Input.Click(At(150));
  App.RunFor(100);
  EXPECT_EQ(Bar->Position(), 10);
  // Held, the paging stops once the thumb reaches the pointer.
  Input.MoveTo(At(60));
  Input.Press();
  Input.Wait(2000);
  Input.Release();
  App.RunFor(2100);
  const int stopped = Bar->Position();
  EXPECT_GT(stopped, 10);
  EXPECT_LT(stopped, 60) << "the thumb stopped under the pointer, well before the end";
  // Only scPageUp is rewritten; the click at X of 20 lands in the shaft left of the thumb, so the
  // bar takes 3 instead of a page back.
  Adjust = [](TScrollCode Code, int& Pos) {
    if (Code == scPageUp) Pos = 3;
  };
  Input.Click(At(20));
  App.RunFor(100);
  EXPECT_EQ(Bar->Position(), 3);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
  Bar->SetPageSize(20);
  ShowForm();
  // With Max 100 the last page starts at 100 - 20 + 1 = 81.
  EXPECT_EQ(Bar->MaxPosition(), 81);
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  // The drag starts just past the left arrow, where the thumb lies at position 0, and ends at X of
  // 400, beyond the bar's right end.
  Input.Drag(At(arrow + 5), At(400));
  App.RunFor(100);
  EXPECT_EQ(Bar->Position(), 81) << "dragged past the end: the last page";
  ASSERT_GE(Codes.size(), 3u);
  EXPECT_EQ(Codes[0], scTrack);
  // During the drag only scTrack is reported; the release gives scPosition and then scEndScroll.
  EXPECT_EQ(Codes[Codes.size() - 2], scPosition);
  EXPECT_EQ(Codes.back(), scEndScroll);
}

TEST_F(ScrollBarTest, KeysScrollTheFocusedBar) {
  Bar->SetLargeChange(25);
  ShowForm();
  Bar->SetFocus();
  // Traced from 0: Right +1 = 1, PageDown +25 = 26, Down +1 = 27, End = Max 100, Left = 99, PageUp
  // = 74, Home = 0, and Up stays at 0, the minimum.
  const std::pair<UINT, int> steps[] = {{VK_RIGHT, 1}, {VK_NEXT, 26}, {VK_DOWN, 27}, {VK_END, 100},
                                        {VK_LEFT, 99}, {VK_PRIOR, 74}, {VK_HOME, 0},  {VK_UP, 0}};
  for (auto [key, position] : steps) {
    Input.Key(key);
    Pump();
    EXPECT_EQ(Bar->Position(), position) << key;
  }
}

TEST_F(ScrollBarTest, ParametersAreCheckedAndThePositionKeptInRange) {
  // SetParams takes position, minimum and maximum; a minimum of 10 above a maximum of 5 is refused
  // with EInvalidOperation.
  EXPECT_THROW(Bar->SetParams(0, 10, 5), EInvalidOperation);
  EXPECT_EQ(Bar->Max(), 100) << "unchanged by the refused call";
  Bar->SetPosition(500);
  // A position above Max is clamped to Max.
  EXPECT_EQ(Bar->Position(), 100);
  Bar->SetPageSize(10);
  EXPECT_EQ(Bar->Position(), 91) << "the last page starts at Max - PageSize + 1";
  Bar->SetPageSize(1000);
  // A page larger than the range is cut to Max - Min + 1, here 100 - 0 + 1 = 101.
  EXPECT_EQ(Bar->PageSize(), 101);
  Bar->SetParams(5, 10, 20);
  // Position 5 is below the new minimum 10, so it is raised to 10.
  EXPECT_EQ(Bar->Position(), 10);
  Changes = 0;
  Bar->SetPosition(10);
  EXPECT_EQ(Changes, 0) << "no change, no event";
  // Turning the bar swaps its sides.
  Bar->SetKind(sbVertical);
  // The old height becomes the width and the old width of 200 becomes the height.
  EXPECT_EQ(Bar->Width(), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(Bar->Height(), 200);
}

}  // namespace

namespace {

// A size grip made from the window class alone draws its ridges, shows the diagonal sizing
// cursor and sizes its form by the bottom-right corner when dragged.
TEST_F(ScrollBarTest, ASizeGripWindowSizesItsFormByTheCorner) {
  ShowForm();
  const int width = Form->Width(), height = Form->Height();
  const int x = Form->ClientWidth() - 13, y = Form->ClientHeight() - 13;
  // A 13 by 13 child placed flush in the form's bottom-right client corner, made from the class
  // alone with SBS_SIZEGRIP.
  HWND grip = CreateWindowEx(0, ScrollBarClass(), "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, x, y, 13, 13,
                             Form->Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(grip, nullptr);
  App.RunFor(50);
  // Five pixels left of the grip is plain form background; every grip pixel that differs from it
  // counts as a ridge.
  const COLORREF face = Pixel(x - 5, y + 6);
  int ridges = 0;
  for (int i = 0; i < 13; ++i)
    for (int j = 0; j < 13; ++j) ridges += Pixel(x + i, y + j) != face;
  EXPECT_GT(ridges, 12) << "the grip's diagonal ridges";
  // Sends the cursor query that a mouse move over the grip's client area would bring.
  SendMessage(grip, WM_SETCURSOR, reinterpret_cast<WPARAM>(grip), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZENWSE));
  // The drag moves 30 right and 20 down, so the form is expected to grow by exactly those amounts.
  Input.Drag(test::TInputDriver::ScreenPoint(grip, {6, 6}), test::TInputDriver::ScreenPoint(grip, {36, 26}));
  App.RunFor(100);
  EXPECT_EQ(Form->Width(), width + 30);
  EXPECT_EQ(Form->Height(), height + 20);
  DestroyWindow(grip);
}

}  // namespace
