// The date and time edit: what it shows, typed text read at once, stepping, typed characters,
// the limits and their messages, and the clock dropped down from its button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls/input/FcPopups.h"
#include "platform/controls/ButtonCtrls.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/ScriptedAnswers.h"

namespace {

// A time edit as the options window has them (hh:nn:ss, 上午/下午/保存, 07:50) and a date
// edit (yyyy-M-d) on one form with a button to take the focus; the clock stands on Monday
// 2026-12-07 10:00.
class DateTimeEditTest : public ::testing::Test {
 protected:
  // FSaved copies the format settings before the body changes them, so the destructor can put them
  // back. App is declared first, so its fixed clock and message loop exist before the form is
  // built.
  DateTimeEditTest() : FSaved(FormatSettings()), Form(std::make_unique<TForm>(nullptr)) {
    // Every expected text in these tests is written in these formats. For example, yyyy-M-d gives
    // "2027-1-1" and hh:nn:ss gives "07:50:00".
    FormatSettings().ShortDateFormat = "yyyy-M-d";
    FormatSettings().DateSeparator = "-";
    FormatSettings().TimeSeparator = ":";
    FormatSettings().LongTimeFormat = "hh:nn:ss";
    FormatSettings().TimeAMString = "AM";
    FormatSettings().TimePMString = "PM";
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 320, 120);
    Time = Add<TFcDateTimeEdit>(10, 10);
    Time->SetEditType(etTime);
    Time->SetFormat("hh:nn:ss");
    Time->SetCaptionAM("上午");
    Time->SetCaptionPM("下午");
    Time->SetCaptionSet("保存");
    // 07:50 is the value that each time test steps from, keeps or restores.
    Time->SetTime(EncodeTime(7, 50, 0, 0));
    Date = Add<TFcDateTimeEdit>(10, 40);
    Other = Add<TButton>(200, 10);
    // Each reported value is kept in Seen, so a test can count the reports and compare the last
    // two.
    Time->OnDateTimeChange = [this](TObject*, TDateTime Value) { Seen.push_back(Value); };
    Form->Show();
    // Pending messages are handled here, so the form and its edits are shown before any test reads
    // a text or the focus.
    App.ProcessMessages();
  }
  ~DateTimeEditTest() override {
    // The idle handler holds this and an edit, so it is cleared before the form goes. Safety is
    // reset next, before Form, because its handler also reads the edit.
    Application->OnIdle = nullptr;
    Safety.reset();
    Form.reset();
    FormatSettings() = FSaved;
  }
  template <class C>
  C* Add(int Left, int Top) {
    // The form owns each control made here and frees it with the form, so the returned pointer is
    // valid only while Form lives. Every control is 90 by 21 pixels.
    auto* c = new C(Form.get());
    c->SetParent(Form.get());
    c->SetBounds(Left, Top, 90, 21);
    return c;
  }
  void Focus(TWinControl* Control) {
    Control->SetFocus();
    // Focus, Key and Type each run the loop for 50 ms after acting, so the edit has handled the
    // messages that follow before the test looks.
    App.RunFor(50);
  }
  void Key(UINT K) {
    Input.Key(K);
    App.RunFor(50);
  }
  void Type(const std::string& Text) {
    Input.Type(Text);
    App.RunFor(50);
  }
  size_t Beeps() { return App.Presenter().Beeps().size(); }
  // Runs WhenShown once the edit's pop-up waits for input.
  template <class C = TFcTimePicker>
  void WhenDropped(TFcDateTimeEdit* Edit, const std::function<void(C*)>& WhenShown) {
    // done is shared by every copy of the idle handler, so WhenShown runs once although idle comes
    // again and again.
    auto done = std::make_shared<bool>(false);
    Application->OnIdle = [this, Edit, WhenShown, done](TObject*, bool&) {
      TFcPopupPanel* panel = Edit->PopupPanel();
      // Until the edit has a pop-up panel that is up, each idle pass returns at once and the poll
      // goes on.
      if (*done || !panel || !panel->IsPoppedUp()) return;
      *done = true;
      // The pop-up window holds the picker or the calendar as its first child. The cast gives null
      // when that child is not a C, and the tests check for this before use.
      WhenShown(dynamic_cast<C*>(panel->PopupWindow()->FirstChild()));
      // A pop-up the test's input did not close is closed as a failure, not waited on.
      Safety = std::make_unique<TTimer>(nullptr);
      // Ten seconds is far beyond the 50 to 100 ms a test waits after a key. The timer therefore
      // acts only when the test's own clicks and keys left the pop-up open.
      Safety->SetInterval(10000);
      Safety->OnTimer = [this, Edit](TObject*) {
        Safety->SetEnabled(false);
        if (TFcPopupPanel* up = Edit->PopupPanel(); up && up->IsPoppedUp()) {
          ADD_FAILURE() << "the pop-up stayed open";
          // The failure is recorded first. The posted Escape then closes the pop-up, so the test
          // goes on instead of hanging.
          PostMessage(up->PopupWindow()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        }
      };
    };
  }

  // The clock stands at 10:00, which is the time an empty edit steps from in KeysStepTheTime.
  test::THeadlessApp App{test::LocalDateTime(2026, 12, 7, 10, 0, 0)};
  TFormatSettings FSaved;
  std::unique_ptr<TForm> Form;
  TFcDateTimeEdit* Time = nullptr;
  TFcDateTimeEdit* Date = nullptr;
  TButton* Other = nullptr;
  test::TInputDriver Input;
  // Each TDateTime reported by OnDateTimeChange is stored as its double day count.
  std::vector<double> Seen;
  std::unique_ptr<TTimer> Safety;
};

TEST_F(DateTimeEditTest, WhatTheEditShows) {
  EXPECT_EQ(Time->Text(), "07:50:00");
  EXPECT_TRUE(Time->DropButtonVisible());
  EXPECT_EQ(Date->Text(), "") << "a value never set shows nothing";
  TFcDateTimeEdit fresh(Form.get());
  fresh.SetEditType(etTime);
  EXPECT_EQ(fresh.Text(), "");
  fresh.SetTime(0);
  // A fresh edit has no Format, so midnight shows through the "t" short time format rather than
  // hh:nn:ss.
  EXPECT_EQ(fresh.Text(), FormatDateTime("t", 0)) << "midnight, once set, in the short time format";
  EXPECT_EQ(fresh.CaptionAM(), "") << "captions default to empty";
  Date->SetDate(EncodeDate(2026, 12, 25));
  EXPECT_EQ(Date->Text(), "2026-12-25");
  Date->Clear();
  EXPECT_EQ(Date->Text(), "");
  // Clear empties both the text and the value, leaving the value at 0.
  EXPECT_EQ(static_cast<double>(Date->Value()), 0.0);
}

TEST_F(DateTimeEditTest, TypedTextIsReadAtOnceAndShownInTheFormatOnLeaving) {
  Focus(Time);
  Seen.clear();
  // "930" is read as 9:30 while it is still being typed, so the value changes before the edit is
  // left.
  Type("930");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Time->Time()), "09:30:00");
  EXPECT_EQ(Time->Text(), "930") << "the typed text stays while typing";
  // Each typed change that moves the value reports it, then reports the value once more.
  ASSERT_GE(Seen.size(), 2u);
  EXPECT_EQ(Seen[Seen.size() - 1], Seen[Seen.size() - 2]);
  Key(VK_TAB);
  // Only on leaving with Tab is the typed text rewritten in hh:nn:ss.
  EXPECT_EQ(Time->Text(), "09:30:00");
  EXPECT_NE(GetFocus(), Time->Handle());
}

