// The options window's time edits drop a clock face: a picked minute is saved with 保存, and
// Esc or a click outside leaves the time as it was.
#include <cstdlib>

#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/WindowPos.h"
#include "tests/app/AppFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace apptest;

class OptionsClockTest : public AppTest {
 protected:
  // The idle handler set by DropClock captures that method's locals by reference, so it is cleared
  // here too, in case a failure leaves DropClock before it clears the handler itself.
  ~OptionsClockTest() override { Application->OnIdle = nullptr; }
  // Shows the options window with the focus in FcDateTimeEdit4 and presses F4; WhenShown runs
  // once the clock waits for input.
  void DropClock(const std::function<void(TFcTimePicker*)>& WhenShown) {
    TFcDateTimeEdit* edit = Form2->FcDateTimeEdit4;
    bool done = false;
    // Idle runs many times during RunFor; the handler waits until the edit's popup panel exists
    // and is popped up, and `done` makes WhenShown run only once.
    Application->OnIdle = [&](TObject*, bool&) {
      TFcPopupPanel* panel = edit->PopupPanel();
      if (done || !panel || !panel->IsPoppedUp()) return;
      done = true;
      // The picker is taken to be the popup window's first child; dynamic_cast gives null if it is
      // not a TFcTimePicker, which the first test asserts against.
      WhenShown(dynamic_cast<TFcTimePicker*>(panel->PopupWindow()->FirstChild()));
    };
    // F4 goes to the focused control, so Open must already have put the focus on FcDateTimeEdit4.
    Input.Key(VK_F4);
    App.RunFor(200);
    Application->OnIdle = nullptr;
    EXPECT_TRUE(done) << "the clock dropped down";
  }
  void Open() {
    WriteConfig({{"自动运行", "是"}});
    StartProgram();
    Form2->Show();
    App.ProcessMessages();
    Form2->FcDateTimeEdit4->SetFocus();
    // Lets the focus change be processed before any key is sent.
    App.RunFor(50);
  }
  test::TInputDriver Input;
};

TEST_F(OptionsClockTest, ARightClickAtFifteenThenSaveSetsTheMinute) {
  Open();
  TFcDateTimeEdit* edit = Form2->FcDateTimeEdit4;
  ASSERT_EQ(edit->Text(), "07:50:00");
  DropClock([&](TFcTimePicker* Picker) {
    ASSERT_NE(Picker, nullptr);
    TRect shown, under;
    GetWindowRect(edit->PopupPanel()->PopupWindow()->Handle(), &shown);
    GetWindowRect(edit->Handle(), &under);
    EXPECT_EQ(shown.Top, under.Bottom) << "under the edit";
    EXPECT_EQ(Picker->CaptionAM(), "上午");
    EXPECT_EQ(FormatDateTime("hh:nn", Picker->Time()), "07:50");
    if (const char* dir = getenv("OSTROVEL_WINDOW_PNGS")) {
      App.ProcessMessages();
      test::SavePng(App.Presenter().Snapshot(edit->PopupPanel()->PopupWindow()->Handle()),
                    std::string(dir) + "/clock.png");
    }
    const TPoint c = Picker->ClockCenter();
    // A right-click at 0.6 of the radius straight to the right of the centre points at 3 o'clock,
    // which is minute 15; the hour stays 07, giving 07:15.
    Input.Click(Picker->Handle(), {c.X + Picker->ClockRadius() * 6 / 10, c.Y}, test::TInputDriver::TButton::Right);
    const TRect set = Picker->SetRect();
    // Clicks the midpoint of the set button's rectangle, using integer halves.
    Input.Click(Picker->Handle(), {(set.Left + set.Right) / 2, (set.Top + set.Bottom) / 2});
  });
  EXPECT_EQ(edit->Text(), "07:15:00");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", edit->Time()), "07:15:00");
}

TEST_F(OptionsClockTest, EscOrAClickOutsideKeepsTheTime) {
  Open();
  TFcDateTimeEdit* edit = Form2->FcDateTimeEdit4;
  DropClock([&](TFcTimePicker* Picker) {
    const TPoint c = Picker->ClockCenter();
    Input.Click(Picker->Handle(), {c.X + Picker->ClockRadius() / 2, c.Y}, test::TInputDriver::TButton::Right);
    // The minute picked with the right-click is dropped by Esc, so the text stays 07:50:00.
    Input.Key(VK_ESCAPE);
  });
  EXPECT_EQ(edit->Text(), "07:50:00");
  // The focus is put back on the edit so the second F4 reaches it.
  edit->SetFocus();
  App.RunFor(50);
  int clicks = 0;
  // Counts clicks on the box to show whether the outside click got through the dropped clock.
  Form2->FcCheckBox10->OnClick = [&clicks](TObject*) { ++clicks; };
  const bool checked = Form2->FcCheckBox10->Checked();
  DropClock([&](TFcTimePicker* Picker) {
    const TPoint c = Picker->ClockCenter();
    Input.Click(Picker->Handle(), {c.X + Picker->ClockRadius() / 2, c.Y}, test::TInputDriver::TButton::Right);
    Input.Click(Form2->FcCheckBox10->Handle());
  });
  EXPECT_EQ(edit->Text(), "07:50:00");
  EXPECT_EQ(Form2->FcCheckBox10->Checked(), checked) << "the click outside reaches nothing";
  EXPECT_EQ(clicks, 0);
}

}  // namespace
