/*
 * Runs the built mkdb tool as a separate process on temporary folders and checks the files it
 * leaves behind. It should make the database and the starting settings only when they are absent,
 * leave existing files unchanged in both bytes and write time, and fail on a missing folder.
 * RunMkdb quotes both paths and discards the tool's output, and Bytes reads a whole file so whole
 * contents can be compared.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/data/Sqlite.h"
#include "platform/rtl/IniFiles.h"
#include "tests/platform/data/DbFixture.h"

namespace {

// std::system returns a wait status. A child ended by a signal rather than by exiting maps to -1,
// so it can never pass an ASSERT_EQ against 0.
int RunMkdb(const std::string& Folder) {
  std::string cmd = std::string("'") + MKDB_PATH + "' '" + Folder + "' >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A file that cannot be opened reads as an empty string, because the unopened stream yields no
// characters.
std::string Bytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Mkdb, CreatesTheDatabaseOnceAndNeverTouchesItAgain) {
  datatest::TempFolder folder;
  std::string path = folder.File("VN.dll");
  ASSERT_EQ(RunMkdb(folder.Path()), 0);
  ASSERT_TRUE(std::filesystem::exists(path));
  {
    auto db = data::SqliteDatabase::OpenExisting(path);
    data::SqliteStatement s(*db, "select name from musictype where id = 1");
    ASSERT_TRUE(s.Step());
    // Row 1 of musictype proves the file was built from the schema and is not just an empty SQLite
    // file.
    EXPECT_EQ(std::get<std::string>(s.Column(0)), "所有音乐");
    // Changing the file here means identical bytes after the second run prove it was not made
    // again; the block closes the database before the bytes are read.
    db->Exec("insert into music (name) values ('kept')");
  }
  std::string before = Bytes(path);
  // The write time catches a rewrite that happened to produce the same bytes.
  auto stamp = std::filesystem::last_write_time(path);
  // The trailing slash takes the path where mkdb adds no separator of its own.
  ASSERT_EQ(RunMkdb(folder.Path() + "/"), 0);
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(std::filesystem::last_write_time(path), stamp);

  // Whatever the file holds, it stays as it is.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a database";
  ASSERT_EQ(RunMkdb(folder.Path()), 0);
  EXPECT_EQ(Bytes(path), "not a database");
  // Beside it only the starting settings.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 2);
}

TEST(Mkdb, WritesStartingSettingsOnceAndNeverTouchesSettingsThatExist) {
  datatest::TempFolder folder;
  const std::string config = folder.File("config.ini");
  ASSERT_EQ(RunMkdb(folder.Path()), 0);
  {
    TIniFile ini(config);
    // Each default "0" differs from the value the tool writes, so a missing key fails the check
    // rather than passing by accident.
    EXPECT_EQ(ini.ReadString("set", "自动运行", "0"), "是");
    EXPECT_EQ(ini.ReadString("set", "广播音量", "0"), "8");
    EXPECT_EQ(ini.ReadString("set", "音乐音量", "0"), "5");
    EXPECT_EQ(ini.ReadString("set", "播放时暂停音乐", "0"), "是");
    EXPECT_EQ(ini.ReadString("set", "播放完播放音乐", "0"), "是");
    std::vector<std::string> keys;
    ini.ReadSection("set", keys);
    EXPECT_EQ(keys.size(), 5u) << "nothing else: every other option keeps its default";
  }
  // The user's own settings stay as they are, also when the database is made anew.
  std::ofstream(config, std::ios::binary | std::ios::trunc) << "[set]\r\n广播音量=2\r\n";
  const auto stamp = std::filesystem::last_write_time(config);
  // Removing the database forces a run that does write, so the settings are checked against a run
  // with side effects.
  std::filesystem::remove(folder.File("VN.dll"));
  ASSERT_EQ(RunMkdb(folder.Path()), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.File("VN.dll")));
  EXPECT_EQ(Bytes(config), "[set]\r\n广播音量=2\r\n");
  EXPECT_EQ(std::filesystem::last_write_time(config), stamp);
}

// A database made before the starting settings existed (or kept when they were removed) gets
// them beside it, and stays as it is.
TEST(Mkdb, WritesStartingSettingsBesideADatabaseThatExists) {
  datatest::TempFolder folder;
  ASSERT_EQ(RunMkdb(folder.Path()), 0);
  const std::string config = folder.File("config.ini");
  // The settings from a fresh run serve as the reference for what the second run must write again.
  const std::string starting = Bytes(config);
  std::filesystem::remove(config);
  const std::string database = Bytes(folder.File("VN.dll"));
  ASSERT_EQ(RunMkdb(folder.Path()), 0);
  EXPECT_EQ(Bytes(config), starting);
  EXPECT_EQ(Bytes(folder.File("VN.dll")), database);
}

TEST(Mkdb, MissingFolderFailsAndCreatesNothing) {
  datatest::TempFolder folder;
  // stat fails for a path that does not exist, so mkdb exits with 1 and must not create the
  // folder.
  EXPECT_NE(RunMkdb(folder.File("nope")), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.File("nope")));
}

}  // namespace
