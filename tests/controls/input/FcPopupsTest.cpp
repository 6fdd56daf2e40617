// Dates and times typed and picked: the readers of typed text, the clock-face picker and the
// pop-up that drops content under a control.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "controls/input/FcEdit.h"
#include "controls/input/FcPopups.h"
#include "platform/controls/ButtonCtrls.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// Settings of the readers' tables: d/M/yyyy with "/", English month names, h:mm:ss with AM
// and PM; the clock stands on Monday 2026-12-07.
class TextReadingTest : public ::testing::Test {
 protected:
  // The constructor copies the whole global format settings before rewriting them, and the
  // destructor copies them back, so a test that changes ShortDateFormat or LongTimeFormat leaves
  // no trace for the next one.
  TextReadingTest() : FSaved(FormatSettings()) {
    TFormatSettings& s = FormatSettings();
    // Fields not set below, such as the month names that MonthFromName and "DEC 25" rely on, come
    // from the en_US locale; the lines after it fix the patterns the readers split text by.
    s = rtl::LocaleFormatSettings("en_US");
    s.ShortDateFormat = "d/M/yyyy";
    s.DateSeparator = "/";
    s.LongTimeFormat = "h:mm:ss";
    s.TimeSeparator = ":";
    s.TimeAMString = "AM";
    s.TimePMString = "PM";
  }
  ~TextReadingTest() override { FormatSettings() = FSaved; }
  // Readings that leave out a field take it from this clock: "15" becomes 2026-12-15 and "3/4"
  // keeps the year 2026.
  test::THeadlessApp App{test::LocalDateTime(2026, 12, 7, 10, 0, 0)};

 private:
  TFormatSettings FSaved;
};

struct DateCase {
  const char* Text;
  bool Ok;
  int Y, M, D;  // 0: the date 0
};

void CheckDates(std::initializer_list<DateCase> Cases) {
  for (const DateCase& c : Cases) {
    // The output starts at -1 so that a reader that never writes it fails the check; every refused
    // case expects the zero date to be written even though TextToDate returns false.
    TDateTime date = -1;
    EXPECT_EQ(TextToDate(c.Text, date), c.Ok) << c.Text;
    // Dates are compared as formatted text so that a failure prints a readable date and any time
    // part is ignored.
    if (c.Y == 0) EXPECT_EQ(static_cast<double>(date), 0.0) << c.Text;
    else EXPECT_EQ(FormatDateTime("yyyy-mm-dd", date), FormatDateTime("yyyy-mm-dd", EncodeDate(c.Y, c.M, c.D))) << c.Text;
  }
}

TEST_F(TextReadingTest, DatesInTheDayMonthYearOrder) {
  // Six and eight digits split 2+2+2 and 2+2+4: "251227" is day 25, month 12 and year 27, which
  // reads as 2027. Seven digits fit neither split and are refused, as is 31 February.
  CheckDates({
      {"", true, 0, 0, 0},
      {"   ", true, 0, 0, 0},
      {"15", true, 2026, 12, 15},
      {"3", true, 2026, 12, 3},
      {"3/4", true, 2026, 4, 3},
      {"13/4/2027", true, 2027, 4, 13},
      // 4 first becomes the day, then 13 (above 12) replaces it; the month stays today's.
      {"4/13/2027", true, 2027, 12, 13},
      // Only the first number above 12 is taken as the day: the second is a month of 14.
      {"13/14/2027", false, 0, 0, 0},
      {"DEC 25", true, 2026, 12, 25},
      {"25 december 2027", true, 2027, 12, 25},
      {"251227", true, 2027, 12, 25},
      // Three and five digits split 1+2 and 1+2+2.
      {"403", true, 2026, 3, 4},
      {"40327", true, 2027, 3, 4},
      {"25122027", true, 2027, 12, 25},
      {"2512202", false, 0, 0, 0},
      {"31/2/2027", false, 0, 0, 0},
      // A number too large for a field is refused instead of wrapping round (65537 as 1).
      {"65537/12/2026", false, 0, 0, 0},
      {"123456789012", false, 0, 0, 0},
  });
}

TEST_F(TextReadingTest, DatesInTheYearMonthDayOrder) {
  // The reader takes its field order from ShortDateFormat, so this switches it to year, month,
  // day; the fixture's destructor restores d/M/yyyy afterwards.
  FormatSettings().ShortDateFormat = "yyyy-M-d";
  FormatSettings().DateSeparator = "-";
  CheckDates({
      {"2027-12-25", true, 2027, 12, 25},
      {"2027-3-4", true, 2027, 3, 4},
      // A four-digit run without a typed separator is compact: 20 and 27.
      {"2027", true, 2020, 12, 27},
      {"2027-13-4", true, 2027, 4, 13},
      {"2027-2-30", false, 0, 0, 0},
  });
}

