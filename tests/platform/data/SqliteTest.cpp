/*
 * Tests the SQLite layer on the database that datatest::DbTest provides: SQL date and time text,
 * the time() and date() functions under a set application clock, write-ahead logging across two
 * connections, waiting on a locked database, the seeded schema, and opening or creating files that
 * are missing, invalid or already there. Statements are stepped by hand, and the Rows helper
 * drains a whole result set.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/platform/data/DbFixture.h"

using data::SqliteDatabase;
using data::SqliteStatement;
using data::Value;

namespace {

// Adds nothing to datatest::DbTest; the tests use its DbPath, Folder, Clock and SetNow.
class SqliteTest : public datatest::DbTest {};

// Steps until Step returns false and copies every column of each row, so a statement with no rows
// gives an empty vector.
std::vector<std::vector<Value>> Rows(SqliteStatement& S) {
  std::vector<std::vector<Value>> out;
  while (S.Step()) {
    std::vector<Value> r;
    for (int i = 0; i < S.ColumnCount(); ++i) r.push_back(S.Column(i));
    out.push_back(r);
  }
  return out;
}

TEST(SqlDates, FormsRoundTrip) {
  struct Case { const char* Text; const char* Time; const char* Date; const char* DateTime; };
  // Text with only a time lands on the date 1899-12-30, and text with only a date lands at
  // midnight; the 1899-12-29 case sits before that day and must still show its own date and time.
  for (const Case& c : {Case{"08:30:05", "08:30:05", "1899-12-30", "1899-12-30 08:30:05"},
                        Case{"2026-12-10", "00:00:00", "2026-12-10", "2026-12-10 00:00:00"},
                        Case{"2024-02-29 23:59:59", "23:59:59", "2024-02-29", "2024-02-29 23:59:59"},
                        Case{"1899-12-29 06:00:00", "06:00:00", "1899-12-29", "1899-12-29 06:00:00"}}) {
    TDateTime v;
    ASSERT_TRUE(data::ParseSqlDateTime(c.Text, v)) << c.Text;
    EXPECT_EQ(data::FormatSqlTime(v), c.Time);
    EXPECT_EQ(data::FormatSqlDate(v), c.Date);
    EXPECT_EQ(data::FormatSqlDateTime(v), c.DateTime);
  }
  TDateTime v;
  // Each input is rejected for a different reason: empty text, no digits, hour 25, February 30,
  // month 13, and trailing characters after a valid time.
  for (const char* bad : {"", "abc", "25:00:00", "2026-02-30", "2026-13-01", "12:00:00x"})
    EXPECT_FALSE(data::ParseSqlDateTime(bad, v)) << bad;
  // A time that is a hair below a whole second still shows that second.
  EXPECT_EQ(data::FormatSqlTime(TDateTime(10 * 3600.0 / 86400.0)), "10:00:00");
}

TEST_F(SqliteTest, ClockFunctionsFollowTheApplicationClock) {
  auto db = SqliteDatabase::OpenExisting(DbPath);
  // time() and date() with no argument must read this clock, while the same functions given
  // explicit text only split that text.
  SetNow(2026, 12, 10, 9, 5, 7);
  SqliteStatement s(*db, "select time(), date(), date('2001-02-03 04:05:06'), time('2001-02-03 04:05:06')");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(std::get<std::string>(s.Column(0)), "09:05:07");
  EXPECT_EQ(std::get<std::string>(s.Column(1)), "2026-12-10");
  EXPECT_EQ(std::get<std::string>(s.Column(2)), "2001-02-03");
  EXPECT_EQ(std::get<std::string>(s.Column(3)), "04:05:06");
}

// An opened database keeps a write-ahead log synced at checkpoints, so one commit per post
// costs no disk flush; another connection sees each commit at once, and closing the last
// connection folds the log back into the file.
TEST_F(SqliteTest, CommitsGoThroughAWriteAheadLogThatClosingFoldsBack) {
  {
    auto writer = SqliteDatabase::OpenExisting(DbPath);
    auto reader = SqliteDatabase::OpenExisting(DbPath);
    {
      SqliteStatement mode(*writer, "pragma journal_mode");
      ASSERT_TRUE(mode.Step());
      EXPECT_EQ(std::get<std::string>(mode.Column(0)), "wal");
      SqliteStatement sync(*writer, "pragma synchronous");
      ASSERT_TRUE(sync.Step());
      EXPECT_EQ(std::get<int64_t>(sync.Column(0)), 1);  // NORMAL
    }
    writer->Exec("insert into musictype (name) values ('Rock')");
    SqliteStatement seen(*reader, "select count(*) from musictype");
    ASSERT_TRUE(seen.Step());
    // Two rows, the seeded category plus the insert, and the reader sees the new row without the
    // writer closing.
    EXPECT_EQ(std::get<int64_t>(seen.Column(0)), 2);
  }
  // Both connections went out of scope above, so the log must already be folded into the file.
  EXPECT_FALSE(std::filesystem::exists(DbPath + "-wal"));
  auto again = SqliteDatabase::OpenExisting(DbPath);
  SqliteStatement count(*again, "select count(*) from musictype");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(std::get<int64_t>(count.Column(0)), 2);
}

// A database another connection holds locked is waited for a quarter of a second on the
// program's clock, then the write fails with SQLite's message; reading goes on meanwhile, and
// once the lock is gone the write goes through.
TEST_F(SqliteTest, AWriteWaitsAMomentForALockedDatabaseThenFails) {
  auto program = SqliteDatabase::OpenExisting(DbPath);
  auto other = SqliteDatabase::OpenExisting(DbPath);
  // The exclusive transaction stays open and keeps the lock until the commit further down.
  other->Exec("begin exclusive; insert into musictype (name) values ('Jazz')");
  int64_t before = Clock.MonotonicMs();
  try {
    program->Exec("insert into musictype (name) values ('Rock')");
    FAIL() << "the write went through a locked database";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "database is locked");
  }
  // Exact equality means the whole wait has to pass on the fixture's Clock.
  EXPECT_EQ(Clock.MonotonicMs() - before, 250);
  {
    SqliteStatement count(*program, "select count(*) from musictype");
    ASSERT_TRUE(count.Step());
    // One row: the other connection's uncommitted 'Jazz' stays invisible, and the failed 'Rock'
    // insert left nothing behind.
    EXPECT_EQ(std::get<int64_t>(count.Column(0)), 1);
  }
  other->Exec("commit");
  // After the commit the same insert must go through without throwing.
  program->Exec("insert into musictype (name) values ('Rock')");
}

TEST_F(SqliteTest, SchemaHasTheFiveTablesAndTheAllMusicCategory) {
  auto db = SqliteDatabase::OpenExisting(DbPath);
  // Filters out SQLite's own tables so only the schema's tables are compared.
  SqliteStatement t(*db, "select name from sqlite_master where type='table' and name not like 'sqlite%' order by name");
  std::vector<std::string> names;
  while (t.Step()) names.push_back(std::get<std::string>(t.Column(0)));
  EXPECT_EQ(names, (std::vector<std::string>{"db", "music", "music_Position", "musictype", "musictype_do"}));
  SqliteStatement m(*db, "select * from musictype");
  auto rows = Rows(m);
  // The schema seeds one row: id 1, the all-music name and 0 in the third column.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::get<int64_t>(rows[0][0]), 1);
  EXPECT_EQ(std::get<std::string>(rows[0][1]), "所有音乐");
  EXPECT_EQ(std::get<int64_t>(rows[0][2]), 0);
}

TEST_F(SqliteTest, MissingOrInvalidFileRaisesNamingItAndCreatesNothing) {
  std::string missing = Folder.File("nothere.dll");
  try {
    SqliteDatabase::OpenExisting(missing);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  // An empty file and a plain text file must both be refused, and the unchanged size proves the
  // open wrote nothing into either file.
  for (const char* content : {"", "this is not a database at all, just some text........"}) {
    std::string bad = Folder.File("bad.dll");
    std::ofstream(bad) << content;
    try {
      SqliteDatabase::OpenExisting(bad);
      FAIL() << "no error for '" << content << "'";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::filesystem::file_size(bad), std::string(content).size());
  }
}

TEST_F(SqliteTest, CreateDatabaseNeverTouchesAnExistingFile) {
  std::string path = Folder.File("other.dll");
  std::ofstream(path) << "keep me";
  // CreateDatabase returns false for a path that exists and must leave its bytes as they were.
  EXPECT_FALSE(data::CreateDatabase(path, datatest::SchemaText()));
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "keep me");
  // A schema that fails leaves no file behind.
  std::string broken = Folder.File("broken.dll");
  EXPECT_THROW(data::CreateDatabase(broken, "create table x(a); this is not sql;"), EDatabaseError);
  // Two entries means broken.dll was removed after its schema failed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()),
                          std::filesystem::directory_iterator()),
            2);  // VN.dll and other.dll
}

}  // namespace
