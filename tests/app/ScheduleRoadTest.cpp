// The second road of a shop, walked through the main window as a user would: a task is added
// from a file and edited in the parameter box (its own prelude, weekdays Monday to Friday, one
// repeat, a repetition every 15 minutes from 08:15 to 08:45), saved in automatic mode, and
// fires on its seconds with its prelude and repeat; its time is edited and it fires at the new
// time; deleted, it fires no more. Nothing but the windows changes the database. The day
// starts on Monday 2026-01-05 at 07:59:00.
#include <cmath>

#include "tests/app/AppFixture.h"
#include "tests/support/InputDriver.h"

namespace {

using namespace apptest;
using TButton = test::TInputDriver::TButton;

class ScheduleRoadTest : public AppTest {
 protected:
  ~ScheduleRoadTest() override { Application->OnIdle = nullptr; }

  // Runs Act once, as soon as Edit's drop-down waits for input after F4; false if it never did.
  bool WithDropDown(TFcDBDateTimeEdit* Edit, const std::function<void(TControl*)>& Act) {
    Edit->SetFocus();
    App.RunFor(50);
    bool done = false;
    Application->OnIdle = [&](TObject*, bool&) {
      TFcPopupPanel* panel = Edit->PopupPanel();
      if (done || !panel || !panel->IsPoppedUp()) return;
      done = true;
      Act(panel->PopupWindow()->FirstChild());
    };
    Input.Key(VK_F4);
    App.RunFor(300);
    Application->OnIdle = nullptr;
    return done;
  }
  // Picks Hour:Minute on the edit's clock face: the hour by a left click, the minute by a right
  // click, the half of the day, then 保存.
  void PickTime(TFcDBDateTimeEdit* Edit, int Hour, int Minute) {
    bool shown = WithDropDown(Edit, [&](TControl* Content) {
      auto* clock = dynamic_cast<TFcTimePicker*>(Content);
      ASSERT_NE(clock, nullptr);
      const TPoint c = clock->ClockCenter();
      const double r = clock->ClockRadius();
      auto at = [&](double Degrees, double Reach) {
        const double a = Degrees * M_PI / 180;
        return TPoint{c.X + static_cast<int>(std::lround(r * Reach * std::sin(a))),
                      c.Y - static_cast<int>(std::lround(r * Reach * std::cos(a)))};
      };
      auto middle = [](const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; };
      Input.Click(clock->Handle(), at((Hour % 12) * 30, 0.45));
      Input.Click(clock->Handle(), at(Minute * 6, 0.8), TButton::Right);
      Input.Click(clock->Handle(), middle(Hour < 12 ? clock->AMRect() : clock->PMRect()));
      Input.Click(clock->Handle(), middle(clock->SetRect()));
    });
    ASSERT_TRUE(shown) << Edit->Name();
  }
  // Picks today plus Days on the edit's calendar by keys.
  void PickDate(TFcDBDateTimeEdit* Edit, int Days) {
    bool shown = WithDropDown(Edit, [&](TControl*) {
      for (int i = 0; i < Days; ++i) Input.Key(VK_RIGHT);
      Input.Key(VK_RETURN);
    });
    ASSERT_TRUE(shown) << Edit->Name();
  }
  void ClickOn(TControl* Control) {
    Input.Click(Control->Parent()->Handle(), {Control->Left() + 6, Control->Top() + Control->Height() / 2});
    App.RunFor(50);
  }
  // Chooses the item Text of a list combo by keys.
  void Choose(TFcDBComboBox* Combo, const std::string& Text) {
    Combo->SetFocus();
    App.RunFor(50);
    Input.Key(VK_HOME);
    for (int i = 0; i < Combo->Items()->IndexOf(Text); ++i) Input.Key(VK_DOWN);
    App.RunFor(50);
    ASSERT_EQ(Combo->Text(), Text);
  }
  // The weekday picker, opened by the weekday field's button: Monday to Friday, 保存, 关闭.
  void PickWeekdays() {
    bool done = false;
    Application->OnIdle = [&](TObject*, bool&) {
      if (done || !Form3->Showing()) return;
      done = true;
      for (TFcCheckBox* box : {Form3->FcCheckBox1, Form3->FcCheckBox2, Form3->FcCheckBox3, Form3->FcCheckBox4,
                               Form3->FcCheckBox5})
        if (!box->Checked()) Input.Click(box->Handle(), {8, box->Height() / 2});
      Input.Click(Form3->FcBitBtn1->Handle());
      Input.Click(Form3->FcBitBtn3->Handle());
    };
    Form1->FcDBButtonEdit2->SetFocus();
    App.RunFor(50);
    Input.Key(VK_F4);
    App.RunFor(500);
    Application->OnIdle = nullptr;
    ASSERT_TRUE(done) << "the weekday picker opened";
  }
  // The times of the day each file was played at, as "name hh:nn:ss".
  Lines Plays() {
    Lines out;
    for (const std::string& c : Services.Engine.Calls()) {
      if (c.rfind("play ", 0) != 0) continue;
      out.push_back(c.substr(c.rfind('/') + 1));
    }
    return out;
  }