struct TimeCase {
  const char* Text;
  bool Ok;
  const char* Shown;  // hh:nn:ss.zzz
};

void CheckTimes(std::initializer_list<TimeCase> Cases) {
  for (const TimeCase& c : Cases) {
    // Both the result and the value written are checked for every case, refused ones included, so
    // a failed reading also pins what the reader leaves in the output.
    TDateTime time = -1;
    EXPECT_EQ(TextToTime(c.Text, time), c.Ok) << c.Text;
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", time), c.Shown) << c.Text;
  }
}

TEST_F(TextReadingTest, TimesWithCompactRunsMarkersAndCorrections) {
  // Four digits split 2+2 ("1230" is 12:30) and three split 1+2 ("930" is 9:30). "12 AM" is
  // midnight, and a lone "p" counts as the PM marker: "2:05 p" gives 14:05. Under h:mm:ss a fourth
  // field after the seconds leaves the milliseconds at zero.
  CheckTimes({
      {"", true, "00:00:00.000"},
      {"1230", true, "12:30:00.000"},
      {"930", true, "09:30:00.000"},
      {"9 PM", true, "21:00:00.000"},
      {"12 AM", true, "00:00:00.000"},
      {"2:05 p", true, "14:05:00.000"},
      {"25:70", false, "01:00:00.000"},
      {"10:30:15:1234", true, "10:30:15.000"},
      // Three digits after the hour split 2+1: minutes 30, seconds 5.
      {"10 305", true, "10:30:05.000"},
      {"65537", false, "00:00:00.000"},
      {"123456789012", false, "00:00:00.000"},
  });
}

// With milliseconds in the format, a run of five digits (four are split 2+2) is cut by tens
// below 1000 and marks the text invalid.
TEST_F(TextReadingTest, MillisecondsAboveTheRangeAreCutByTens) {
  // The digits after the seconds are counted as milliseconds, not read as a fraction: ".12" is 12
  // ms. A five-digit run is divided by ten until it is below 1000: 12345 becomes 1234 and then
  // 123, and 10000 becomes 1000 and then 100.
  FormatSettings().LongTimeFormat = "h:mm:ss.zzz";
  CheckTimes({
      {"10:30:15.12", true, "10:30:15.012"},
      {"10:30:15.10000", false, "10:30:15.100"},
      {"10:30:15.12345", false, "10:30:15.123"},
      {"10:30:15.65535", false, "10:30:15.655"},
  });
}

TEST_F(TextReadingTest, TokensAndFieldOrders) {
  // Only the letters of the second argument that occur in the format are kept, each once, in the
  // order they first appear: "hh:nn:ss" has no M or Z, so it yields "HNS".
  EXPECT_EQ(ExtractFormatOrder("yyyy-M-d", "DMY"), "YMD");
  EXPECT_EQ(ExtractFormatOrder("d/MM/yyyy", "DMY"), "DMY");
  EXPECT_EQ(ExtractFormatOrder("hh:nn:ss", "HMNSZ"), "HNS");
  // ExtractToken skips the leading space and returns 1 for a run of digits and -1 for a non-digit
  // token, here one CJK character at a time. At the end of the text it returns 0 with an empty
  // token. The five calls read "12", "月", "25", "日" and then the end.
  std::string rest = " 12月25日", token;
  EXPECT_EQ(ExtractToken(rest, token), 1);
  EXPECT_EQ(token, "12");
  EXPECT_EQ(ExtractToken(rest, token), -1);
  EXPECT_EQ(token, "月");
  EXPECT_EQ(ExtractToken(rest, token), 1);
  EXPECT_EQ(ExtractToken(rest, token), -1);
  EXPECT_EQ(ExtractToken(rest, token), 0);
  EXPECT_EQ(token, "");
  // The full name or its three-letter form is accepted; "SEPT" is neither and gives -1.
  EXPECT_EQ(MonthFromName("SEPTEMBER"), 9);
  EXPECT_EQ(MonthFromName("SEP"), 9);
  EXPECT_EQ(MonthFromName("SEPT"), -1);
  // -1 is an AM marker, 1 a PM marker and 0 neither. A lone "A" is taken as AM, in the same way
  // that "p" was read as PM in the time cases.
  EXPECT_EQ(AmPmIndicator("A"), -1);
  EXPECT_EQ(AmPmIndicator("PM"), 1);
  EXPECT_EQ(AmPmIndicator("X"), 0);
}

