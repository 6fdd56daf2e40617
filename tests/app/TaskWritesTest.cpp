// The scheduler's writes into task rows while the database refuses them: a refused change is
// kept, merged with later changes of the row and written once the database takes it; the log
// names a row's failure once until the row is written again; a row that is gone drops its
// change. The data set is the task table of the program, started in manual mode so that its
// scheduler writes none of these rows itself.
#include "app/TaskWrites.h"
#include "tests/app/AppFixture.h"

namespace {

using namespace apptest;

class TaskWritesTest : public AppTest {
 protected:
  TaskWritesTest() {
    WriteConfig({{"自动运行", "否"}});
    First = AddTask({.Name = "first", .PTime = "12:00:00"});
    Second = AddTask({.Name = "second", .PTime = "13:00:00"});
    Third = AddTask({.Name = "third", .PTime = "14:00:00"});
    StartProgram();
  }
  TDataSet* Tasks() { return Form1->ADOTable1; }
  void Refuse(bool On) { Form1->ADOConnection1->Database().Exec(On ? "pragma query_only = 1" : "pragma query_only = 0"); }
  static app::TTaskChange PTimeAt(const std::string& Hms) {
    app::TTaskChange change;
    change.PTime = StrToTime(Hms);
    return change;
  }

  int First = 0, Second = 0, Third = 0;
  Lines Log;
  app::TTaskWrites Writes{[this](const std::string& Line) { Log.push_back(Line); }};
};

// Two refused changes of one row add up; the refused edit is given up, so that the data set is
// free for what comes next; once the database takes writes again, the next write after the quiet
// second carries both changes.
TEST_F(TaskWritesTest, RefusedChangesOfARowAddUpAndAreWrittenTogether) {
  Refuse(true);
  app::TTaskChange played = PTimeAt("12:05:00");
  played.BackTime = StrToTime("12:00:01");
  EXPECT_FALSE(Writes.Write(Tasks(), First, played));
  EXPECT_EQ(Tasks()->State(), dsBrowse);
  app::TTaskChange status;
  status.Status = 1;
  EXPECT_FALSE(Writes.Write(Tasks(), First, status));
  Refuse(false);
  EXPECT_FALSE(Writes.Write(Tasks(), First, {})) << "no try in the quiet second after a refusal";
  App.RunFor(1000);
  EXPECT_TRUE(Writes.Write(Tasks(), First, {}));
  EXPECT_EQ(TaskValue(First, "ptime") + " " + TaskValue(First, "backtime") + " " + TaskValue(First, "status"),
            "12:05:00 12:00:01 1");
  EXPECT_TRUE(Writes.Empty());
}

// A row's failure is logged once however often it is retried, and again once the row has been
// written in between; another row's failure is its own line.
TEST_F(TaskWritesTest, EachRowsFailureIsLoggedOnceUntilTheRowIsWritten) {
  Refuse(true);
  Writes.Write(Tasks(), First, PTimeAt("12:05:00"));
  App.RunFor(1000);
  Writes.Write(Tasks(), First, PTimeAt("12:06:00"));
  Writes.Flush(Tasks());
  Writes.Write(Tasks(), Second, PTimeAt("13:05:00"));
  const std::string refused = " attempt to write a readonly database";
  EXPECT_EQ(Log, (Lines{"任务写入异常！ first" + refused, "任务写入异常！ second" + refused}));
  Refuse(false);
  EXPECT_TRUE(Writes.Flush(Tasks()));
  Refuse(true);
  Writes.Write(Tasks(), First, PTimeAt("12:07:00"));
  EXPECT_EQ(Log.size(), 3u) << "the row's failure is news again after a write";
}

// Flush writes the kept rows at once, passing over rows deleted meanwhile (their changes are
// dropped), and tells that it wrote though the rows it came to last were gone.
TEST_F(TaskWritesTest, AFlushPassesOverDeletedRowsAndDropsTheirChanges) {
  Refuse(true);
  for (int no : {First, Second, Third}) Writes.Write(Tasks(), no, PTimeAt("12:05:00"));
  Refuse(false);
  Db->Exec("delete from db where no in (" + std::to_string(Second) + ", " + std::to_string(Third) + ")");
  Tasks()->Close();
  Tasks()->Open();
  EXPECT_TRUE(Writes.Flush(Tasks()));
  EXPECT_EQ(TaskValue(First, "ptime"), "12:05:00");
  EXPECT_TRUE(Writes.Empty());
}

// The kept play times that fell due: after the list's load and up to now, both ends as named.
TEST_F(TaskWritesTest, KeptPlayTimesAreDueAfterTheLoadAndUpToNow) {
  Refuse(true);
  Writes.Write(Tasks(), First, PTimeAt("12:05:00"));
  Writes.Write(Tasks(), Second, PTimeAt("12:06:00"));
  const int five = 12 * 3600 + 5 * 60, six = five + 60;
  using Due = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Writes.DueBetween(five - 1, six), (Due{{First, five}, {Second, six}}));
  EXPECT_EQ(Writes.DueBetween(five, six - 1), Due{});
}

// At the end the kept rows are tried once more; each the database still refuses is given up in a
// line of its own with the values lost (a row deleted meanwhile has none), and nothing is kept
// after it: a second end has nothing to give up.
TEST_F(TaskWritesTest, AtTheEndEachRowStillRefusedIsGivenUpInALineOfItsOwn) {
  Refuse(true);
  app::TTaskChange played = PTimeAt("12:05:00");
  played.BackTime = StrToTime("12:00:01");
  Writes.Write(Tasks(), First, played);
  app::TTaskChange shifted = PTimeAt("13:00:10");
  shifted.NextTime = StrToTime("13:00:00");
  shifted.Status = 1;
  Writes.Write(Tasks(), Second, shifted);
  Writes.Write(Tasks(), Third, PTimeAt("14:05:00"));
  Db->Exec("delete from db where no=" + std::to_string(Third));
  Tasks()->Close();
  Tasks()->Open();
  Log.clear();
  Writes.WriteOrGiveUp(Tasks());
  const std::string refused = " attempt to write a readonly database";
  EXPECT_EQ(Log, (Lines{"任务写入放弃！ first 上次播时间 12:00:01，开始播放时间 12:05:00" + refused,
                        "任务写入放弃！ second 开始播放时间 13:00:10，下次播放时间 13:00:00，状态 1" + refused}));
  EXPECT_TRUE(Writes.Empty());
  Writes.WriteOrGiveUp(Tasks());
  EXPECT_EQ(Log.size(), 2u);
  EXPECT_EQ(TaskValue(First, "ptime") + " " + TaskValue(Second, "ptime"), "12:00:00 13:00:00");
}

// A save of the row by the user wins over the times the scheduler kept, not over when it played.
TEST_F(TaskWritesTest, TheUsersSaveDropsTheKeptTimesButNotThePlay) {
  Refuse(true);
  app::TTaskChange change = PTimeAt("12:05:00");
  change.NextTime = StrToTime("12:05:00");
  change.Status = 1;
  change.BackTime = StrToTime("12:00:01");
  Writes.Write(Tasks(), First, change);
  Writes.ForgetTimes(First);
  ASSERT_NE(Writes.Unwritten(First), nullptr);
  const app::TTaskChange& kept = *Writes.Unwritten(First);
  EXPECT_TRUE(kept.BackTime && !kept.PTime && !kept.NextTime && !kept.Status);
}

}  // namespace
