// The status panes: the shared polling timer, the clock pane's text and how often it repaints,
// the fill colour's link to the pane's colour, auto width, and the frame on a gradient bar.
#include <gtest/gtest.h>

#include <memory>

#include "controls/base/FcPanel.h"
#include "controls/base/FcStatus.h"
#include "platform/os/MessageLoop.h"
#include "platform/rtl/DateTime.h"
#include "tests/support/HeadlessApp.h"

namespace {

// A clock pane that counts its paints.
class TCountedClock : public TFcClockStatus {
 public:
  using TFcClockStatus::TFcClockStatus;
  // Each test sets Paints to zero after the pane's first paint, so it counts only the repaints
  // made during the measured run.
  int Paints = 0;

 protected:
  // Counts before handing over to the base class, so every call is counted whatever the base paint
  // then draws.
  void Paint() override {
    ++Paints;
    TFcClockStatus::Paint();
  }
};

// Every test starts with a borderless 300 by 60 form that is already shown and has handled its
// pending messages, so panes placed on Bar can paint at once.
class StatusPaneTest : public test::HeadlessTest {
 protected:
  StatusPaneTest() {
    Form.SetBorderStyle(bsNone);
    Form.SetBounds(0, 0, 300, 60);
    Bar.SetParent(&Form);
    Form.Show();
    App.ProcessMessages();
  }
  TForm Form{nullptr};
  TFcStatusBar Bar{&Form};
};

// The timer ticks every 500 ms, but the pane repaints only when the formatted text differs. With
// "hh:nn:ss" that happens once a second, so 10 seconds give 10 paints. With "hh:nn" it happens
// once a minute, so three minutes give 3 paints.
TEST_F(StatusPaneTest, TheClockRepaintsOnlyWhenItsTextChanges) {
  struct TCase {
    const char* Format;
    int64_t Run;
    int Paints;
  } const cases[] = {
      {"hh:nn:ss", 10 * test::kSecond, 10},
      {"hh:nn", 3 * 60 * test::kSecond, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    TCountedClock clock(&Form);
    clock.SetParent(&Bar);
    clock.SetFormat(c.Format);
    App.ProcessMessages();
    // Reset after ProcessMessages so the repaint that shows the newly set format is not counted.
    clock.Paints = 0;
    int ticks = 0;
    clock.OnTimerExpired = [&ticks](TObject*) { ++ticks; };
    App.RunFor(c.Run);
    EXPECT_EQ(clock.Paints, c.Paints);
    // The expected tick count is the run length divided by 500, whether or not the text changed.
    EXPECT_EQ(ticks, c.Run / 500) << "the timer itself fires every 500 ms";
    EXPECT_EQ(clock.Caption(), FormatDateTime(c.Format, Now()));
  }
}

// The form is hidden only after the clock has shown once. The test then checks that a minute on a
// hidden window reads no time, paints nothing and never wakes the message loop.
TEST_F(StatusPaneTest, AClockOnAHiddenWindowNeitherReadsTheTimeNorRepaintsNorWakesTheLoop) {
  TCountedClock clock(&Form);
  clock.SetParent(&Bar);
  clock.SetFormat("hh:nn:ss");
  int reads = 0;
  clock.OnGetDateTime = [&reads](TObject*, TDateTime&) { ++reads; };
  App.ProcessMessages();
  Form.Hide();
  App.RunFor(500);  // the tick that finds no clock to show
  // The counters are cleared only after that first hidden tick, so any read, paint or wakeup
  // during the following minute fails the test.
  reads = 0;
  clock.Paints = 0;
  os::ResetLoopWakeups();
  App.RunFor(test::kMinute);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(clock.Paints, 0);
  // LoopWakeups counts the times the message loop woke up. Zero means the timer did not wake the
  // loop at all while the clock could not be seen.
  EXPECT_EQ(os::LoopWakeups().Total, 0);
  Form.Show();
  App.ProcessMessages();
  EXPECT_EQ(clock.Caption(), FormatDateTime("hh:nn:ss", Now())) << "shown again, it shows the time now";
  clock.Paints = 0;
  App.RunFor(10 * test::kSecond);
  EXPECT_EQ(clock.Paints, 10) << "and follows it again";
}

// The handler overwrites the time passed by reference, so the caption is built from the fixed
// value rather than the clock.
TEST_F(StatusPaneTest, TheClockShowsTheTimeTheHandlerGives) {
  TFcClockStatus clock(&Form);
  clock.SetParent(&Bar);
  const TDateTime fixed = EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7, 0);
  clock.OnGetDateTime = [fixed](TObject*, TDateTime& At) { At = fixed; };
  clock.SetFormat("yyyy-mm-dd hh:nn:ss");
  EXPECT_EQ(clock.Caption(), "2026-03-04 05:06:07");
  // An empty format falls back to DateTimeToStr of the same handler-given time.
  clock.SetFormat("");
  EXPECT_EQ(clock.Caption(), DateTimeToStr(fixed));
}

// With the default 500 ms interval, two seconds give the shown pane 4 ticks and the hidden one
// none.
TEST_F(StatusPaneTest, AllPollingPanesShareOneTimerThatSkipsInvisiblePanes) {
  TFcPollingStatus shown(&Form), hidden(&Form);
  for (TFcPollingStatus* p : {&shown, &hidden}) p->SetParent(&Bar);
  hidden.SetVisible(false);
  int shownTicks = 0, hiddenTicks = 0;
  shown.OnTimerExpired = [&](TObject*) { ++shownTicks; };
  hidden.OnTimerExpired = [&](TObject*) { ++hiddenTicks; };
  App.RunFor(2 * test::kSecond);
  EXPECT_EQ(shownTicks, 4);
  EXPECT_EQ(hiddenTicks, 0);
  ASSERT_NE(PollingList(), nullptr);
  // The hidden pane is still counted in the list: invisible panes are skipped when a tick is
  // delivered, not taken out of the list.
  EXPECT_EQ(PollingList()->Count(), 2);
  // Switching one pane's timer off stops them all; its interval is theirs too.
  hidden.SetActive(false);
  EXPECT_FALSE(shown.Active());
  App.RunFor(2 * test::kSecond);
  EXPECT_EQ(shownTicks, 4);
  // The interval set through one pane is the shared one, so one second at 250 ms adds 4 ticks: 4 +
  // 4 = 8.
  shown.SetInterval(250);
  shown.SetActive(true);
  EXPECT_EQ(hidden.Interval(), 250);
  App.RunFor(1 * test::kSecond);
  EXPECT_EQ(shownTicks, 8);
}

// The list does not exist before the first polling pane is made, and it is gone again once the
// last one is destroyed.
TEST_F(StatusPaneTest, ThePollingListLastsAsLongAsItsPanes) {
  EXPECT_EQ(PollingList(), nullptr);
  auto pane = std::make_unique<TFcPollingStatus>(&Form);
  EXPECT_NE(PollingList(), nullptr);
  pane.reset();
  EXPECT_EQ(PollingList(), nullptr);
}

// The fill colour follows Color until it is set directly, which clears ParentFillColor. Setting
// ParentFillColor back to true takes the pane's current Color again, here clRed.
TEST_F(StatusPaneTest, AFillColorOfItsOwnNoLongerFollowsThePanesColour) {
  TFcCustomStatusPane pane(&Form);
  pane.SetParent(&Bar);
  pane.SetColor(clYellow);
  EXPECT_EQ(pane.FillColor(), clYellow);
  pane.SetFillColor(clLime);
  EXPECT_FALSE(pane.ParentFillColor());
  pane.SetColor(clRed);
  EXPECT_EQ(pane.FillColor(), clLime);
  pane.SetParentFillColor(true);
  EXPECT_EQ(pane.FillColor(), clRed);
}

// With no caption, the auto width is DefaultWidth. With a caption, it is 2 * 1 + the text width +
// CaptionOffset + 6. CaptionOffset is 2 unless set, and 10 after SetCaptionOffset(10).
TEST_F(StatusPaneTest, AutoWidthFitsTheCaptionOrTakesTheDefaultWidth) {
  TFcCustomStatusPane pane(&Form);
  pane.SetParent(&Bar);
  pane.SetDefaultWidth(33);
  pane.SetAutoSize(true);
  EXPECT_EQ(pane.Width(), 33);
  pane.SetCaption("Ready");
  TBitmap measure;
  // The measuring canvas takes the pane's font, so TextWidth gives the same width the pane used
  // for itself.
  measure.Canvas()->Font()->Assign(pane.Font());
  EXPECT_EQ(pane.Width(), 2 * 1 + measure.Canvas()->TextWidth("Ready") + 2 + 6);
  pane.SetCaptionOffset(10);
  EXPECT_EQ(pane.Width(), 2 * 1 + measure.Canvas()->TextWidth("Ready") + 10 + 6);
}

// Pixels are read from a snapshot of the form. The second pane has the divider colour at x 1,
// mid-height. The first pane has none there, and y 1 of the second pane is not the divider colour
// either.
TEST_F(StatusPaneTest, OnAGradientBarPanesShowOnlyADividerAndTheFirstNone) {
  Bar.SetVisualStyle(vsGradient);
  TFcCustomStatusPane first(&Form), second(&Form);
  first.SetParent(&Bar);
  first.SetBounds(0, 0, 100, 19);
  second.SetParent(&Bar);
  second.SetBounds(100, 0, 100, 19);
  Form.Repaint();
  App.ProcessMessages();
  const gdi::TSurface shot = App.Presenter().Snapshot(Form.Handle());
  TColor start, stop, divider;
  GetStatusBarGradientColors(gcsSystem, start, stop, divider);
  // Converts a point in a pane's client coordinates into the form's client coordinates, because
  // the snapshot covers the form's window.
  auto at = [&](TControl* Pane, int X, int Y) {
    const TPoint p = Form.ScreenToClient(Pane->ClientToScreen({X, Y}));
    return gdi::ColorOfPixel(shot.Get(p.X, p.Y));
  };
  EXPECT_EQ(at(&second, 1, 9), ColorToRGB(divider));
  EXPECT_NE(at(&first, 1, 9), ColorToRGB(divider));
  EXPECT_NE(at(&second, 50, 1), ColorToRGB(divider)) << "no top line";
}

}  // namespace