// ---- the picker ----

class TimePickerTest : public test::HeadlessTest {
 protected:
  TimePickerTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 240, 260);
    // The picker keeps its own Width and Height and is only moved, so the clock geometry the tests
    // derive through ClockCenter and ClockRadius is the control's default.
    Picker = new TFcTimePicker(Form.get());
    Picker->SetParent(Form.get());
    Picker->SetBounds(10, 10, Picker->Width(), Picker->Height());
    // Changes counts every OnChange, so a test can check that setting an equal time fires nothing.
    Picker->OnChange = [this](TObject*) { ++Changes; };
    Form->Show();
    App.ProcessMessages();
  }
  // The client point at clock angle A (degrees) and a fraction of the radius.
  TPoint At(double A, double Fraction = 0.6) const {
    // Angles run clockwise from twelve o'clock. x adds r·sin and y subtracts r·cos because screen
    // y grows downwards: At(90) lies to the right of the centre and At(0) straight above it. The
    // default fraction 0.6 keeps the point inside the face.
    const double r = Picker->ClockRadius() * Fraction, rad = A * std::numbers::pi / 180;
    return {Picker->ClockCenter().X + static_cast<int>(std::lround(r * std::sin(rad))),
            Picker->ClockCenter().Y - static_cast<int>(std::lround(r * std::cos(rad)))};
  }
  TPoint Centre(const TRect& R) const { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  std::string Shown() const { return FormatDateTime("hh:nn:ss", Picker->Time()); }
  void Click(TPoint P, test::TInputDriver::TButton Button = test::TInputDriver::TButton::Left) {
    Input.Click(Picker->Handle(), P, Button);
    // Running the app for 100 ms lets the click's messages be handled before the test reads the
    // time.
    App.RunFor(100);
  }
  void SetAt(int H, int M) { Picker->SetTime(EncodeTime(H, M, 0, 0)); }

  std::unique_ptr<TForm> Form;
  TFcTimePicker* Picker = nullptr;
  test::TInputDriver Input;
  int Changes = 0;
};

TEST_F(TimePickerTest, AMAndPMMoveTheHalfOfTheDay) {
  struct Case {
    int H, M;
    bool PM;
    const char* Shown;
  } cases[] = {{14, 30, false, "02:30:00"}, {0, 30, true, "12:30:00"}, {12, 30, false, "00:30:00"},
               {9, 5, false, "09:05:00"}};
  for (const Case& c : cases) {
    SetAt(c.H, c.M);
    Click(Centre(c.PM ? Picker->PMRect() : Picker->AMRect()));
    EXPECT_EQ(Shown(), c.Shown) << c.H << ":" << c.M;
  }
}

TEST_F(TimePickerTest, TheCaptionsAcceleratorsSwitchAndSet) {
  Picker->SetCaptionPM("&Afternoon");
  Picker->SetCaptionSet("&Save");
  int sets = 0;
  Picker->OnSetBtnClick = [&sets](TObject*) { ++sets; };
  SetAt(9, 0);
  // The '&' in a caption marks its accelerator. CM_DIALOGCHAR with 'a' returns 1 and switches 9:00
  // to 21:00. 's' returns 0 until the Set button is shown, and only then fires OnSetBtnClick.
  EXPECT_EQ(Picker->Perform(CM_DIALOGCHAR, 'a', 0), 1);
  EXPECT_EQ(Shown(), "21:00:00");
  EXPECT_EQ(Picker->Perform(CM_DIALOGCHAR, 's', 0), 0) << "no Set without its button";
  Picker->SetShowSetButton(true);
  EXPECT_EQ(Picker->Perform(CM_DIALOGCHAR, 's', 0), 1);
  EXPECT_EQ(sets, 1);
}

TEST_F(TimePickerTest, TheLeftButtonSetsTheHourInItsSector) {
  // Each hour owns a 30-degree sector centred on its mark. At 20 degrees the point lies in hour
  // 1's sector (15 to 45), and both 10 and 345.5 degrees fall in twelve's sector. A point straight
  // below the centre is 6, and the exact centre counts as 12.
  EXPECT_EQ(Picker->HourAt(At(20).X, At(20).Y), 1);
  EXPECT_EQ(Picker->HourAt(At(10).X, At(10).Y), 12);
  EXPECT_EQ(Picker->HourAt(At(345.5).X, At(345.5).Y), 12);
  EXPECT_EQ(Picker->HourAt(Picker->ClockCenter().X, Picker->ClockCenter().Y + 20), 6);
  EXPECT_EQ(Picker->HourAt(Picker->ClockCenter().X, Picker->ClockCenter().Y), 12);
  SetAt(13, 25);
  // A click sets the hour in the current half of the day: at 13:25, three o'clock gives 15:25.
  // Twelve o'clock gives 12 in the PM half and 0 in the AM half.
  Click(At(90));
  EXPECT_EQ(Shown(), "15:25:00");
  Click(At(0));
  EXPECT_EQ(Shown(), "12:25:00");
  SetAt(1, 25);
  Click(At(0));
  EXPECT_EQ(Shown(), "00:25:00");
}