TEST_F(DateTimeEditTest, KeysStepTheTime) {
  Focus(Time);
  // Up steps a minute (07:50 to 07:51) and PgUp steps an hour (07:51 to 08:51). A typed "-" steps
  // an hour back and "=" an hour forward.
  Key(VK_UP);
  EXPECT_EQ(Time->Text(), "07:51:00");
  Key(VK_PRIOR);
  EXPECT_EQ(Time->Text(), "08:51:00");
  Type("-");
  EXPECT_EQ(Time->Text(), "07:51:00");
  Type("=");
  EXPECT_EQ(Time->Text(), "08:51:00");
  Time->SetTime(EncodeTime(0, 0, 30, 0));
  // One minute back from 00:00:30 wraps to 23:59:30 on the same day 0 rather than giving a
  // negative time.
  Key(VK_DOWN);
  EXPECT_EQ(Time->Text(), "23:59:30");
  EXPECT_EQ(Time->Value().Value, EncodeTime(23, 59, 30, 0).Value) << "a time of day on day 0, not before it";
  // An empty time steps from now.
  Time->Clear();
  // With the clock at 10:00, PgDn steps an hour back from now, giving 09:00:00.
  Key(VK_NEXT);
  EXPECT_EQ(Time->Text(), "09:00:00");
}

