// A task open in the parameter box while the player goes on: a repeat that falls due and a
// prelude that ends leave the edit open on its row, whichever task is open, and the database
// holds what the user saved and nothing of what was cancelled; a time set through the box is
// the task's own; the user's save wins over times the database refused; the box opens the row
// the user chose whatever rows the scheduler moved over; an end during an edit names what the
// edit held back. The day starts on Monday 2026-01-05 at 07:59:00.
#include "tests/app/AppFixture.h"

namespace {

using namespace apptest;

class OpenEditTest : public AppTest {
 protected:
  OpenEditTest() {
    media::SetEngine(&Engine);
    WriteOptionsWithAPrelude();
  }
  // "修改" on the task numbered No.
  void OpenInTheBox(int No) {
    ASSERT_TRUE(Form1->ADOTable1->Locate("no", No, 0));
    Form1->N10->Click();
    ASSERT_EQ(Form1->ADOTable1->State(), dsEdit);
  }
  // The task's time picked on the play-time edit's clock.
  void PickPlayTime(int Hour, int Minute) { Form1->FcDBDateTimeEdit5->SetTime(EncodeTime(Hour, Minute, 0, 0)); }
  // The task the box shows, and whether it still holds an edit.
  std::string Box() {
    return Form1->ADOTable1->FieldByName("filename")->AsString() +
           (Form1->ADOTable1->State() == dsEdit && Form1->FcGroupBox1->Enabled() ? " open" : " closed");
  }

  TStartTimes Engine{Services.Engine};
};

struct EditCase {
  const char* Id;
  bool SameTask;  // the task open in the box is the one that plays and repeats
  bool Save;      // "保存", else "取消"
};

class EditDuringABroadcastTest : public OpenEditTest, public ::testing::WithParamInterface<EditCase> {};

// "notice" (a 10-s prelude, then 5 s, one repeat) fires at 08:00:00; at 08:00:02 the user opens
// a task and picks 09:30 for it. The prelude's end plays "notice" at once; its repeat plays
// during the edit when "notice" is the task open, else once the edit has ended. Until then the
// box stays on its task with nothing posted, and afterwards the database holds exactly what the
// user saved, with the repeat's start stamped on "notice".
TEST_P(EditDuringABroadcastTest, TheEditStaysTheUsersAndEveryRepeatPlays) {
  const EditCase& c = GetParam();
  int notice = AddTask({.Name = "notice", .PTime = "08:00:00", .Num = 1, .BeFrom = true}, 5 * test::kSecond);
  int other = AddTask({.Name = "other", .PTime = "09:00:00"}, 5 * test::kSecond);
  const int edited = c.SameTask ? notice : other;
  const std::string before = TaskValue(edited, "ptime");
  StartProgram();
  RunUntil(8, 0, 2);
  OpenInTheBox(edited);
  PickPlayTime(9, 30);
  RunUntil(8, 0, 40);
  EXPECT_EQ(Box(), (c.SameTask ? "notice" : "other") + std::string(" open"));
  EXPECT_EQ(TaskValue(edited, "ptime"), before) << "nothing of the edit posted";
  EXPECT_EQ(Engine.Of("ding.mp3").size(), c.SameTask ? 2u : 1u) << "the repeat waits only for another task's edit";

  (c.Save ? Form1->BitBtn1 : Form1->BitBtn2)->Click();
  RunUntil(8, 1, 30);
  EXPECT_EQ(Engine.Of("notice.mp3").at(0), "08:00:10") << "played at its prelude's end";
  EXPECT_EQ(Calls("play"), (Lines{"ding.mp3", "notice.mp3", "ding.mp3", "notice.mp3"}));
  EXPECT_FALSE(Form1->num1->Enabled());
  EXPECT_EQ(TaskValue(edited, "ptime"), c.Save ? "09:30:00" : before);
  EXPECT_EQ(TaskValue(notice, "backtime"), Engine.Of("ding.mp3").at(1)) << "the repeat's start";
  if (!c.SameTask) {
    EXPECT_EQ(TaskValue(notice, "ptime"), "08:00:00");
  }
  EXPECT_EQ(ErrLog(), "");
}

INSTANTIATE_TEST_SUITE_P(Edits, EditDuringABroadcastTest,
                         ::testing::Values(EditCase{"OtherTaskSaved", false, true},
                                           EditCase{"OtherTaskCancelled", false, false},
                                           EditCase{"SameTaskSaved", true, true},
                                           EditCase{"SameTaskCancelled", true, false}),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.Id); });

