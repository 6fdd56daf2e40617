// What the scheduler keeps in memory between its looks at the database: the single tasks played
// today, the task changes the database refused, a recompute that waits for an open edit. The
// day starts on Monday 2026-01-05 at 07:59:00; broadcasts last 3 s.
#include "tests/app/AppFixture.h"

namespace {

using namespace apptest;

class SchedulerMemoryTest : public AppTest {
 protected:
  SchedulerMemoryTest() {
    media::SetEngine(&Engine);
    auto options = ShopOptions();
    options["随程序启动播放音乐时间段"] = "否";
    WriteConfig(options);
  }
  std::string Times(int No) { return TaskValue(No, "ptime") + " " + TaskValue(No, "nexttime") + " " + TaskValue(No, "status"); }

  TStartTimes Engine{Services.Engine};
};

// Played before the clock is set back two minutes, single tasks are neither played again nor
// moved: the clashing one, shifted again by the reload, goes back to its own time, and one whose
// nexttime an earlier edit left behind (status 0: never shifted since) stays at its time.
TEST_F(SchedulerMemoryTest, TasksPlayedBeforeAStepBackStayAtTheirTimes) {
  int first = AddTask({.Name = "first", .PTime = "08:00:00"}, 3 * test::kSecond);
  int moved = AddTask({.Name = "moved", .PTime = "08:00:00"}, 3 * test::kSecond);
  int edited = AddTask({.Name = "edited", .PTime = "08:01:00"}, 3 * test::kSecond);
  Db->Exec("update db set nexttime='07:30:00' where no=" + std::to_string(edited));
  StartProgram();
  RunUntil(8, 1, 30);
  App.Clock().SetWallNow(Now() - 120 / 86400.0);
  App.RunFor(5 * test::kMinute);
  EXPECT_EQ(Engine.Of("first.mp3"), Lines{"08:00:00"});
  EXPECT_EQ(Engine.Of("moved.mp3"), Lines{"08:00:10"});
  EXPECT_EQ(Engine.Of("edited.mp3"), Lines{"08:01:00"});
  EXPECT_EQ(Times(first), "08:00:00 null 0");
  EXPECT_EQ(Times(moved), "08:00:00 08:00:00 1");
  EXPECT_EQ(Times(edited), "08:01:00 07:30:00 0");
  EXPECT_EQ(ErrLog(), "");
}

// A broadcast that does not start (its file gone, or one the engine cannot open) is not stamped
// as played.
TEST_F(SchedulerMemoryTest, ATaskThatDoesNotStartIsNotStampedAsPlayed) {
  std::string broken = App.PathInExeDir("broken.mp3");
  std::ofstream(broken, std::ios::binary) << "x";
  Services.Engine.AddFailingFile(broken);
  int gone = AddTask({.Name = "gone", .PTime = "08:00:00", .Path = App.PathInExeDir("gone.mp3")});
  int failing = AddTask({.Name = "failing", .PTime = "08:01:00", .Path = broken});
  StartProgram();
  RunUntil(8, 2, 0);
  EXPECT_EQ(TaskValue(gone, "backtime"), "null");
  EXPECT_EQ(TaskValue(failing, "backtime"), "null");
}

// The database refuses every task write from the start: the clash shift of the second task is
// kept in memory, so that after it plays it goes back to its own time; within a second or two of
// the database taking writes again the rows are written so.
TEST_F(SchedulerMemoryTest, AClashShiftTheDatabaseRefusedEndsAfterThePlayAndIsWrittenSoon) {
  AddTask({.Name = "first", .PTime = "08:00:00"}, 3 * test::kSecond);
  int moved = AddTask({.Name = "moved", .PTime = "08:00:00"}, 3 * test::kSecond);
  Db->Exec("create trigger refuse before update on db begin select raise(abort, 'refused'); end");
  StartProgram();
  // The kept rows are tried again once a second, from the first look after the start.
  RunUntil(8, 0, 34);
  EXPECT_EQ(Engine.Of("moved.mp3"), Lines{"08:00:10"});
  EXPECT_EQ(Times(moved), "08:00:00 null 0") << "nothing written yet";
  Db->Exec("drop trigger refuse");
  App.RunFor(2 * test::kSecond);
  EXPECT_EQ(Times(moved) + " " + TaskValue(moved, "backtime"), "08:00:00 08:00:00 1 08:00:10");
}

// In manual mode the options window's hourly look at the list falls at 08:59:01 while a task is
// open in the parameter box: the recompute of the repeating task waits, and runs at the first
// look after the edit is given up, not an hour later.
TEST_F(SchedulerMemoryTest, ARecomputeThatWaitedRunsWhenTheEditIsGivenUp) {
  WriteConfig({{"自动运行", "否"}});
  int every20 = AddTask({.Name = "every20", .PTime = "08:00:00", .MorePlay = true, .Bew = 20,
                         .StarTime = "08:00:00", .EndTime = "12:00:00"});
  int other = AddTask({.Name = "other", .PTime = "11:00:00"});
  StartProgram();
  RunUntil(8, 58, 50);
  ASSERT_TRUE(Form1->ADOTable1->Locate("no", other, 0));
  Form1->N10->Click();
  RunUntil(8, 59, 30);
  EXPECT_EQ(TaskValue(every20, "ptime"), "08:00:00") << "the recompute waits for the edit";
  Form1->BitBtn2->Click();
  App.RunFor(2 * test::kSecond);
  EXPECT_EQ(TaskValue(every20, "ptime"), "09:00:00");
}

}  // namespace
