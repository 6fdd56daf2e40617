// A shop's night and morning with staff at the window, on the virtual clock: the program starts
// on Monday 2026-01-05 at 22:00; a task at 23:59:30 and one at midnight; a time server sets the
// clock back from 00:00:40 to 23:59:20 of the day before; in the morning staff open a task in
// the parameter box while an announcement's prelude ends and its repeat falls due, and later
// give a task moved by a clash a new time by picking its start time; a task's file lies on a
// share that stops answering, with a local task due three seconds after it. Every task due
// plays on its second once, or err.txt names it (missed, or its file did not answer): none is
// lost, none plays twice, and every row holds what staff saved in it and nothing of another's
// edit. The day's figures are printed.
#include <iostream>

#include "platform/media/FileCalls.h"
#include "tests/app/AppFixture.h"

namespace {

using namespace apptest;

// The columns staff set in the parameter box (the scheduler writes only ptime, nexttime,
// status and backtime, and ptime only as the task's own time comes back to it).
const char* const kStaffColumns =
    "use||'|'||filename||'|'||filenameall||'|'||ifnull(startime,'')||'|'||ifnull(endtime,'')||'|'||num||'|'||"
    "moreplay||'|'||bew||'|'||befrom||'|'||stardate||'|'||enddate||'|'||week";

class StaffDayTest : public AppTest {
 protected:
  StaffDayTest() : AppTest(test::LocalDateTime(2026, 1, 5, 22, 0, 0)) { media::SetEngine(&Starts); }
  ~StaffDayTest() override {
    Services.Engine.AnswerFile(FStalled);
    media::WaitForFileCalls(10000);
    media::SetEngine(&Services.Engine);
  }
  // Runs until the wall clock shows the time of the given day of January 2026.
  void RunTo(int Day, int Hour, int Minute, int Second) {
    App.RunUntilWallTime(test::LocalDateTime(2026, 1, Day, Hour, Minute, Second));
  }
  // "修改" on the task numbered No.
  void OpenInTheBox(int No) {
    ASSERT_TRUE(Form1->ADOTable1->Locate("no", No, 0));
    Form1->N10->Click();
    ASSERT_EQ(Form1->ADOTable1->State(), dsEdit);
  }
  std::string StaffColumns(int No) { return Scalar(std::string("select ") + kStaffColumns + " from db where no=" + std::to_string(No)); }
  int Count(const std::string& Text, const std::string& Part) {
    int n = 0;
    for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
    return n;
  }