// The start button closes the box: the edit left open there is given up, not posted by the
// scheduler's next firing.
TEST_F(OpenEditTest, TheStartButtonGivesUpAnOpenEdit) {
  AddTask({.Name = "notice", .PTime = "08:00:00"}, 5 * test::kSecond);
  int other = AddTask({.Name = "other", .PTime = "09:00:00"}, 5 * test::kSecond);
  StartProgram();
  OpenInTheBox(other);
  PickPlayTime(9, 30);
  Form1->FcRapidFireButton4->Click();
  RunUntil(8, 0, 30);
  EXPECT_EQ(Engine.Of("notice.mp3"), Lines{"08:00:00"});
  EXPECT_EQ(TaskValue(other, "ptime"), "09:00:00");
}

// A task moved 10 s by a clash and then given a new time by picking the start time (which sets
// the play time on an edit that does not hold the focus) plays at the new time that day and the
// next: the clash shift ended with the save.
TEST_F(OpenEditTest, ANewTimePickedAsTheStartTimeIsTheTasksOwn) {
  AddTask({.Name = "first", .PTime = "08:00:00"}, 3 * test::kSecond);
  int moved = AddTask({.Name = "moved", .PTime = "08:00:00"}, 3 * test::kSecond);
  StartProgram();
  Form1->Show();
  RunUntil(8, 1, 0);
  ASSERT_EQ(Engine.Of("moved.mp3"), Lines{"08:00:10"});
  OpenInTheBox(moved);
  Form1->FcDBDateTimeEdit1->SetFocus();
  Form1->FcDBDateTimeEdit1->SetTime(EncodeTime(9, 0, 0, 0));
  ASSERT_FALSE(Form1->FcDBDateTimeEdit5->Focused());
  Form1->BitBtn1->Click();
  Form1->Hide();
  RunUntil(9, 0, 5);
  EXPECT_EQ(Engine.Of("moved.mp3"), (Lines{"08:00:10", "09:00:00"}));
  // The next morning, the machine having slept through the night.
  App.Clock().SetWallNow(test::LocalDateTime(2026, 1, 6, 7, 59, 0));
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 6, 9, 0, 5));
  EXPECT_EQ(Engine.Of("moved.mp3"), (Lines{"08:00:10", "09:00:00", "09:00:00"}));
  EXPECT_EQ(Engine.Of("first.mp3"), (Lines{"08:00:00", "08:00:00"}));
  EXPECT_EQ(TaskValue(moved, "ptime") + " " + TaskValue(moved, "status"), "09:00:00 0");
  EXPECT_EQ(ErrLog(), "");
}

// The database refuses the clash shift of "moved" from the start; the user opens "moved", the
// database takes writes again and the user saves 09:00 for it: the shift kept in memory gives
// way, and the task plays at the user's time.
TEST_F(OpenEditTest, TheUsersSavedTimeWinsOverATimeTheDatabaseRefused) {
  AddTask({.Name = "first", .PTime = "08:00:00"}, 3 * test::kSecond);
  int moved = AddTask({.Name = "moved", .PTime = "08:00:00"}, 3 * test::kSecond);
  Db->Exec("create trigger refuse before update on db begin select raise(abort, 'refused'); end");
  StartProgram();
  OpenInTheBox(moved);
  Db->Exec("drop trigger refuse");
  PickPlayTime(9, 0);
  Form1->BitBtn1->Click();
  RunUntil(9, 0, 5);
  EXPECT_EQ(Engine.Of("moved.mp3"), Lines{"09:00:00"});
  EXPECT_EQ(TaskValue(moved, "ptime") + " " + TaskValue(moved, "status"), "09:00:00 0");
}

