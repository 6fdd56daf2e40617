// The wall clock steps while the program runs: the daylight-saving change in both directions
// (in a zone that has one), a correction back by an hour or by two minutes, a step forward,
// a correction back over midnight, and the machine asleep over midnight. Every row due in the
// time the step repeats or skips either plays once on its second or is named once in err.txt:
// a single task that played before a step back is not played again (also when the step goes
// back to the day before), a repeating one goes on from its first repetition after the new
// time, and what a step forward or a sleep skipped is logged. Broadcasts last 3 s. Times past
// "24:00:00" are the next day's.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "tests/app/AppFixture.h"
#include "tests/support/TimeZone.h"

namespace {

using namespace apptest;

struct StepRow {
  const char* Name;
  const char* PTime;
  // The wall times it plays at, in order, with "missed" where err.txt names it.
  Lines Outcome;
  int Bew = 0;  // repeating every Bew minutes inside [Start, End]
  const char* Start = "";
  const char* End = "";
};

struct ClockStep {
  const char* Id;
  int Year, Month, Day;
  const char* Begin;  // the program starts at this wall time
  bool CentralEurope;  // the clock follows that zone's daylight-saving changes
  const char* From;   // the clock is set back or forward from this second (with its fraction)...
  const char* To;     // ...to this one; both empty when only the zone steps it
  int Minutes;        // how long the program runs
  std::vector<StepRow> Rows;
  bool Asleep = false;  // the machine sleeps from From to To instead: no timer runs meanwhile
};
void PrintTo(const ClockStep& C, std::ostream* Out) { *Out << C.Id; }

int SecondsOfText(const char* Hms) {
  int h = 0, m = 0, s = 0;
  std::sscanf(Hms, "%d:%d:%d", &h, &m, &s);
  return (h * 60 + m) * 60 + s;
}

// "hh:nn:ss" from From to To every Minutes.
Lines Every(const char* From, const char* To, int Minutes) {
  Lines out;
  for (int s = SecondsOfText(From); s <= SecondsOfText(To); s += Minutes * 60) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
    out.push_back(buf);
  }
  return out;
}

