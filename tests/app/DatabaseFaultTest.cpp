// The schedule database cannot be written while tasks fall due: another connection holds it
// locked, the file is read-only, or its page limit is reached (standing in for a full disk).
// Every announcement plays on its second all the same (with its prelude and its repeat, and a
// repeating one at each repetition); err.txt names each row's failure once; nothing is stamped
// as played while it cannot be written; once the fault is gone the rows are written, no row is
// lost, the file is whole and later tasks fire. The day starts on Monday 2026-01-05 at 07:59:00.
#include "tests/app/AppFixture.h"

namespace {

using namespace apptest;

struct DatabaseFault {
  const char* Id;
  const char* Message;  // what SQLite says
};
void PrintTo(const DatabaseFault& F, std::ostream* Out) { *Out << F.Id; }

const DatabaseFault kFaults[] = {
    {"Locked", "database is locked"},
    // The tests may run as root, whom file permissions do not stop: the program's connection
    // is made read-only instead, which refuses writes as a read-only file does.
    {"ReadOnly", "attempt to write a readonly database"},
    {"Full", "database or disk is full"},
};

class DatabaseFaultTest : public AppTest, public ::testing::WithParamInterface<DatabaseFault> {
 protected:
  DatabaseFaultTest() { media::SetEngine(&Engine); }

  int64_t PageCount() { return std::stoll(Scalar("pragma page_count")); }
  // Fills the page that holds the task rows to the brim with a task that is not in use, so that
  // a row that grows needs a page more.
  void FillTheTaskPage() {
    ASSERT_EQ(Scalar("pragma freelist_count"), "0");
    int64_t pages = PageCount();
    auto insert = [&](size_t Length) {
      Db->Exec("insert into db (use, filename, filenameall, week) values (0, 'filler', '" + std::string(Length, 'x') +
               "', '')");
    };
    size_t fits = 0, overflows = 4096;
    while (overflows - fits > 1) {
      size_t length = (fits + overflows) / 2;
      Db->Exec("savepoint fill");
      insert(length);
      (PageCount() == pages ? fits : overflows) = length;
      Db->Exec("rollback to fill");
      Db->Exec("release fill");
    }
    insert(fits);
    ASSERT_EQ(PageCount(), pages);
  }
  void Break() {
    data::SqliteDatabase& program = Form1->ADOConnection1->Database();
    std::string id = GetParam().Id;
    if (id == "Locked") Db->Exec("begin exclusive");
    if (id == "ReadOnly") program.Exec("pragma query_only = 1");
    if (id == "Full") program.Exec("pragma max_page_count = " + std::to_string(PageCount()));
  }
  void Mend() {
    data::SqliteDatabase& program = Form1->ADOConnection1->Database();
    std::string id = GetParam().Id;
    if (id == "Locked") Db->Exec("rollback");
    if (id == "ReadOnly") program.Exec("pragma query_only = 0");
    if (id == "Full") program.Exec("pragma max_page_count = 1000000");
  }

  TStartTimes Engine{Services.Engine};
};

TEST_P(DatabaseFaultTest, AnnouncementsPlayAndTheRowsAreWrittenOnceTheFaultIsGone) {
  const DatabaseFault& fault = GetParam();
  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  options["播放时先播放"] = AddAudio("ding.mp3", 3 * test::kSecond);
  WriteConfig(options);
  int notice = AddTask({.Name = "notice", .PTime = "08:00:00", .Num = 1, .BeFrom = true}, 5 * test::kSecond);
  int every2 = AddTask({.Name = "every2", .PTime = "08:00:30", .MorePlay = true, .Bew = 2, .StarTime = "08:00:30",
                        .EndTime = "08:20:30"},
                       5 * test::kSecond);
  int during = AddTask({.Name = "during", .PTime = "08:03:00"}, 5 * test::kSecond);
  int later = AddTask({.Name = "later", .PTime = "08:10:00"}, 5 * test::kSecond);
  if (std::string(fault.Id) == "Full") FillTheTaskPage();
  std::string rows = Scalar("select count(*) from db");
  StartProgram();
  RunUntil(7, 59, 50);
  Break();
  RunUntil(8, 5, 0);

  EXPECT_EQ(Calls("play"), (Lines{"ding.mp3", "notice.mp3", "ding.mp3", "notice.mp3", "every2.mp3", "every2.mp3",
                                  "during.mp3", "every2.mp3"}));
  EXPECT_EQ(Engine.Of("every2.mp3"), (Lines{"08:00:30", "08:02:30", "08:04:30"}));
  EXPECT_EQ(Engine.Of("during.mp3"), Lines{"08:03:00"});
  std::string log = ErrLog();
  for (const char* name : {"notice", "every2", "during"}) {
    std::string line = " 任务写入异常！ " + std::string(name) + " " + fault.Message + "\r\n";
    EXPECT_NE(log.find(line), std::string::npos) << name << "\n" << log;
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << "each row's failure once:\n" << log;
  for (int no : {notice, every2, during})
    EXPECT_EQ(TaskValue(no, "backtime"), "null") << "nothing is stamped while it cannot be written";

  Mend();
  RunUntil(8, 11, 0);
  EXPECT_EQ(TaskValue(notice, "backtime"), Engine.Of("ding.mp3").at(1)) << "the repeat's start";
  EXPECT_EQ(TaskValue(during, "backtime"), "08:03:00");
  EXPECT_EQ(TaskValue(later, "backtime"), "08:10:00");
  EXPECT_EQ(Engine.Of("every2.mp3"), (Lines{"08:00:30", "08:02:30", "08:04:30", "08:06:30", "08:08:30", "08:10:30"}));
  EXPECT_EQ(TaskValue(every2, "backtime") + " " + TaskValue(every2, "ptime"), "08:10:30 08:12:30");
  EXPECT_EQ(Scalar("select count(*) from db"), rows);
  EXPECT_EQ(Scalar("pragma integrity_check"), "ok");
  EXPECT_EQ(ErrLog(), log) << "nothing more to log";
}

INSTANTIATE_TEST_SUITE_P(Faults, DatabaseFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<DatabaseFault>& info) { return std::string(info.param.Id); });

}  // namespace