// "保存" gives a task the time of another pending task: the clash moves that one 10 s later, and
// the row stays the saved task's: a second "修改" opens it.
TEST_F(OpenEditTest, ASaveIntoAClashLeavesTheSavedTaskCurrent) {
  int y = AddTask({.Name = "y", .PTime = "09:00:00"}, 3 * test::kSecond);
  int z = AddTask({.Name = "z", .PTime = "08:30:00"}, 3 * test::kSecond);
  StartProgram();
  OpenInTheBox(y);
  PickPlayTime(8, 30);
  Form1->BitBtn1->Click();
  EXPECT_EQ(TaskValue(y, "ptime") + " " + TaskValue(z, "ptime"), "08:30:00 08:30:10");
  Form1->N10->Click();
  EXPECT_EQ(Box(), "y open");
}

// The scheduler's own work moves the task table over other rows: a second task due in the
// same tick waiting for the next (the clock set forward over both), a task a tick logs as
// missed, a play's stamp written once the database takes writes again, repeating tasks put on
// their next repetition after the clock went back or by the hourly look in manual mode. "修改" then opens, and "保存" writes into,
// the task the user chose, and no other.
struct ChosenRowCase {
  const char* Id;
  const char* Work;  // "waiting", "missed", "written", "recomputed" or "hourly"
};
void PrintTo(const ChosenRowCase& C, std::ostream* Out) { *Out << C.Id; }
class EditOpensTheChosenRowTest : public OpenEditTest, public ::testing::WithParamInterface<ChosenRowCase> {};

TEST_P(EditOpensTheChosenRowTest, WhateverTheSchedulerMovedOver) {
  const std::string work = GetParam().Work;
  int a = AddTask({.Name = "a", .PTime = "08:00:00"}, 3 * test::kSecond);
  int b = AddTask({.Name = "b", .PTime = "08:00:02"}, 3 * test::kSecond);
  int r = AddTask({.Name = "r", .PTime = "07:45:00", .MorePlay = true, .Bew = 30, .StarTime = "07:45:00",
                   .EndTime = "18:00:00"},
                  3 * test::kSecond);
  int y = AddTask({.Name = "y", .PTime = "09:00:00"}, 3 * test::kSecond);
  if (work == "hourly") {
    auto options = ShopOptions();
    options["自动运行"] = "否";
    WriteConfig(options);
  }
  StartProgram();
  auto choose = [&] { ASSERT_TRUE(Form1->ADOTable1->Locate("no", y, 0)); };
  if (work == "hourly") {
    // In manual mode nothing is taken: the hourly look finds the first pending row past.
    RunUntil(7, 59, 30);
    choose();
    RunUntil(9, 0, 0);
    ASSERT_FALSE(Form1->AutoMode);
    ASSERT_EQ(TaskValue(r, "ptime"), "09:15:00");
  } else if (work == "waiting" || work == "missed") {
    RunUntil(7, 59, 59);
    if (work == "missed") choose();
    App.Clock().SetWallNow(test::LocalDateTime(2026, 1, 5, 8, 0, work == "waiting" ? 3 : 10));
    App.RunFor(500);
    if (work == "waiting") {
      ASSERT_EQ(Engine.Of("a.mp3"), Lines{"08:00:03"});
      ASSERT_TRUE(Engine.Of("b.mp3").empty());
      choose();
    }
  } else if (work == "written") {
    RunUntil(7, 59, 50);
    Db->Exec("begin exclusive");
    RunUntil(8, 0, 5);
    ASSERT_EQ(TaskValue(a, "backtime"), "null");
    choose();
    Db->Exec("rollback");
    RunUntil(8, 0, 8);
    ASSERT_EQ(TaskValue(a, "backtime"), "08:00:00");
  } else {
    RunUntil(8, 0, 30);
    choose();
    App.Clock().SetWallNow(test::LocalDateTime(2026, 1, 5, 7, 40, 0));
    App.RunFor(1500);
    ASSERT_EQ(TaskValue(r, "ptime"), "07:45:00");
  }
  Form1->N10->Click();
  EXPECT_EQ(Box(), "y open");
  PickPlayTime(11, 0);
  Form1->BitBtn1->Click();
  EXPECT_EQ(TaskValue(y, "ptime"), "11:00:00");
  EXPECT_EQ(TaskValue(a, "ptime") + " " + TaskValue(b, "ptime"), "08:00:00 08:00:02");
}