Lines Then(Lines A, const Lines& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

const ClockStep kSteps[] = {
    // 2026-10-25, a Sunday: at 03:00 summer time the clock shows 02:00 again.
    {"SummerTimeEnds", 2026, 10, 25, "01:58:00", true, "", "", 180,
     {{"once", "02:30:00", {"02:30:00"}},
      {"after", "03:30:00", {"03:30:00"}},
      {"every20", "02:05:00", Then(Every("02:05:00", "02:45:00", 20), Every("02:05:00", "03:45:00", 20)), 20,
       "02:05:00", "03:45:00"}}},
    // 2026-03-29, a Sunday: at 02:00 the clock shows 03:00.
    {"SummerTimeBegins", 2026, 3, 29, "01:58:00", true, "", "", 90,
     {{"lost", "02:30:00", {"missed"}},
      {"after", "03:30:00", {"03:30:00"}},
      {"every20", "02:05:00", Then({"missed"}, Every("03:05:00", "03:45:00", 20)), 20, "01:45:00", "03:45:00"}}},
    // A task that was due before the program started comes round again, and plays.
    {"AnHourBack", 2026, 1, 5, "09:55:00", false, "10:00:00", "09:00:00", 120,
     {{"once", "09:58:00", {"09:58:00"}},
      {"earlier", "09:30:00", {"09:30:00"}},
      {"after", "10:15:00", {"10:15:00"}},
      {"everyMinute", "09:56:30", Then(Every("09:56:30", "09:59:30", 1), Every("09:56:30", "10:30:30", 1)), 1,
       "09:56:30", "10:30:30"}}},
    {"TwoMinutesBack", 2026, 1, 5, "09:55:00", false, "10:00:00", "09:58:00", 30,
     {{"once", "09:59:00", {"09:59:00"}},
      {"after", "10:01:00", {"10:01:00"}},
      {"everyMinute", "09:56:20", Then(Every("09:56:20", "09:59:20", 1), Every("09:58:20", "10:05:20", 1)), 1,
       "09:56:20", "10:05:20"}}},
    // Set back by less than a minute: the task due before the start comes round too.
    {"HalfAMinuteBack", 2026, 1, 5, "09:59:50", false, "10:00:00", "09:59:30", 2,
     {{"earlier", "09:59:40", {"09:59:40"}}, {"once", "09:59:55", {"09:59:55"}}}},
    {"HalfAnHourForward", 2026, 1, 5, "09:55:00", false, "10:00:00", "10:30:00", 60,
     {{"skipped", "10:10:00", {"missed"}},
      {"after", "10:40:00", {"10:40:00"}},
      {"every5", "09:57:00", Then({"09:57:00", "missed"}, Every("10:32:00", "10:47:00", 5)), 5, "09:57:00",
       "10:50:00"}}},
    // Monday 2026-01-05 into Tuesday: a task of 00:00:00 plays on its second.
    {"Midnight", 2026, 1, 5, "23:59:00", false, "", "", 3,
     {{"before", "23:59:50", {"23:59:50"}}, {"midnight", "00:00:00", {"00:00:00"}}, {"after", "00:00:30", {"00:00:30"}}}},
    // Set back from Tuesday 00:00:40 to Monday 23:59:20: Monday's tasks after 23:59:20 and
    // Tuesday's up to 00:00:40 played before the step, and the single ones do not play again.
    {"BackOverMidnight", 2026, 1, 5, "23:59:00", false, "24:00:40", "23:59:20", 6,
     {{"monday", "23:59:10", {"23:59:10"}},
      {"late", "23:59:30", {"23:59:30"}},
      {"last", "23:59:59", {"23:59:59"}},
      {"early", "00:00:20", {"00:00:20"}},
      {"after", "00:01:30", {"00:01:30"}},
      {"everyMinute", "00:00:00", Then({"00:00:00"}, Every("24:00:00", "24:03:00", 1)), 1, "00:00:00",
       "00:05:00"}}},
    // Asleep from Monday 23:55 to Tuesday 00:30: what fell due meanwhile on either day is missed.
    {"AsleepOverMidnight", 2026, 1, 5, "23:50:00", false, "23:55:00", "24:30:00", 70,
     {{"monday", "23:52:00", {"23:52:00"}},
      {"lateMonday", "23:57:00", {"missed"}},
      {"midnight", "00:00:00", {"missed"}},
      {"early", "00:10:00", {"missed"}},
      {"awake", "00:31:00", {"00:31:00"}},
      {"every10", "00:05:00", Then({"missed"}, Every("24:35:00", "24:55:00", 10)), 10, "00:05:00", "00:55:00"}},
     true},
};

class ClockStepTest : public AppTest, public ::testing::WithParamInterface<ClockStep> {
 protected:
  ClockStepTest() : AppTest(At(GetParam().Begin)) { media::SetEngine(&Engine); }
  static TDateTime At(const char* Hms) {
    const ClockStep& c = GetParam();
    return test::LocalDateTime(c.Year, c.Month, c.Day) + SecondsOfText(Hms) / 86400.0;
  }
  TStartTimes Engine{Services.Engine};
};

TEST_P(ClockStepTest, EveryRowDueInTheStepPlaysOnceOrIsLoggedOnce) {
  const ClockStep& step = GetParam();
  std::optional<test::TTimeZoneScope> zone;
  if (step.CentralEurope) {
    zone.emplace(test::kCentralEurope);
    App.Clock().FollowTimeZone();
  }
  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  WriteConfig(options);
  std::string date = FormatDateTime("yyyy-mm-dd", At("00:00:00"));
  std::string nextDate = FormatDateTime("yyyy-mm-dd", At("24:00:00"));
  for (const StepRow& r : step.Rows)
    AddTask({.Name = r.Name, .PTime = r.PTime, .MorePlay = r.Bew != 0, .Bew = r.Bew, .StarTime = r.Start,
             .EndTime = r.End, .StarDate = date, .EndDate = nextDate},
            3 * test::kSecond);
  StartProgram();
  int64_t end = App.ElapsedMs() + step.Minutes * test::kMinute;
  if (*step.From) {
    App.RunUntilWallTime(At(step.From));
    App.RunFor(200);
    if (step.Asleep)
      App.Clock().Advance(std::llround((At(step.To) - At(step.From)) * test::kDay));
    else
      App.Clock().SetWallNow(Now() - (At(step.From) - At(step.To)));
  }
  App.RunFor(end - App.ElapsedMs());

  std::string log = ErrLog();
  size_t missedRows = 0;
  for (const StepRow& r : step.Rows) {
    Lines plays;
    bool missed = false;
    for (const std::string& o : r.Outcome) {
      if (o == "missed") missed = true;
      else plays.push_back(o);
    }
    missedRows += missed;
    EXPECT_EQ(Engine.Of(std::string(r.Name) + ".mp3"), plays) << r.Name;
    std::string line = " 错过播放时间 " + std::string(r.Name) + "\r\n";
    size_t named = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++named;
    EXPECT_EQ(named, missed ? 1u : 0u) << r.Name << "\n" << log;
  }
  EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), missedRows) << log;
}

INSTANTIATE_TEST_SUITE_P(Steps, ClockStepTest, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<ClockStep>& info) { return std::string(info.param.Id); });

}  // namespace