TEST_F(TimePickerTest, TheRightButtonSetsTheMinuteSnappedWithCtrl) {
  SetAt(8, 0);
  // A minute sits at minute × 6 degrees, so 15 minutes is the three o'clock point.
  Click(At(15 * 6), test::TInputDriver::TButton::Right);
  EXPECT_EQ(Shown(), "08:15:00");
  struct Case {
    int Minute, Snapped;
  } cases[] = {{58, 0}, {57, 55}, {52, 50}, {53, 55}, {2, 0}, {3, 5}};
  for (const Case& c : cases) {
    Input.KeyDown(VK_CONTROL);
    Click(At(c.Minute * 6), test::TInputDriver::TButton::Right);
    Input.KeyUp(VK_CONTROL);
    App.RunFor(50);
    EXPECT_EQ(Picker->Time(), EncodeTime(8, c.Snapped, 0, 0)) << c.Minute;
  }
  // A step of 0 is stored as 1, so turning the restriction on afterwards lets every minute through
  // and 37 stays 37.
  Picker->SetRestrictMinutesBy(0);
  EXPECT_EQ(Picker->RestrictMinutesBy(), 1) << "a step below 1 is stored as 1";
  Picker->SetRestrictMinutes(true);
  Click(At(37 * 6), test::TInputDriver::TButton::Right);
  EXPECT_EQ(Shown(), "08:37:00");
}

TEST_F(TimePickerTest, DraggingTheMinuteAcrossTwelveCarriesTheHour) {
  struct Case {
    int From, To, Steps;
    const char* Shown;
  } cases[] = {{50, 5, 6, "11:05:00"}, {10, 50, 6, "09:50:00"}, {29, 31, 1, "10:31:00"}, {58, 2, 1, "11:02:00"}};
  for (const Case& c : cases) {
    SetAt(10, c.From);
    const TPoint from = Picker->ClientToScreen(At(c.From * 6)), to = Picker->ClientToScreen(At(c.To * 6));
    Input.Drag(from, to, c.Steps, test::TInputDriver::TButton::Right);
    App.RunFor(200);
    EXPECT_EQ(Shown(), c.Shown) << c.From << " -> " << c.To;
  }
}

TEST_F(TimePickerTest, KeysStepAndSecondsAreDropped) {
  Changes = 0;
  // SetTime drops the seconds, so 10:15:45 shows 10:15:00 and fires one change. Setting 10:15:00
  // afterwards fires none because the hour and minute are equal.
  Picker->SetTime(EncodeTime(10, 15, 45, 0));
  EXPECT_EQ(Shown(), "10:15:00");
  EXPECT_EQ(Changes, 1);
  Picker->SetTime(EncodeTime(10, 15, 0, 0));
  EXPECT_EQ(Changes, 1) << "the same hour and minute change nothing";
  Picker->SetFocus();
  SetAt(23, 59);
  // Up moves one minute and wraps past midnight: 23:59 becomes 00:00. Page Down then moves back a
  // whole hour, to 23:00 of the same day.
  Input.Key(VK_UP);
  App.RunFor(50);
  EXPECT_EQ(Shown(), "00:00:00");
  Input.Key(VK_NEXT);
  App.RunFor(50);
  EXPECT_EQ(Shown(), "23:00:00");
  int sets = 0;
  Picker->OnSetBtnClick = [&sets](TObject*) { ++sets; };
  Input.Key(VK_RETURN);
  App.RunFor(50);
  EXPECT_EQ(sets, 0) << "Enter sets only with the Set button shown";
  Picker->SetShowSetButton(true);
  Input.Key(VK_RETURN);
  App.RunFor(50);
  EXPECT_EQ(sets, 1);
}