  test::TInputDriver Input;
};

TEST_F(ScheduleRoadTest, ATaskIsAddedEditedFiredMovedAndDeletedThroughTheWindow) {
  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  options["播放时先播放"] = AddAudio("ding.mp3", 3 * test::kSecond);
  WriteConfig(options);
  std::string notice = AddAudio("notice.mp3", 5 * test::kSecond);
  std::string jingle = AddAudio("jingle.mp3", 2 * test::kSecond);
  StartProgram();
  Form1->Show();
  App.RunFor(2 * test::kSecond);

  // Added from its file, then opened in the parameter box.
  ChooseFiles({notice});
  Form1->N2->Click();
  ASSERT_EQ(Scalar("select count(*) from db"), "1");
  Form1->N10->Click();
  ASSERT_TRUE(Form1->FcGroupBox1->Enabled());
  PickTime(Form1->FcDBDateTimeEdit1, 8, 15);  // the window's start, and the task's time
  PickTime(Form1->FcDBDateTimeEdit2, 8, 45);
  PickDate(Form1->FcDBDateTimeEdit6, 0);
  PickDate(Form1->FcDBDateTimeEdit7, 4);
  ClickOn(Form1->FcDBCheckBox2);  // 多次播放
  Choose(Form1->FcDBComboBox2, "15");
  Choose(Form1->FcDBComboBox3, "1");
  ClickOn(Form1->FcDBCheckBox3);  // 允许前奏音乐
  ChooseFiles({jingle});
  Form1->FcDBButtonEdit1->SetFocus();
  App.RunFor(50);
  Input.Key(VK_F4);  // the prelude field's button
  App.RunFor(50);
  ClickOn(Form1->FcDBCheckBox4);  // its own prelude
  PickWeekdays();
  Form1->BitBtn1->Click();
  EXPECT_EQ(Scalar("select ptime || ' ' || startime || '-' || endtime || ' ' || bew || ' ' || num || ' ' || moreplay || "
                   "' ' || befrom || befromy || ' ' || befromname || ' ' || week || ' ' || stardate || '..' || enddate "
                   "from db"),
            "08:15:00 08:15:00-08:45:00 15 1 1 11 jingle.mp3 1 2 3 4 5 2026-01-05..2026-01-09");
  EXPECT_TRUE(Form1->AutoMode);

  // On its seconds, 08:15 and 08:30: the task's own prelude before the announcement and again
  // before its repeat.
  Services.Engine.ClearCalls();
  RunUntil(8, 35, 0);
  EXPECT_EQ(Plays(), (Lines{"jingle.mp3", "notice.mp3", "jingle.mp3", "notice.mp3", "jingle.mp3", "notice.mp3",
                            "jingle.mp3", "notice.mp3"}));

  // Its window moved to begin at 08:50: the next firing is there, not at 08:45.
  Form1->ADOTable1->First();
  Form1->N10->Click();
  PickTime(Form1->FcDBDateTimeEdit2, 9, 30);
  PickTime(Form1->FcDBDateTimeEdit1, 8, 50);
  Form1->BitBtn1->Click();
  EXPECT_EQ(TaskValue(1, "startime") + " " + TaskValue(1, "ptime"), "08:50:00 08:50:00");
  Services.Engine.ClearCalls();
  RunUntil(8, 49, 0);
  EXPECT_EQ(Plays(), Lines{});
  RunUntil(8, 51, 0);
  EXPECT_EQ(Plays(), (Lines{"jingle.mp3", "notice.mp3", "jingle.mp3", "notice.mp3"}));

  // Deleted: nothing plays at its next time.
  RunUntil(8, 59, 0);
  Form1->ADOTable1->First();
  Form1->DBGridGd1->SelectedRows()->SetCurrentRowSelected(true);
  Form1->N4->Click();
  EXPECT_EQ(Scalar("select count(*) from db"), "0");
  Services.Engine.ClearCalls();
  RunUntil(9, 10, 0);
  EXPECT_EQ(Plays(), Lines{});
}

}  // namespace