  TStartTimes Starts{Services.Engine};
  std::string FStalled;
};

TEST_F(StaffDayTest, EveryTaskPlaysOnceOrIsLoggedAndEveryEditIsTheStaffs) {
  WriteOptionsWithAPrelude();
  struct DayTask {
    int No;
    std::string Name;
    std::vector<std::string> Starts;  // when its own file starts, in order
  };
  std::vector<DayTask> day;
  auto add = [&](const Task& T, std::vector<std::string> Expected, int64_t Length = 5 * test::kSecond) {
    day.push_back({AddTask(T, Length), T.Name, std::move(Expected)});
    return day.back().No;
  };
  add({.Name = "late", .PTime = "23:59:30"}, {"23:59:30"});
  add({.Name = "midnight", .PTime = "00:00:00"}, {"00:00:00"});
  std::vector<std::string> quarterly;
  for (int minute = 6 * 60 + 7; minute <= 9 * 60 + 52; minute += 15)
    quarterly.push_back(FormatDateTime("hh:nn:ss", EncodeTime(minute / 60, minute % 60, 0, 0)));
  add({.Name = "quarterly", .PTime = "06:07:00", .MorePlay = true, .Bew = 15, .StarTime = "06:07:00",
       .EndTime = "09:52:00"},
      quarterly);
  // A 10-s prelude, then 5 s, and one repeat with its prelude again after the edit's end.
  const int notice = add({.Name = "notice", .PTime = "08:00:00", .Num = 1, .BeFrom = true}, {"08:00:10", "08:01:11"});
  const int other = add({.Name = "other", .PTime = "10:00:00"}, {"10:30:00"});
  add({.Name = "share", .PTime = "08:30:00", .Num = 2}, {});
  add({.Name = "local", .PTime = "08:30:03"}, {"08:30:03"});
  add({.Name = "pairA", .PTime = "09:00:00"}, {"09:00:00"});
  const int pairB = add({.Name = "pairB", .PTime = "09:00:00"}, {"09:00:10", "09:30:00"});
  std::map<int, std::string> before;
  for (const DayTask& t : day) before[t.No] = StaffColumns(t.No);
  FStalled = App.PathInExeDir("share.mp3");
  Services.Engine.StallFile(FStalled);
  StartProgram();

  // Over midnight, and back over it.
  RunTo(6, 0, 0, 40);
  App.Clock().SetWallNow(test::LocalDateTime(2026, 1, 5, 23, 59, 20));
  // The prelude of "notice" plays from 08:00:00; staff open "other" at 08:00:02 and pick 10:30
  // for it; the prelude ends at 08:00:10 and the repeat falls due at 08:00:15 with the box open.
  RunTo(6, 8, 0, 2);
  OpenInTheBox(other);
  Form1->FcDBDateTimeEdit5->SetTime(EncodeTime(10, 30, 0, 0));
  RunTo(6, 8, 1, 0);
  EXPECT_EQ(StaffColumns(notice), before[notice]) << "the edit of another task reached it";
  Form1->BitBtn1->Click();
  // "pairB" was moved to 09:00:10 by the clash; staff pick 09:30 as its start time, which sets
  // its play time on an editor that does not hold the focus.
  RunTo(6, 9, 5, 0);
  Form1->Show();
  OpenInTheBox(pairB);
  Form1->FcDBDateTimeEdit1->SetFocus();
  Form1->FcDBDateTimeEdit1->SetTime(EncodeTime(9, 30, 0, 0));
  Form1->BitBtn1->Click();
  Form1->Hide();
  RunTo(6, 10, 45, 0);

  const std::string log = ErrLog();
  int due = 0, played = 0, missed = 0, unanswered = 0;
  for (const DayTask& t : day) {
    const int failedNow = Count(log, " 广播播放异常！ " + t.Name + " ");
    const int missedNow = Count(log, " 错过播放时间 " + t.Name + "\r\n");
    EXPECT_EQ(Starts.Of(t.Name + ".mp3"), t.Starts) << t.Name;
    due += static_cast<int>(t.Starts.size()) + failedNow + missedNow;
    played += static_cast<int>(std::min(Starts.Of(t.Name + ".mp3").size(), t.Starts.size()));
    missed += missedNow;
    unanswered += failedNow;
  }
  EXPECT_EQ(Starts.Of("ding.mp3"), (Lines{"08:00:00", "08:01:01"})) << "each play of notice after its prelude";
  EXPECT_EQ(unanswered, 1) << log;
  EXPECT_EQ(Count(log, "\r\n"), 1) << "one line: the file that did not answer\n" << log;

  // The rows hold what staff saved, and no other row was touched by their edits: "pairB" has the
  // start time picked for it; the times are checked below.
  std::map<int, std::string> saved = before;
  saved[pairB].replace(saved[pairB].find("|||"), 3, "|09:30:00||");
  int changedByOthers = 0;
  for (const DayTask& t : day) {
    changedByOthers += StaffColumns(t.No) != saved[t.No];
    EXPECT_EQ(StaffColumns(t.No), saved[t.No]) << t.Name;
  }
  changedByOthers += TaskValue(other, "ptime") != "10:30:00";
  changedByOthers += TaskValue(pairB, "ptime") + " " + TaskValue(pairB, "status") != "09:30:00 0";
  changedByOthers += TaskValue(notice, "ptime") != "08:00:00";
  EXPECT_EQ(changedByOthers, 0);
  std::cout << "The staff's day: " << due << " due, " << played << " played, " << missed << " logged as missed, "
            << unanswered << " logged as not answering, " << due - played - missed - unanswered << " lost; "
            << changedByOthers << " edits changed by anyone but the staff" << std::endl;
  EXPECT_EQ(due, played + missed + unanswered);
}

}  // namespace