TEST_F(TimePickerTest, TheHintShowsOverTheClockOnly) {
  // The hint appears over the clock face, not over the time text, and SetShowHowToUseHint(false)
  // stops it over the clock too.
  Input.MoveTo(Picker->Handle(), At(45));
  App.RunFor(50);
  EXPECT_TRUE(Picker->HintShowing());
  Input.MoveTo(Picker->Handle(), Centre(Picker->TimeRect()));
  App.RunFor(50);
  EXPECT_FALSE(Picker->HintShowing());
  Picker->SetShowHowToUseHint(false);
  Input.MoveTo(Picker->Handle(), At(45));
  App.RunFor(50);
  EXPECT_FALSE(Picker->HintShowing());
}

// ---- the pop-up ----

class PopupTest : public test::HeadlessTest {
 protected:
  // The edit is the anchor the panel drops under and the control whose focus must come back. The
  // button detects clicks that leak through the pop-up.
  PopupTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 300, 120);
    Anchor = new TFcEdit(Form.get());
    Anchor->SetParent(Form.get());
    Anchor->SetBounds(10, 10, 120, 21);
    Button = new TButton(Form.get());
    Button->SetParent(Form.get());
    Button->SetBounds(200, 60, 80, 24);
    Button->OnClick = [this](TObject*) { ++ButtonClicks; };
    Panel = new TFcPopupPanel(Form.get());
    Panel->SetParent(Form.get());
    // The picker is parented to the panel here; Popup moves it into the pop-up window and puts it
    // back afterwards.
    Picker = new TFcTimePicker(Panel);
    Picker->SetInPopup(true);
    Picker->SetShowSetButton(true);
    const TRect client = Panel->ClientRect();
    Picker->SetBounds(client.Left, client.Top, Picker->Width(), Picker->Height());
    Picker->SetParent(Panel);
    // A press of Set closes the panel, which is the path on which Run returns true.
    Picker->OnSetBtnClick = [this](TObject*) { Panel->Close(); };
    Form->Show();
    App.ProcessMessages();
    Anchor->SetFocus();
  }
  // Run clears OnIdle itself only when Popup returns. When Popup throws, that assignment is
  // skipped, so the destructor removes the handler, which still refers to Run's finished locals.
  ~PopupTest() override { Application->OnIdle = nullptr; }
  // Pops the panel up under the anchor and runs WhenShown once the pop-up waits for input.
  bool Run(const std::function<void()>& WhenShown) {
    // Popup runs its own loop until the panel closes, so the idle handler is the only way to act
    // while the pop-up is showing. The done flag makes WhenShown run once, and the IsPoppedUp
    // check skips idle calls made before the pop-up is up.
    bool done = false;
    Application->OnIdle = [&](TObject*, bool&) {
      if (done || !Panel->IsPoppedUp()) return;
      done = true;
      WhenShown();
    };
    const bool result = Panel->Popup(Anchor);
    Application->OnIdle = nullptr;
    return result;
  }
  TRect PopupRect() const {
    TRect r;
    // The rectangle is in screen coordinates, as is the anchor's rectangle it is compared with.
    GetWindowRect(Panel->PopupWindow()->Handle(), &r);
    return r;
  }

  std::unique_ptr<TForm> Form;
  TFcEdit* Anchor = nullptr;
  TButton* Button = nullptr;
  TFcPopupPanel* Panel = nullptr;
  TFcTimePicker* Picker = nullptr;
  test::TInputDriver Input;
  int ButtonClicks = 0;
};

TEST_F(PopupTest, ShowsUnderTheControlAndCloseAccepts) {
  TRect shown;
  bool secondPopup = true;
  const bool accepted = Run([&] {
    shown = PopupRect();
    // Calling Popup again on a panel that is already shown returns false at once, without ending
    // the first pop-up.
    secondPopup = Panel->Popup(Anchor);
    EXPECT_EQ(Picker->Parent(), Panel->PopupWindow()) << "the content moved into the pop-up";
    // With WS_VISIBLE masked off, the style must be exactly WS_POPUP.
    EXPECT_EQ(GetWindowLongPtr(Panel->PopupWindow()->Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE),
              static_cast<LONG_PTR>(WS_POPUP));
    Input.Click(Picker->Handle(), {(Picker->SetRect().Left + Picker->SetRect().Right) / 2,
                                   (Picker->SetRect().Top + Picker->SetRect().Bottom) / 2});
  });
  EXPECT_TRUE(accepted);
  EXPECT_FALSE(secondPopup) << "a second pop-up of a shown panel";
  TRect anchor;
  GetWindowRect(Anchor->Handle(), &anchor);
  // With the default alignment the pop-up's top meets the anchor's bottom and the right edges line
  // up. Every change made for the pop-up is then checked as undone: the parent, the popped-up
  // state, the form's auto range and the focus.
  EXPECT_EQ(shown.Top, anchor.Bottom);
  EXPECT_EQ(shown.Right, anchor.Right) << "right edges line up";
  EXPECT_EQ(Picker->Parent(), Panel) << "the content went back";
  EXPECT_FALSE(Panel->IsPoppedUp());
  EXPECT_FALSE(Form->AutoRangeDisabled());
  EXPECT_EQ(GetFocus(), Anchor->Handle()) << "the focus came back";
}