TEST_F(DateTimeEditTest, ATimeEditRefusesLettersButAMP) {
  Focus(Time);
  Time->SelectAll();
  const size_t before = Beeps();
  // The whole text is selected. A refused x leaves "07:50:00" and beeps once. Then "a" replaces
  // the selection and "P" follows it, giving "aP" with no second beep.
  Type("x");
  EXPECT_EQ(Time->Text(), "07:50:00");
  EXPECT_EQ(Beeps(), before + 1);
  Type("a");
  Type("P");
  EXPECT_EQ(Time->Text(), "aP");
  EXPECT_EQ(Beeps(), before + 1);
}

TEST_F(DateTimeEditTest, ReadOnlyEditsNeitherStepNorDropDown) {
  Time->SetReadOnly(true);
  Focus(Time);
  // On an editable edit, "+" and Up would step and F4 would drop down. Read-only, all three leave
  // the text as it was.
  Type("+");
  Key(VK_UP);
  Key(VK_F4);
  EXPECT_EQ(Time->Text(), "07:50:00");
}

TEST_F(DateTimeEditTest, DatesStepAndTheSeparatorIsTyped) {
  Date->SetDate(EncodeDate(2026, 12, 31));
  Focus(Date);
  // Up steps a day, across the year end from 2026-12-31 to 2027-1-1. PgUp steps a month, to
  // 2027-2-1, and "+" steps a day, to 2027-2-2.
  Key(VK_UP);
  EXPECT_EQ(Date->Text(), "2027-1-1");
  Key(VK_PRIOR);
  EXPECT_EQ(Date->Text(), "2027-2-1");
  Type("+");
  EXPECT_EQ(Date->Text(), "2027-2-2");
  Date->SelectAll();
  // "-" is the DateSeparator, so it is kept as typed text instead of stepping back.
  Type("2027-3-4");
  EXPECT_EQ(Date->Text(), "2027-3-4") << "the date separator is typed, not a step";
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Date->Date()), "2027-03-04");
}

// Steps that would leave the dates the platform holds stop at its first or last day.
TEST_F(DateTimeEditTest, DateStepsStopAtTheEndsOfTheCalendar) {
  Focus(Date);
  // Each case starts near the first or last day and would step past it: Up or Down by a day, PgUp
  // or PgDn by a month, and with Shift by a larger step. Every one stops on the end day, and yyyy
  // shows year 1 as "0001".
  const struct {
    TDateTime From;
    UINT Key;
    bool Shift;
    const char* Shows;
  } cases[] = {
      {EncodeDate(9999, 12, 31), VK_UP, false, "9999-12-31"},
      {EncodeDate(9999, 12, 20), VK_PRIOR, false, "9999-12-31"},
      {EncodeDate(9999, 3, 20), VK_PRIOR, true, "9999-12-31"},
      {EncodeDate(1, 1, 1), VK_DOWN, false, "0001-1-1"},
      {EncodeDate(1, 1, 20), VK_NEXT, false, "0001-1-1"},
      {EncodeDate(1, 6, 1), VK_NEXT, true, "0001-1-1"},
  };
  for (const auto& c : cases) {
    Date->SetDate(c.From);
    // Shift is released before the extra run, so the next case starts with no key held.
    if (c.Shift) Input.KeyDown(VK_SHIFT);
    Key(c.Key);
    if (c.Shift) Input.KeyUp(VK_SHIFT);
    App.RunFor(50);
    EXPECT_EQ(Date->Text(), c.Shows) << FormatDateTime("yyyy-mm-dd", c.From) << " key " << c.Key;
  }
  Date->SetDate(EncodeDate(9999, 12, 31));
  // Two "+" steps at the last day both stay put, so repeated steps neither wrap nor move.
  Type("+");
  EXPECT_EQ(Date->Text(), "9999-12-31");
  Type("+");
  EXPECT_EQ(Date->Text(), "9999-12-31");
}

