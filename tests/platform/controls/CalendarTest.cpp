/*
 * Tests the month calendar control: its starting date and view, the six-week grid as the first
 * weekday changes, and hit testing through both the control and MCM_HITTEST. It also covers mouse
 * and keyboard selection within minimum and maximum dates, auto-sizing and a rendered snapshot.
 * The fixture makes an auto-sized calendar with Monday first and counts OnChange calls. PointOf
 * and PointOfHit scan the client area with HitTest to find where a day or a hit code is drawn, so
 * the tests click by date instead of by fixed coordinates; they are used after ShowForm. Two
 * standalone tests check ISO week numbers and the locale's first weekday.
 */
#include "platform/controls/Calendar.h"

#include "platform/os/Focus.h"
#include "platform/os/Presenter.h"
#include "tests/platform/controls/ControlFixtures.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace ctltest;

// The fixture's clock stands on Monday 2026-01-05.
class CalendarTest : public ControlTest {
 protected:
  CalendarTest() {
    Form->SetBounds(100, 100, 460, 220);
    Cal = Make<TMonthCalendar>(Form, "Cal", Bounds(10, 10, 10, 10));
    Cal->SetFirstDayOfWeek(dowMonday);
    Cal->SetAutoSize(true);
    Cal->OnChange = [this](TObject*) { ++Changes; };
  }
  // The client point of a day of the month shown.
  TPoint PointOf(TDateTime Day) {
    // Scans every second pixel in reading order and stops at the first point whose hit code
    // contains all the MCHT_CALENDARDATE bits. Days of the previous or next month
    // (MCHT_CALENDARDATEPREV, MCHT_CALENDARDATENEXT) are found as well. The offset moves the point
    // a few pixels in from the first match, which lies near the cell's top-left corner.
    for (int y = 0; y < Cal->Height(); y += 2)
      for (int x = 0; x < Cal->Width(); x += 2) {
        TDateTime d = 0;
        if ((Cal->HitTest({x, y}, &d) & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && d == Day) return {x + 3, y + 2};
      }
    ADD_FAILURE() << "day not shown: " << DateToStr(Day);
    return {};
  }
  // Unlike PointOf, this scans every pixel and compares the whole hit code, so a previous- or
  // next-month date does not count as MCHT_CALENDARDATE here.
  TPoint PointOfHit(UINT Hit) {
    for (int y = 0; y < Cal->Height(); ++y)
      for (int x = 0; x < Cal->Width(); ++x)
        if (Cal->HitTest({x, y}) == Hit) return {x + 2, y + 2};
    ADD_FAILURE() << "no such hit code " << Hit;
    return {};
  }

  TMonthCalendar* Cal;
  int Changes = 0;
};

TEST_F(CalendarTest, StartsOnTodayAndLaysSixWeeksFromTheFirstWeekday) {
  EXPECT_EQ(Cal->Date(), EncodeDate(2026, 1, 5));
  EXPECT_EQ(Cal->ViewDate(), EncodeDate(2026, 1, 1));
  TRect req;
  ASSERT_TRUE(Cal->GetMinReqRect(req));
  EXPECT_EQ(Cal->Width(), req.Width()) << "auto-sized to the minimum rectangle";
  ShowForm();
  // 2026-01-01 is a Thursday: with Monday first the grid starts on Monday 2025-12-29.
  TDateTime first = 0;
  const TPoint p = PointOf(EncodeDate(2025, 12, 29));
  EXPECT_EQ(Cal->HitTest(p, &first), MCHT_CALENDARDATEPREV);
  Cal->SetFirstDayOfWeek(dowSunday);
  // The same point now falls on a different day: with Sunday first the grid begins one day
  // earlier, on 2025-12-28.
  EXPECT_EQ(Cal->HitTest(p, &first), MCHT_CALENDARDATEPREV);
  EXPECT_EQ(first, EncodeDate(2025, 12, 28));
  // A month starting on the first column still leads with a week of the month before.
  Cal->SetFirstDayOfWeek(dowThursday);
  Cal->HitTest(p, &first);
  EXPECT_EQ(first, EncodeDate(2025, 12, 25));

  MCHITTESTINFO info;
  info.pt = PointOfHit(MCHT_TITLEBTNNEXT);
  EXPECT_EQ(SendMessage(Cal->Handle(), MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)),
            static_cast<LRESULT>(MCHT_TITLEBTNNEXT));
  info.pt = PointOf(EncodeDate(2026, 1, 15));
  SendMessage(Cal->Handle(), MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.uHit, MCHT_CALENDARDATE);
  EXPECT_EQ(info.st.wDay, 15);
  info.pt = PointOfHit(MCHT_CALENDARDAY);
  EXPECT_EQ(SendMessage(Cal->Handle(), MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)),
            static_cast<LRESULT>(MCHT_CALENDARDAY));
}

TEST_F(CalendarTest, ClicksSelectDaysAndTheArrowsAndTodayLineMoveTheMonth) {
  int clicks = 0;
  Cal->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  Input.Click(Cal->Handle(), PointOf(EncodeDate(2026, 1, 20)));
  Pump();
  EXPECT_EQ(Cal->Date(), EncodeDate(2026, 1, 20));
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(GetFocus(), Cal->Handle());
  Input.Click(Cal->Handle(), PointOfHit(MCHT_TITLEBTNNEXT));
  Pump();
  EXPECT_EQ(Cal->ViewDate(), EncodeDate(2026, 2, 1));
  EXPECT_EQ(Cal->Date(), EncodeDate(2026, 1, 20)) << "the arrows leave the selection";
  // The February view starts its grid on Monday 2026-01-26 and shows 42 days, up to 2026-03-08.
  // That puts 2026-03-02 on screen as a next-month day.
  Input.Click(Cal->Handle(), PointOf(EncodeDate(2026, 3, 2)));
  Pump();
  EXPECT_EQ(Cal->Date(), EncodeDate(2026, 3, 2)) << "a day of the next month selects it";
  EXPECT_EQ(Cal->ViewDate(), EncodeDate(2026, 3, 1)) << "and shows its month";
  Input.Click(Cal->Handle(), PointOfHit(MCHT_TODAYLINK));
  Pump();
  EXPECT_EQ(Cal->Date(), EncodeDate(2026, 1, 5));
  EXPECT_EQ(Changes, 3);
}