TEST_F(PopupTest, EscAndAnOutsideClickDismissAndTheClickReachesNothing) {
  // Esc and a click outside both end Popup with false. The outside click is swallowed, so the
  // button counts nothing until it is clicked again after the pop-up is gone.
  EXPECT_FALSE(Run([&] { Input.Key(VK_ESCAPE); }));
  EXPECT_FALSE(Run([&] { Input.Click(Button->Handle()); }));
  App.RunFor(200);
  EXPECT_EQ(ButtonClicks, 0);
  Input.Click(Button->Handle());
  App.RunFor(200);
  EXPECT_EQ(ButtonClicks, 1) << "the button works once the pop-up is gone";
}

TEST_F(PopupTest, KeysGoToTheContent) {
  // While the pop-up shows, Up steps 07:50 to 07:51 and Enter presses Set, so Run returns true.
  // The anchor edit stays empty because the keys went to the picker.
  Picker->SetTime(EncodeTime(7, 50, 0, 0));
  EXPECT_TRUE(Run([&] {
    Input.Key(VK_UP);
    Input.Key(VK_RETURN);
  }));
  EXPECT_EQ(FormatDateTime("hh:nn", Picker->Time()), "07:51");
  EXPECT_EQ(Anchor->Text(), "") << "the keys did not reach the edit";
}

TEST_F(PopupTest, AFailureStillPutsEverythingBack) {
  // OnClose throws while closing. The exception reaches the caller of Run, yet the parent, the
  // popped-up state, the auto range and the focus are all restored, and the panel can pop up
  // again.
  Panel->OnClose = [](TObject*) { throw Exception("closing failed"); };
  EXPECT_THROW(Run([&] { Input.Key(VK_ESCAPE); }), Exception);
  EXPECT_EQ(Picker->Parent(), Panel);
  EXPECT_FALSE(Panel->IsPoppedUp());
  EXPECT_FALSE(Form->AutoRangeDisabled());
  EXPECT_EQ(GetFocus(), Anchor->Handle());
  Panel->OnClose = nullptr;
  EXPECT_FALSE(Run([&] { Input.Key(VK_ESCAPE); })) << "the panel pops up again";
}

TEST_F(PopupTest, FitsIntoTheWorkArea) {
  const TRect work = os::WorkAreaAt({0, 0});
  // The form is moved into the bottom-right corner of the work area, where a pop-up below the edit
  // would fall off the screen.
  Form->SetBounds(work.Right - 140, work.Bottom - 40, 140, 40);
  App.ProcessMessages();
  // Left alignment would push the pop-up past the right edge of the work area, so it is shifted
  // left to end exactly at work.Right. It also opens upwards, with its bottom on the anchor's top.
  Panel->SetAlignment(taLeftJustify);
  TRect shown;
  Run([&] {
    shown = PopupRect();
    Input.Key(VK_ESCAPE);
  });
  TRect anchor;
  GetWindowRect(Anchor->Handle(), &anchor);
  EXPECT_EQ(shown.Bottom, anchor.Top) << "above the control near the bottom";
  EXPECT_EQ(shown.Right, work.Right) << "shifted left near the right edge";
}

// ---- the calendar ----

// December 2026 on Monday the 7th, weeks from Monday.
class CalendarTest : public ::testing::Test {
 protected:
  CalendarTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 260, 240);
    Cal = new TFcCalendar(Form.get());
    Cal->SetParent(Form.get());
    Cal->SetLeft(10);
    Cal->SetTop(10);
    // With Monday first, the calendar shows 2026-11-30 as the first visible date.
    Cal->SetFirstDayOfWeek(fdowMonday);
    Cal->OnClick = [this](TObject*) { ++Clicks; };
    Form->Show();
    App.ProcessMessages();
  }
  TPoint Centre(const TRect& R) const { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  void Click(const TRect& R) {
    Input.Click(Cal->Handle(), Centre(R));
    App.RunFor(100);
  }
  std::string View() const { return FormatDateTime("yyyy-mm", Cal->ViewDate()); }
  std::string Day() const { return FormatDateTime("yyyy-mm-dd", Cal->Date()); }
  void SavePng(const std::string& Name) {
    // A snapshot is written only when this environment variable names a folder; no assertion
    // depends on it.
    if (const char* dir = getenv("OSTROVEL_WINDOW_PNGS")) {
      App.ProcessMessages();
      test::SavePng(App.Presenter().Snapshot(Form->Handle()), std::string(dir) + "/" + Name + ".png");
    }
  }

  test::THeadlessApp App{test::LocalDateTime(2026, 12, 7, 10, 0, 0)};
  std::unique_ptr<TForm> Form;
  TFcCalendar* Cal = nullptr;
  test::TInputDriver Input;
  int Clicks = 0;
};