TEST_F(DateTimeEditTest, TheLimits) {
  Date->SetDate(EncodeDate(2026, 12, 5));
  Date->SetMaxDate(EncodeDate(2027, 1, 31));
  // The date 2026-12-05 lies below the new minimum 2026-12-10, so SetMinDate lifts the value to
  // that minimum.
  Date->SetMinDate(EncodeDate(2026, 12, 10));
  EXPECT_EQ(Date->Text(), "2026-12-10") << "a raised minimum moves the date";
  // A maximum below the current date throws. A date above the maximum throws and leaves the value
  // as it was, "2026-12-10".
  EXPECT_THROW(Date->SetMaxDate(EncodeDate(2026, 12, 1)), EFcCalendarError);
  EXPECT_THROW(Date->SetDate(EncodeDate(2027, 2, 1)), EFcCalendarError);
  EXPECT_EQ(Date->Text(), "2026-12-10");
  try {
    Date->SetDate(EncodeDate(2026, 12, 1));
  } catch (const EFcCalendarError& e) {
    // The minimum in the message is written in ShortDateFormat, yyyy-M-d.
    EXPECT_EQ(e.Message(), "Date is less than minimum of 2026-12-10");
  }
  // Leaving with a date out of range tells so and keeps the focus.
  Focus(Date);
  Date->SelectAll();
  // 2026-12-1 lies below the minimum, but it is only checked when the edit is left.
  Type("2026-12-1");
  test::TScriptedAnswers answers;
  // The scripted answer waits for a message with this text and answers OK. Pending() at 0 then
  // shows that the message came.
  answers.Answer(IDOK, "Date is beyond valid date range");
  Key(VK_TAB);
  EXPECT_EQ(answers.Pending(), 0u);
  EXPECT_EQ(GetFocus(), Date->Handle());
}

TEST_F(DateTimeEditTest, ABadTimeReachesItsEventWithoutAMessage) {
  int invalid = 0;
  // The handler counts its calls and checks the time it is offered. The edit later shows that
  // offered time.
  Time->OnInvalidTime = [&invalid](TObject*, bool&, bool&, TDateTime& NewTime) {
    ++invalid;
    EXPECT_EQ(FormatDateTime("hh:nn:ss", NewTime), "01:00:00") << "the corrected time is offered";
  };
  Focus(Time);
  Time->SelectAll();
  Type("25:70");
  test::TScriptedAnswers answers;
  Key(VK_TAB);
  EXPECT_EQ(invalid, 1);
  // Shown() lists every message box that appeared, and here it must be empty.
  EXPECT_TRUE(answers.Shown().empty());
  EXPECT_EQ(Time->Text(), "01:00:00");
}

