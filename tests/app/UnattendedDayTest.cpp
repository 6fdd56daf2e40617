// A whole day of the shop left alone, on the virtual clock, in a zone with summer time on the
// day it ends (Sunday 2026-10-25): the clock goes back an hour at 03:00, another program holds
// the database locked from 10:00 to 10:30, a task is left open in the parameter box over the
// options window's hourly look at the list, and a time server sets the clock back two minutes at
// 14:00. Each time a task is due (a single task once, the first time the wall clock passes its
// second; a repeating task each time the clock passes one of its repetitions) it plays, or
// err.txt names it as missed: none is lost. The day's figures are printed.
#include <cstdio>
#include <iostream>

#include "tests/app/AppFixture.h"
#include "tests/support/TimeZone.h"

namespace {

using namespace apptest;

struct DayTask {
  std::string Name;
  int At;            // seconds of the day
  int Bew = 0;       // repeating every Bew minutes up to End
  int End = 0;
  int Num = 0;       // immediate repeats
  bool BeFrom = false;
};

std::string Hms(int Seconds) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", Seconds / 3600, Seconds / 60 % 60, Seconds % 60);
  return buf;
}
constexpr int H(int Hour, int Minute, int Second = 0) { return (Hour * 60 + Minute) * 60 + Second; }

class UnattendedDayTest : public AppTest {
 protected:
  UnattendedDayTest() : AppTest(test::LocalDateTime(2026, 10, 25, 0, 0, 5)), Zone(test::kCentralEurope) {
    App.Clock().FollowTimeZone();
  }
  // Runs until the wall clock first shows Seconds of the day (or later).
  void RunToWall(int Seconds) {
    TDateTime when = test::LocalDateTime(2026, 10, 25) + Seconds / 86400.0;
    ASSERT_TRUE(App.RunUntil([&] { return Now() >= when; }, test::kDay));
  }

  test::TTimeZoneScope Zone;
};

TEST_F(UnattendedDayTest, EveryTaskDueOverADayOfFaultsPlaysOrIsLoggedAsMissed) {
  std::vector<DayTask> tasks;
  for (int hour = 0; hour < 24; ++hour)
    for (int minute : {10, 40}) tasks.push_back({"single" + Hms(H(hour, minute)).substr(0, 5), H(hour, minute)});
  tasks.push_back({"every15", H(1, 5), 15, H(23, 50)});
  tasks.push_back({"night", H(1, 30, 15), 20, H(3, 50, 15)});      // through the repeated hour
  tasks.push_back({"every7", H(9, 46, 30), 7, H(10, 46, 30)});     // through the locked database
  tasks.push_back({"everyMinute", H(13, 50, 45), 1, H(14, 10, 45)});  // through the step back
  tasks.push_back({"pairA", H(12, 0, 0)});
  tasks.push_back({"pairB", H(12, 0, 0)});  // moved 10 s by the clash
  tasks.push_back({"jingled", H(11, 20, 30), 0, 0, 1, true});  // its prelude, and one repeat

  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  options["播放时先播放"] = AddAudio("ding.mp3", 3 * test::kSecond);
  WriteConfig(options);
  for (const DayTask& t : tasks)
    AddTask({.Name = t.Name, .PTime = Hms(t.At), .Num = t.Num, .MorePlay = t.Bew != 0, .Bew = t.Bew,
             .StarTime = t.Bew ? Hms(t.At) : "", .EndTime = t.Bew ? Hms(t.End) : "", .BeFrom = t.BeFrom},
            5 * test::kSecond);
  StartProgram();

  // The wall clock passes [00:00:05, 03:00) in summer time, [02:00, 14:00) after it, and, set
  // back at 14:00, [13:58, 23:59).
  RunToWall(H(4, 45));  // the summer hour is behind, passed twice
  // The hourly look falls at 05:00:11, with the repetition at 04:50 behind it.
  ASSERT_TRUE(Form1->ADOTable1->Locate("no", 1, 0));
  Form1->N10->Click();
  int ticks = Form2->TimeActionTickCount;
  ASSERT_TRUE(App.RunUntil([&] { return Form2->TimeActionTickCount < ticks; }, test::kHour));
  App.RunFor(test::kMinute);
  ASSERT_EQ(Form1->ADOTable1->State(), dsEdit);
  Form1->BitBtn1->Click();
  RunToWall(H(10, 0));
  Db->Exec("begin exclusive");
  RunToWall(H(10, 30));
  Db->Exec("rollback");
  RunToWall(H(14, 0));
  App.Clock().SetWallNow(Now() - 120.0 / 86400);
  RunToWall(H(23, 59));

  // Due: each pass of the wall clock over a task's second (a single task once a day).
  const std::pair<int, int> passes[] = {{H(0, 0, 5), H(3, 0)}, {H(2, 0), H(14, 0)}, {H(13, 58), H(23, 59)}};
  auto passed = [&](int At) {
    int n = 0;
    for (auto [from, to] : passes) n += from <= At && At < to;
    return n;
  };
  // A task's file may be opened ahead of its second and not played (a single task already
  // played in a repeated hour): what counts is its plays.
  std::map<std::string, int> plays;
  for (const std::string& file : Calls("play")) ++plays[file];
  std::string log = ErrLog();
  int due = 0, played = 0, missed = 0;
  for (const DayTask& t : tasks) {
    int dueNow = 0;
    if (t.Bew == 0)
      dueNow = passed(t.At) ? 1 : 0;
    else
      for (int at = t.At; at <= t.End; at += t.Bew * 60) dueNow += passed(at);
    int playedNow = plays[t.Name + ".mp3"] / (t.Num + 1);
    std::string line = " 错过播放时间 " + t.Name + "\r\n";
    int missedNow = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++missedNow;
    EXPECT_EQ(playedNow + missedNow, dueNow) << t.Name << ": played " << playedNow << ", missed " << missedNow;
    due += dueNow;
    played += playedNow;
    missed += missedNow;
  }
  std::cout << "The day: " << due << " due, " << played << " played, " << missed << " logged as missed, "
            << due - played - missed << " lost" << std::endl;
  EXPECT_EQ(missed, 1) << "the repetition of every15 at 04:50, while the edit was open\n" << log;
  EXPECT_NE(log.find(" 任务写入异常！ "), std::string::npos) << "the locked database is in the log";
  EXPECT_EQ(Scalar("pragma integrity_check"), "ok");
}

}  // namespace