TEST_F(CalendarTest, SixWeeksStartingWithOneToSevenDaysOfThePreviousMonth) {
  EXPECT_EQ(Day(), "2026-12-07");
  // December 2026 starts on a Tuesday, so one November day comes first. June 2026 starts on a
  // Monday, so a whole week of May is shown before it. With Sunday first, June shows only 31 May.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Cal->FirstVisibleDate()), "2026-11-30");
  Cal->SetDate(EncodeDate(2026, 6, 15));  // June 2026 starts on a Monday
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Cal->FirstVisibleDate()), "2026-05-25");
  Cal->SetFirstDayOfWeek(fdowSunday);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Cal->FirstVisibleDate()), "2026-05-31");
  // The date 0 means no date: the view falls back to today's month and no day has a rectangle.
  Cal->SetDate(0);
  EXPECT_EQ(View(), "2026-12") << "no date shows today's month";
  EXPECT_TRUE(Cal->DayRect(Cal->Date()).IsEmpty());
}

TEST_F(CalendarTest, TheLimitsRefuseDaysAndMonths) {
  // A minimum above the current date moves the date up to it, from 7 to 10. A maximum below the
  // minimum and a date below the minimum both throw EFcCalendarError.
  Cal->SetMinDate(EncodeDate(2026, 12, 10));
  EXPECT_EQ(Day(), "2026-12-10") << "the date moved inside";
  EXPECT_THROW(Cal->SetMaxDate(EncodeDate(2026, 12, 1)), EFcCalendarError);
  try {
    Cal->SetDate(EncodeDate(2026, 12, 5));
    ADD_FAILURE();
  } catch (const EFcCalendarError& e) {
    EXPECT_EQ(e.Message(), "Date is less than minimum of " + DateToStr(EncodeDate(2026, 12, 10)));
  }
  SavePng("calendar-mindate");
  // A click on a day below the minimum changes nothing and fires no OnClick. The left arrow stays
  // in December because November lies wholly before the minimum.
  Click(Cal->DayRect(EncodeDate(2026, 12, 5)));
  EXPECT_EQ(Day(), "2026-12-10");
  EXPECT_EQ(Clicks, 0) << "a refused day fires no click";
  Click(Cal->ElementRect(TFcCalendar::ceLeftArrow));
  EXPECT_EQ(View(), "2026-12") << "the month before the minimum's is not shown";
  Click(Cal->DayRect(EncodeDate(2026, 12, 24)));
  EXPECT_EQ(Day(), "2026-12-24");
  EXPECT_EQ(Clicks, 1);
}

TEST_F(CalendarTest, AHeldArrowRepeatsSlowlyThenFast) {
  Input.MoveTo(Cal->Handle(), Centre(Cal->ElementRect(TFcCalendar::ceRightArrow)));
  Input.Press();
  // The first 990 ms step four months, from December to April 2027. The next second steps ten
  // more, to February 2028.
  App.RunFor(990);
  EXPECT_EQ(View(), "2027-04") << "4 months in the first second";
  App.RunFor(1000);
  EXPECT_EQ(View(), "2028-02") << "then 10 a second";
  Input.Release();
  App.RunFor(500);
  EXPECT_EQ(View(), "2028-02") << "the release stops it";
}