TEST_F(DateTimeEditTest, TheClockDropsDownAndARightClickThenSaveSetsTheMinute) {
  Focus(Time);
  // The poll is armed before F4, so it finds the pop-up as soon as F4 has opened it.
  WhenDropped<TFcTimePicker>(Time, [this](TFcTimePicker* Picker) {
    ASSERT_NE(Picker, nullptr);
    EXPECT_EQ(Picker->CaptionSet(), "保存");
    EXPECT_EQ(FormatDateTime("hh:nn", Picker->Time()), "07:50");
    TRect edit, shown;
    GetWindowRect(Time->Handle(), &edit);
    GetWindowRect(Time->PopupPanel()->PopupWindow()->Handle(), &shown);
    EXPECT_EQ(shown.Top, edit.Bottom) << "under the edit";
    const TPoint c = Picker->ClockCenter();
    // A point 60% of the radius to the right of the centre lies at three o'clock, which is minute
    // 15. The right click puts 07:50 at 07:15, and clicking the centre of the Set button captioned
    // 保存 takes it, with hours and seconds unchanged.
    const int r = Picker->ClockRadius() * 6 / 10;
    Input.Click(Picker->Handle(), {c.X + r, c.Y}, test::TInputDriver::TButton::Right);
    const TRect set = Picker->SetRect();
    Input.Click(Picker->Handle(), {(set.Left + set.Right) / 2, (set.Top + set.Bottom) / 2});
  });
  Key(VK_F4);
  EXPECT_EQ(Time->Text(), "07:15:00");
  // Once the pop-up has closed, the edit holds no pop-up panel.
  EXPECT_EQ(Time->PopupPanel(), nullptr);
}

TEST_F(DateTimeEditTest, EscOrAnOutsideClickKeepsTheTime) {
  Focus(Time);
  // The first pass closes with Escape and the second with a click on Other.
  for (int outside = 0; outside < 2; ++outside) {
    WhenDropped<TFcTimePicker>(Time, [this, outside](TFcTimePicker* Picker) {
      const TPoint c = Picker->ClockCenter();
      // A right click at half the radius first moves the minute in the picker. The kept 07:50:00
      // therefore shows that cancelling discards the change.
      Input.Click(Picker->Handle(), {c.X + Picker->ClockRadius() / 2, c.Y}, test::TInputDriver::TButton::Right);
      if (outside) Input.Click(Other->Handle());
      else Input.Key(VK_ESCAPE);
    });
    int clicks = 0;
    Other->OnClick = [&clicks](TObject*) { ++clicks; };
    Key(VK_F4);
    App.RunFor(100);
    EXPECT_EQ(Time->Text(), "07:50:00") << outside;
    // The click that closes the pop-up never reaches Other's OnClick.
    EXPECT_EQ(clicks, 0) << "the outside click reaches nothing";
  }
}

TEST_F(DateTimeEditTest, TheCalendarDropsDownAndEnterTakesItsDate) {
  Date->SetDate(EncodeDate(2026, 12, 20));
  Focus(Date);
  WhenDropped<TFcCalendar>(Date, [this](TFcCalendar* Calendar) {
    ASSERT_NE(Calendar, nullptr);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Calendar->Date()), "2026-12-20");
    // Right moves the calendar a day and Enter takes it: 2026-12-20 becomes 2026-12-21.
    Input.Key(VK_RIGHT);
    Input.Key(VK_RETURN);
  });
  Key(VK_F4);
  EXPECT_EQ(Date->Text(), "2026-12-21");
  // The Clear button empties the edit; Esc keeps what it has.
  WhenDropped<TFcCalendar>(Date, [this](TFcCalendar* Calendar) {
    // The click lands at the centre of the Clear element's rectangle.
    const TRect clear = Calendar->ElementRect(TFcCalendar::ceClear);
    Input.Click(Calendar->Handle(), {(clear.Left + clear.Right) / 2, (clear.Top + clear.Bottom) / 2});
  });
  Key(VK_F4);
  EXPECT_EQ(Date->Text(), "");
  Date->SetDate(EncodeDate(2026, 12, 20));
  WhenDropped<TFcCalendar>(Date, [this](TFcCalendar*) {
    // Left picks 2026-12-19, but Escape discards it and the edit keeps 2026-12-20.
    Input.Key(VK_LEFT);
    Input.Key(VK_ESCAPE);
  });
  Key(VK_F4);
  EXPECT_EQ(Date->Text(), "2026-12-20");
}

}  // namespace