namespace {

// The blinking pane's text colour alternates on the shared timer; the steady pane keeps its font
// colour throughout.
TEST_F(StatusPaneTest, ABlinkingPaneAlternatesItsTextColourOnTheSharedTimer) {
  TFcCustomStatusPane blinking(&Form), steady(&Form);
  for (TFcCustomStatusPane* p : {&blinking, &steady}) {
    p->SetParent(&Bar);
    p->Font()->SetColor(clNavy);
  }
  blinking.SetBlinkColor(clRed);
  blinking.SetBlinking(true);
  App.RunFor(500);  // the first tick shows the normal colour, the next the blink colour
  EXPECT_EQ(blinking.CurrentTextColor(), clNavy);
  App.RunFor(500);
  EXPECT_EQ(blinking.CurrentTextColor(), clRed);
  EXPECT_EQ(steady.CurrentTextColor(), clNavy);
  // Switching blinking off restores the font colour immediately, without waiting for the next
  // tick.
  blinking.SetBlinking(false);
  EXPECT_EQ(blinking.CurrentTextColor(), clNavy) << "back to the normal colour at once";
  // The intervals are every blinking control's.
  blinking.SetBlinkIntervalOn(200);
  EXPECT_EQ(steady.GetBlinkIntervalOn(), 200);
}

// Assigning the controller copies its frame style, its frame colour (as FlatColor with a 0
// adjustment) and its colour as the fill. Because the fill is then the pane's own, ParentFillColor
// turns false.
TEST_F(StatusPaneTest, AFrameControllerGivesThePaneItsFrameAndFill) {
  TFcFrameController controller(&Form);
  controller.SetFrameVisible(true);
  controller.SetFrameStyle(fsLowered);
  controller.SetFrameColor(clRed);
  controller.SetColor(clYellow);
  TFcCustomStatusPane pane(&Form);
  pane.SetParent(&Bar);
  pane.SetFrameController(&controller);
  EXPECT_EQ(pane.FrameStyle(), fsLowered);
  EXPECT_EQ(pane.FlatColor(), clRed);
  EXPECT_EQ(pane.FlatColorAdjustment(), 0);
  EXPECT_EQ(pane.FillColor(), clYellow);
  EXPECT_FALSE(pane.ParentFillColor());
}

}  // namespace