// The frame of today moves to the new day at midnight, with no input.
TEST_F(CalendarTest, AtMidnightTheTodayFrameMovesOn) {
  // The date is set to the 20th so that the selection frame lies on neither the 7th nor the 8th,
  // and only the today frame can colour those days.
  Cal->CalendarColors()->SetTodaysDateFrame(clRed);
  Cal->SetDate(EncodeDate(2026, 12, 20));
  auto framed = [this](int Day) {
    App.ProcessMessages();
    const TRect r = Cal->DayRect(EncodeDate(2026, 12, Day));
    const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
    // DayRect is in the calendar's coordinates, so adding the calendar's Left and Top moves the
    // corner pixel onto the form's snapshot.
    return gdi::ColorOfPixel(shot.Get(Cal->Left() + r.Left, Cal->Top() + r.Top)) == ColorToRGB(clRed);
  };
  EXPECT_TRUE(framed(7));
  EXPECT_FALSE(framed(8));
  // With the wall clock one second before midnight, 1.5 s of running crosses into the 8th with no
  // input.
  App.Clock().SetWallNow(test::LocalDateTime(2026, 12, 7, 23, 59, 59));
  App.RunFor(1500);
  EXPECT_FALSE(framed(7));
  EXPECT_TRUE(framed(8));
}

TEST_F(CalendarTest, TodayClearAndFillDays) {
  const int narrow = Cal->Width();
  Cal->SetElements(CalendarElementsDefault + TFcCalendarElements{ceWeekNumbers});
  EXPECT_GT(Cal->Width(), narrow) << "the week column widens the calendar";
  Cal->SetDate(EncodeDate(2026, 12, 20));
  SavePng("calendar-december-2026");
  bool allow = false;
  // The handler copies allow into Allow, so Clear is refused while allow is false. Clicks ends at
  // 4, one for each of the four clicks, the refused Clear among them.
  Cal->OnClear = [&allow](TObject*, bool& Allow) { Allow = allow; };
  Click(Cal->ElementRect(TFcCalendar::ceClear));
  EXPECT_EQ(Day(), "2026-12-20") << "a refused Clear keeps the date";
  EXPECT_FALSE(Cal->Cleared());
  // A grey day of the next month is selected and brings its month.
  Click(Cal->DayRect(EncodeDate(2027, 1, 2)));
  EXPECT_EQ(Day(), "2027-01-02");
  EXPECT_EQ(View(), "2027-01");
  Click(Cal->ElementRect(TFcCalendar::ceToday));
  EXPECT_EQ(Day(), "2026-12-07");
  allow = true;
  Click(Cal->ElementRect(TFcCalendar::ceClear));
  EXPECT_EQ(static_cast<double>(Cal->Date()), 0.0);
  EXPECT_TRUE(Cal->Cleared());
  EXPECT_EQ(Clicks, 4);
}

TEST_F(CalendarTest, TheYearSpinnerOverTheTitleMovesTheYearWithinTheLimits) {
  Cal->SetMaxDate(EncodeDate(2028, 3, 31));
  const TRect title = Cal->ElementRect(TFcCalendar::ceTitle), month = Cal->ElementRect(TFcCalendar::ceMonthName);
  const TRect right = Cal->ElementRect(TFcCalendar::ceRightArrow);
  // The click lands in the title between the month name and the right arrow, which opens the year
  // spinner. Its Max, 2028, comes from the maximum date.
  Click({month.Right + 2, title.Top, right.Left - 2, title.Bottom});
  ASSERT_TRUE(Cal->YearSpinnerShown());
  EXPECT_EQ(Cal->YearSpinner()->Value(), 2026);
  EXPECT_EQ(Cal->YearSpinner()->Max(), 2028);
  Input.Key(VK_UP);
  App.RunFor(50);
  EXPECT_EQ(View(), "2027-12");
  Input.Key(VK_UP);
  App.RunFor(50);
  // December 2028 lies past 31 March 2028, so the second Up stops the view at the maximum's month.
  // Enter closes the spinner, returns the focus to the calendar and fires no click.
  EXPECT_EQ(View(), "2028-03") << "past the maximum the view stops at its month";
  Input.Key(VK_RETURN);
  App.RunFor(50);
  EXPECT_FALSE(Cal->YearSpinnerShown());
  EXPECT_EQ(GetFocus(), Cal->Handle());
  EXPECT_EQ(Clicks, 0);
}

TEST_F(CalendarTest, KeysMoveTheDateAndEnterClicks) {
  Cal->SetFocus();
  struct Step {
    UINT Key;
    const char* Day;
  } steps[] = {{VK_RIGHT, "2026-12-08"}, {VK_DOWN, "2026-12-15"}, {VK_END, "2026-12-31"},
               {VK_HOME, "2026-12-01"},  {VK_LEFT, "2026-11-30"}, {VK_NEXT, "2026-12-30"}};
  for (const Step& s : steps) {
    Input.Key(s.Key);
    App.RunFor(50);
    EXPECT_EQ(Day(), s.Day) << s.Key;
  }
  Input.Key(VK_RETURN);
  App.RunFor(50);
  EXPECT_EQ(Clicks, 1);
}

}  // namespace
