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
  // Picks today plus Days on the edit's calendar: its Today button, then Days on by keys.
  void PickDate(TFcDBDateTimeEdit* Edit, int Days) {
    bool shown = WithDropDown(Edit, [&](TControl* Content) {
      auto* calendar = dynamic_cast<TFcCalendar*>(Content);
      ASSERT_NE(calendar, nullptr);
      const TRect today = calendar->ElementRect(TFcCalendar::ceToday);
      Input.Click(calendar->Handle(), {(today.Left + today.Right) / 2, (today.Top + today.Bottom) / 2});
    });
    ASSERT_TRUE(shown) << Edit->Name();
    if (Days == 0) return;
    shown = WithDropDown(Edit, [&](TControl*) {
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
      TFcCheckBox* const days[] = {Form3->FcCheckBox1, Form3->FcCheckBox2, Form3->FcCheckBox3, Form3->FcCheckBox4,
                                   Form3->FcCheckBox5, Form3->FcCheckBox6, Form3->FcCheckBox7};
      for (int i = 0; i < 7; ++i)
        if (days[i]->Checked() != (i < 5)) Input.Click(days[i]->Handle(), {8, days[i]->Height() / 2});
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

namespace {

using namespace apptest;

// The editor keeps what the user typed and gives the scheduler back: an own prelude unticked in
// an open edit, an hourly check while the box is open, a new time for a task a clash had moved.
class EditorRoadTest : public ScheduleRoadTest {
 protected:
  void SetUp() override {
    auto options = ShopOptions();
    options["随程序启动播放音乐时间段"] = "否";
    WriteConfig(options);
  }
  void Start() {
    StartProgram();
    App.RunFor(2 * test::kSecond);
  }
  // "修改" on the task numbered No, the window shown for the clicks and the clock faces; it goes
  // back to the tray when the edit is left (as the hours run faster unpainted).
  void Edit(int No) {
    Form1->Show();
    App.RunFor(50);
    ASSERT_TRUE(Form1->ADOTable1->Locate("no", No, 0));
    Form1->N10->Click();
  }
  void Leave(TControl* Button) {
    Button->Click();
    Form1->Hide();
  }
};

// A prelude chosen for one task leaves the own-prelude box writable; ticked for a task without
// one it unticks itself, and the edit stays open: the new time is saved with it and the task
// plays then.
TEST_F(EditorRoadTest, AnOwnPreludeUntickedInAnOpenEditLeavesTheEditToSave) {
  int jingled = AddTask({.Name = "jingled", .PTime = "11:00:00"});
  int plain = AddTask({.Name = "plain", .PTime = "09:30:00"}, 5 * test::kSecond);
  std::string jingle = AddAudio("jingle.mp3", 2 * test::kSecond);
  Start();
  Edit(jingled);
  ChooseFiles({jingle});
  Form1->FcDBButtonEdit1->SetFocus();
  App.RunFor(50);
  Input.Key(VK_F4);  // the prelude field's button
  App.RunFor(50);
  Leave(Form1->BitBtn1);
  ASSERT_FALSE(Form1->FcDBCheckBox4->ReadOnly());

  Edit(plain);
  ClickOn(Form1->FcDBCheckBox4);
  EXPECT_FALSE(Form1->FcDBCheckBox4->Checked());
  EXPECT_EQ(Form1->ADOTable1->State(), dsEdit);
  PickTime(Form1->FcDBDateTimeEdit5, 9, 40);
  Leave(Form1->BitBtn1);
  EXPECT_EQ(TaskValue(plain, "ptime") + " " + TaskValue(plain, "befromy"), "09:40:00 0");
  EXPECT_TRUE(Form1->AutoMode);
  Services.Engine.ClearCalls();
  RunUntil(9, 41, 0);
  EXPECT_EQ(Plays(), Lines{"plain.mp3"});
  EXPECT_EQ(TaskValue(plain, "backtime"), "09:40:00");
}

// The options window's hourly look at the list falls at 09:59:02 while a task is open in the
// box: the recompute waits for the edit's end instead of reading the table again under it. The
// repetition that fell due while the box was open is logged as missed; the edited time holds.
TEST_F(EditorRoadTest, TheHourlyRecomputeWaitsForTheOpenEdit) {
  int every20 = AddTask({.Name = "every20", .PTime = "08:15:00", .MorePlay = true, .Bew = 20, .StarTime = "08:15:00",
                         .EndTime = "12:00:00"});
  int sale = AddTask({.Name = "sale", .PTime = "10:30:00"});
  Start();
  RunUntil(9, 50, 0);
  Edit(sale);
  PickTime(Form1->FcDBDateTimeEdit5, 10, 20);
  RunUntil(10, 0, 0);
  EXPECT_EQ(Form1->ADOTable1->State(), dsEdit) << "the edit is still open";
  Leave(Form1->BitBtn1);
  EXPECT_TRUE(Form1->AutoMode);
  EXPECT_EQ(TaskValue(sale, "ptime"), "10:20:00");
  Services.Engine.ClearCalls();
  RunUntil(10, 25, 0);
  EXPECT_EQ(Plays(), (Lines{"every20.mp3", "sale.mp3"}));
  EXPECT_EQ(TaskValue(every20, "backtime") + " " + TaskValue(sale, "backtime"), "10:15:00 10:20:00");
  EXPECT_EQ(ErrLog(), "20260105 10:00:01 错过播放时间 every20\r\n") << "the repetition at 09:55";
}

// A task a clash moved keeps its old time in nexttime; given a new time in the editor it plays
// there, and stays there for the next day.
TEST_F(EditorRoadTest, ANewTimeEndsTheClashShift) {
  AddTask({.Name = "first", .PTime = "08:00:00"}, 5 * test::kSecond);
  int moved = AddTask({.Name = "moved", .PTime = "08:00:00"}, 5 * test::kSecond);
  Start();
  RunUntil(8, 1, 0);
  ASSERT_EQ(TaskValue(moved, "backtime") + " " + TaskValue(moved, "ptime") + " " + TaskValue(moved, "status"),
            "08:00:10 08:00:00 1");
  Edit(moved);
  PickTime(Form1->FcDBDateTimeEdit5, 9, 0);
  Leave(Form1->BitBtn1);
  Services.Engine.ClearCalls();
  RunUntil(9, 1, 0);
  EXPECT_EQ(Plays(), Lines{"moved.mp3"});
  EXPECT_EQ(TaskValue(moved, "backtime") + " " + TaskValue(moved, "ptime") + " " + TaskValue(moved, "status"),
            "09:00:00 09:00:00 0");
}

// Leaving the editor gives the program back in the mode the edit began in, whatever "自动运行"
// says; saving with "自动运行" ticked enters automatic mode as it always did. Automatic mode
// plays the task at its time.
struct EditorLeaving {
  const char* Id;
  bool AutomaticBefore;
  bool AutoRunTicked;  // "自动运行" when the editor is left
  bool Save;           // "保存", else "取消"
  bool AutomaticAfter;
};
void PrintTo(const EditorLeaving& C, std::ostream* Out) { *Out << C.Id; }

class EditorModeTest : public EditorRoadTest, public ::testing::WithParamInterface<EditorLeaving> {};

TEST_P(EditorModeTest, LeavingTheEditorGivesBackTheModeItBeganIn) {
  const EditorLeaving& c = GetParam();
  if (!c.AutomaticBefore) WriteConfig({{"自动运行", "否"}});
  int no = AddTask({.Name = "notice", .PTime = "08:30:00"});
  Start();
  ASSERT_EQ(Form1->AutoMode, c.AutomaticBefore);
  Form2->FcCheckBox2->SetChecked(c.AutoRunTicked);
  Edit(no);
  ASSERT_FALSE(Form1->AutoMode);
  Leave(c.Save ? Form1->BitBtn1 : Form1->BitBtn2);
  EXPECT_EQ(Form1->AutoMode, c.AutomaticAfter);
  EXPECT_EQ(Form1->FcLabel15->Caption(), c.AutomaticAfter ? "状态：自动" : "状态：手动");
  EXPECT_EQ(Form1->FcRapidFireButton4->Visible(), !c.AutomaticAfter);
  RunUntil(8, 31, 0);
  EXPECT_EQ(Plays(), c.AutomaticAfter ? Lines{"notice.mp3"} : Lines{});
}

const EditorLeaving kLeavings[] = {
    {"AutomaticCancelled", true, false, false, true},
    {"AutomaticSaved", true, false, true, true},
    {"ManualCancelled", false, true, false, false},
    {"ManualSaved", false, false, true, false},
    {"ManualSavedWithAutoRun", false, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(Leavings, EditorModeTest, ::testing::ValuesIn(kLeavings),
                         [](const ::testing::TestParamInfo<EditorLeaving>& info) { return std::string(info.param.Id); });

}  // namespace