TEST_F(CalendarTest, KeysMoveTheSelectionWithinTheLimits) {
  Cal->SetMinDate(EncodeDate(2026, 1, 2));
  Cal->SetMaxDate(EncodeDate(2026, 2, 10));
  ShowForm();
  Cal->SetFocus();
  struct TCase {
    UINT Key;
    TDateTime Expected;
  };
  // Traced from 2026-01-05. Arrows move by a day or a week, End and Home go to the month's last
  // and first day, and Page Down and Page Up move a month. Home asks for 2026-01-01 and is held at
  // the minimum 2026-01-02. The second Page Down asks for 2026-03-02 and is held at 2026-02-10.
  // The last Up asks for 2025-12-27 and is held at 2026-01-02.
  const TCase cases[] = {
      {VK_RIGHT, EncodeDate(2026, 1, 6)}, {VK_DOWN, EncodeDate(2026, 1, 13)}, {VK_UP, EncodeDate(2026, 1, 6)},
      {VK_LEFT, EncodeDate(2026, 1, 5)},  {VK_END, EncodeDate(2026, 1, 31)},  {VK_HOME, EncodeDate(2026, 1, 2)},
      {VK_NEXT, EncodeDate(2026, 2, 2)},  {VK_NEXT, EncodeDate(2026, 2, 10)}, {VK_PRIOR, EncodeDate(2026, 1, 10)},
      {VK_UP, EncodeDate(2026, 1, 3)},    {VK_UP, EncodeDate(2026, 1, 2)},
  };
  for (const TCase& c : cases) {
    Input.Key(c.Key);
    Pump();
    EXPECT_EQ(Cal->Date(), c.Expected) << "key " << c.Key;
  }
  EXPECT_EQ(GetFocus(), Cal->Handle()) << "the arrows stay in the calendar";
  const TDateTime before = Cal->Date();
  Input.Click(Cal->Handle(), PointOf(EncodeDate(2026, 1, 1)));
  Pump();
  EXPECT_EQ(Cal->Date(), before) << "a day before the minimum is not taken";
  // Both dates lie past the maximum 2026-02-10, and the setters raise ECommonCalendarError instead
  // of clamping.
  EXPECT_THROW(Cal->SetDate(EncodeDate(2026, 3, 1)), ECommonCalendarError);
  EXPECT_THROW(Cal->SetMinDate(EncodeDate(2026, 3, 1)), ECommonCalendarError);
  Cal->SetMaxDate(EncodeDate(2026, 1, 2));
  EXPECT_EQ(Cal->Date(), EncodeDate(2026, 1, 2)) << "a new limit pulls the selection inside";
  SYSTEMTIME st;
  DateTimeToSystemTime(EncodeDate(2026, 5, 1), st);
  // MCM_SETCURSEL returns zero when the window rejects the date.
  EXPECT_EQ(SendMessage(Cal->Handle(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st)), 0)
      << "the window refuses a day out of range";
}

TEST_F(CalendarTest, Snapshot) {
  Cal->SetDate(EncodeDate(2026, 1, 20));
  Cal->SetWeekNumbers(true);
  auto* plain = Make<TMonthCalendar>(Form, "Plain", Bounds(240, 10, 10, 10));
  plain->SetAutoSize(true);
  plain->SetShowToday(false);
  ShowForm();
  Cal->SetFocus();
  Pump();
  EXPECT_GT(Cal->Width(), plain->Width()) << "week numbers widen the calendar";
  EXPECT_GT(Cal->Height(), plain->Height()) << "the Today line adds a row";
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "controls-calendar", 24, 300));
}

}  // namespace

namespace {

TEST(CalendarWeeks, IsoWeekNumbersAcrossTheYearsEnds) {
  struct Case {
    int Y, M, D, Week;
  } cases[] = {{2026, 1, 1, 1},   {2025, 12, 29, 1}, {2027, 1, 1, 53}, {2026, 12, 31, 53},
               {2021, 1, 3, 53},  {2021, 1, 4, 1},   {2026, 12, 7, 50}, {2024, 12, 30, 1}};
  // 2025-12-29 and 2024-12-30 are Mondays of weeks holding 4 January of the next year, so they
  // fall in week 1. 2027-01-01 and 2021-01-03 lie in weeks without 4 January, so they count as the
  // last week of the year before.
  for (const Case& c : cases) EXPECT_EQ(IsoWeekNumber(EncodeDate(c.Y, c.M, c.D)), c.Week) << c.Y << "-" << c.M << "-" << c.D;
}

TEST(CalendarWeeks, TheLocalesFirstWeekday) {
  const char* saved = getenv("LC_ALL");
  // Copied before setenv, because the pointer returned by getenv may not stay valid once the
  // variable changes.
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_EQ(LocaleFirstDayOfWeek(), dowSunday);
  setenv("LC_ALL", "zh_CN.UTF-8", 1);
  EXPECT_EQ(LocaleFirstDayOfWeek(), dowMonday);
  if (saved) setenv("LC_ALL", keep.c_str(), 1);
  else unsetenv("LC_ALL");
}

}  // namespace