namespace {

using namespace apptest;

// Another program holds the database locked over midnight (a nightly copy): the repeating task
// that moved on to the new day's 00:00:00 from memory plays there and goes on every minute; once
// the lock is gone its time is written.
class LockedOverMidnightTest : public AppTest {
 protected:
  LockedOverMidnightTest() : AppTest(test::LocalDateTime(2026, 1, 5, 23, 58, 0)) { media::SetEngine(&Engine); }
  void RunUntilTuesday(int Hour, int Minute, int Second) {
    App.RunUntilWallTime(test::LocalDateTime(2026, 1, 6, Hour, Minute, Second));
  }
  TStartTimes Engine{Services.Engine};
};

TEST_F(LockedOverMidnightTest, TheNewDaysRepetitionsPlayFromMemory) {
  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  WriteConfig(options);
  int everyMinute = AddTask({.Name = "everyMinute", .PTime = "00:00:00", .MorePlay = true, .Bew = 1,
                             .StarTime = "00:00:00", .EndTime = "23:59:00", .EndDate = "2026-01-06"},
                            3 * test::kSecond);
  StartProgram();
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 5, 23, 58, 30));
  Db->Exec("begin exclusive");
  RunUntilTuesday(0, 1, 30);
  Db->Exec("rollback");
  RunUntilTuesday(0, 3, 5);
  EXPECT_EQ(Engine.Of("everyMinute.mp3"), (Lines{"23:59:00", "00:00:00", "00:01:00", "00:02:00", "00:03:00"}));
  EXPECT_EQ(TaskValue(everyMinute, "ptime"), "00:04:00");
  std::string log = ErrLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "the refusal only:\n" << log;
}

// Under a lock, a recompute of several repeating tasks waits for the database once, not once a
// row: the GUI thread is held a quarter of a second. The tasks play at their new times from
// memory, and the times are written once the lock is gone.
TEST_F(AppTest, ALockedDatabaseIsWaitedForOnceNotOnceARow) {
  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  WriteConfig(options);
  std::vector<int> rows;
  for (int i = 1; i <= 5; ++i) {
    std::string start = "08:0" + std::to_string(i) + ":00";
    rows.push_back(AddTask({.Name = "r" + std::to_string(i), .PTime = "07:00:00", .MorePlay = true, .Bew = 10,
                            .StarTime = start, .EndTime = "12:00:00"},
                           5 * test::kSecond));
  }
  StartProgram();
  Db->Exec("begin exclusive");
  int64_t before = App.ElapsedMs();
  Form1->RecalcRepeatTasks();
  EXPECT_EQ(App.ElapsedMs() - before, 250);
  RunUntil(8, 3, 30);
  EXPECT_EQ(Calls("play"), (Lines{"r1.mp3", "r2.mp3", "r3.mp3"}));
  Db->Exec("rollback");
  RunUntil(8, 6, 0);
  EXPECT_EQ(Calls("play"), (Lines{"r1.mp3", "r2.mp3", "r3.mp3", "r4.mp3", "r5.mp3"}));
  EXPECT_EQ(TaskValue(rows[0], "ptime") + " " + TaskValue(rows[4], "ptime"), "08:11:00 08:15:00");
}