INSTANTIATE_TEST_SUITE_P(Work, EditOpensTheChosenRowTest,
                         ::testing::Values(ChosenRowCase{"ASecondTaskWaitsForItsTick", "waiting"},
                                           ChosenRowCase{"ATickLogsATaskAsMissed", "missed"},
                                           ChosenRowCase{"AKeptWriteIsWritten", "written"},
                                           ChosenRowCase{"TheClockWentBack", "recomputed"},
                                           ChosenRowCase{"TheHourlyRecompute", "hourly"}),
                         [](const ::testing::TestParamInfo<ChosenRowCase>& info) { return std::string(info.param.Id); });

// The program ends while a task is open in the parameter box, after two tasks' seconds passed
// (the second's only just) and with two repeats of a task waiting for the edit: the edit ends unsaved, and err.txt names
// each repeat as given up and, as "保存" would have, the two tasks as missed, unless the save
// would have left the program in manual mode (the edit began there and the options do not run
// it automatically). Each end does so.
struct EndDuringAnEdit {
  const char* Id;
  const char* End;     // "question", "session" or "closeTime"
  const char* Before;  // the mode the edit began in: "automatic", or "manual" after the stop button
  bool AutoRun = true;  // the option "自动运行"
};
void PrintTo(const EndDuringAnEdit& E, std::ostream* Out) { *Out << E.Id; }

class EndDuringAnEditTest : public OpenEditTest, public ::testing::WithParamInterface<EndDuringAnEdit> {};

TEST_P(EndDuringAnEditTest, NamesTheTasksAndRepeatsTheEditHeldBack) {
  const EndDuringAnEdit& c = GetParam();
  const std::string end = c.End;
  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  options["自动关闭时间"] = "08:02:30";
  options["自动运行"] = c.AutoRun ? "是" : "否";
  WriteConfig(options);
  AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 2}, 5 * test::kSecond);
  AddTask({.Name = "x", .PTime = "08:01:00"}, 5 * test::kSecond);
  // y is due 2 s before the end (but at the close time), within a late tick's reach.
  AddTask({.Name = "y", .PTime = "08:02:18"}, 5 * test::kSecond);
  int other = AddTask({.Name = "other", .PTime = "09:00:00"}, 5 * test::kSecond);
  StartProgram();
  if (!c.AutoRun) Form1->FcRapidFireButton4->Click();
  RunUntil(8, 0, 2);
  if (std::string(c.Before) == "manual") Form1->FcRapidFireButton5->Click();
  OpenInTheBox(other);
  PickPlayTime(9, 30);
  RunUntil(8, 2, 20);
  ASSERT_EQ(Engine.Of("sale.mp3"), Lines{"08:00:00"});

  EXPECT_TRUE(EndProgram(end, 20 * test::kSecond));
  const std::string at = "20260105 " + std::string(end == "closeTime" ? "08:02:30" : "08:02:20");
  const bool backToAutomatic = std::string(c.Before) == "automatic" || c.AutoRun;
  const std::string missed = backToAutomatic ? at + " 错过播放时间 x\r\n" + at + " 错过播放时间 y\r\n" : "";
  EXPECT_EQ(ErrLog(), missed + at + " 重复播放放弃！ sale\r\n" + at + " 重复播放放弃！ sale\r\n");
  EXPECT_EQ(TaskValue(other, "ptime"), "09:00:00") << "the edit ends unsaved";
  EXPECT_EQ(Engine.Of("sale.mp3"), Lines{"08:00:00"});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EndDuringAnEditTest,
    ::testing::Values(EndDuringAnEdit{"Question", "question", "automatic"},
                      EndDuringAnEdit{"Session", "session", "automatic"},
                      EndDuringAnEdit{"CloseTime", "closeTime", "automatic"},
                      EndDuringAnEdit{"BegunInManualWithAutomaticRuns", "question", "manual"},
                      EndDuringAnEdit{"BegunInManualWithoutAutomaticRuns", "question", "manual", false}),
    [](const ::testing::TestParamInfo<EndDuringAnEdit>& info) { return std::string(info.param.Id); });

}  // namespace