// "保存" on a database that refuses the row: the failure goes to the handler (and err.txt), and
// the edit stays open in the box for another "保存" or for "取消"; once the database takes the
// row, the edit is saved and automatic mode is back.
TEST_F(AppTest, ASaveTheDatabaseRefusesLeavesTheEditOpen) {
  WriteConfig(ShopOptions());
  int no = AddTask({.Name = "notice", .PTime = "09:00:00"});
  StartProgram();
  ASSERT_TRUE(Form1->ADOTable1->Locate("no", no, 0));
  Form1->N10->Click();
  Form1->ADOTable1->FieldByName("ptime")->SetAsString("09:30:00");
  data::SqliteDatabase& program = Form1->ADOConnection1->Database();
  program.Exec("pragma query_only = 1");
  EXPECT_THROW(Form1->BitBtn1->Click(), EDatabaseError);
  EXPECT_EQ(Form1->ADOTable1->State(), dsEdit);
  EXPECT_TRUE(Form1->FcGroupBox1->Enabled());
  EXPECT_EQ(Form1->FcGroupBox1->Caption(), "修改参数");
  program.Exec("pragma query_only = 0");
  Form1->BitBtn1->Click();
  EXPECT_EQ(TaskValue(no, "ptime"), "09:30:00");
  EXPECT_TRUE(Form1->AutoMode);
}

}  // namespace

namespace {

using namespace apptest;

// The program ends while the database still holds back a write it refused under a lock: the
// close question answered yes, the end of the desktop session (the termination signal takes
// this path), or the options window's close time. Each end tries the write once more: with
// the lock gone the row is written, with the lock still held err.txt says what was given up.
// An edit left open in the parameter box ends unsaved, as it always has.
struct EndOfRun {
  const char* Id;
  const char* End;  // "question", "session" or "closeTime"
  bool LockHeld;
  bool EditOpen = false;  // the task is open in the parameter box, its name changed
};
void PrintTo(const EndOfRun& E, std::ostream* Out) { *Out << E.Id; }

const EndOfRun kEnds[] = {
    {"QuestionAfterTheLock", "question", false},  {"QuestionUnderTheLock", "question", true},
    {"SessionAfterTheLock", "session", false},    {"SessionUnderTheLock", "session", true},
    {"QuestionWithAnEditOpen", "question", false, true},
    // The close time's own tick retries the write first; under the lock it is given up.
    {"CloseTimeUnderTheLock", "closeTime", true},
};

class EndOfRunTest : public AppTest, public ::testing::WithParamInterface<EndOfRun> {};

TEST_P(EndOfRunTest, TheWriteKeptInMemoryIsWrittenOrLoggedAsGivenUp) {
  const EndOfRun& end = GetParam();
  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  options["自动关闭时间"] = "08:00:10";
  WriteConfig(options);
  int notice = AddTask({.Name = "notice", .PTime = "08:00:00"}, 3 * test::kSecond);
  StartProgram();
  RunUntil(7, 59, 50);
  Db->Exec("begin exclusive");
  RunUntil(8, 0, 5);
  ASSERT_EQ(Calls("play"), Lines{"notice.mp3"});
  ASSERT_EQ(TaskValue(notice, "backtime"), "null");
  if (!end.LockHeld) Db->Exec("rollback");
  if (end.EditOpen) {
    ASSERT_TRUE(Form1->ADOTable1->Locate("no", notice, 0));
    Form1->N10->Click();
    Form1->ADOTable1->FieldByName("filename")->SetAsString("changed");
  }

  EXPECT_TRUE(EndProgram(end.End, 10 * test::kSecond));
  if (end.LockHeld) Db->Exec("rollback");

  std::string log = ErrLog();
  const std::string givenUp = " 任务写入放弃！ notice 上次播时间 08:00:00 database is locked\r\n";
  if (end.LockHeld) {
    EXPECT_EQ(TaskValue(notice, "backtime"), "null");
    EXPECT_NE(log.find(givenUp), std::string::npos) << log;
  } else {
    EXPECT_EQ(TaskValue(notice, "backtime"), "08:00:00");
    EXPECT_EQ(log.find("任务写入放弃！"), std::string::npos) << log;
  }
  EXPECT_EQ(TaskValue(notice, "filename"), "notice");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), end.LockHeld ? 2 : 1)
      << "the refusal, and the row given up under the lock:\n" << log;
}

INSTANTIATE_TEST_SUITE_P(Ends, EndOfRunTest, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndOfRun>& info) { return std::string(info.param.Id); });

}  // namespace
