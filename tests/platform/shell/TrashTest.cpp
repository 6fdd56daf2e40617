/*
 * Tests for FreedesktopTrash. Each item moves into Trash/files under XDG_DATA_HOME, and a
 * .trashinfo file in Trash/info records its escaped original path and a deletion time taken from a
 * virtual clock. The tests cover numbering of clashing names, whole folders, failed moves, a move
 * across file systems, and the recorder installed through SetTrash. A last test makes a move while
 * the process ends.
 */
#include "platform/shell/Trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ShellTestDir.h"
#include "platform/shell/ShellPaths.h"
#include "platform/rtl/Clock.h"
#include "tests/support/ProgramEnd.h"
#include "tests/support/ServiceRecorders.h"

namespace {

using shelltest::Read;
using shelltest::TempHome;
using shelltest::Write;
namespace fs = std::filesystem;

class TrashTest : public ::testing::Test {
 protected:
  // The clock is set for each test so DeletionDate is fixed: (14*3600+7*60+9)/86400, that is
  // 50829/86400 of a day, gives 14:07:09.
  void SetUp() override { rtl::SetClock(&clock); }
  void TearDown() override { rtl::SetClock(nullptr); }
  // 2026-03-05 14:07:09 local time.
  rtl::VirtualClock clock{TDateTime(46086.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0)};
  // home is declared before trash, so its XDG variables are set before trash is built and are
  // unset only after trash is destroyed.
  TempHome home;
  shell::FreedesktopTrash trash;  // $XDG_DATA_HOME/Trash of the temporary home
};

TEST_F(TrashTest, MovesTheFileAndDescribesIt) {
  EXPECT_EQ(trash.Dir(), home / "data/Trash");
  std::string file = home / "music/Song one,50%.mp3";
  Write(file, "sound");
  ASSERT_TRUE(trash.MoveToTrash(file));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(Read(home / "data/Trash/files/Song one,50%.mp3"), "sound");
  // The file name is percent-escaped in Path: a space becomes %20, a comma %2C and a percent sign
  // %25.
  EXPECT_EQ(Read(home / "data/Trash/info/Song one,50%.mp3.trashinfo"),
            "[Trash Info]\nPath=" + shell::UriEscapePath(home / "music") + "/Song%20one%2C50%25.mp3\n"
            "DeletionDate=2026-03-05T14:07:09\n");
}

TEST_F(TrashTest, NameClashesGetNumberedNames) {
  // The first x.wav keeps its name, and later ones take a number before the extension, starting at
  // 2.
  for (int i = 0; i < 3; ++i) {
    Write(home / "a/x.wav", std::to_string(i));
    ASSERT_TRUE(trash.MoveToTrash(home / "a/x.wav"));
  }
  Write(home / "b/noext", "n");
  ASSERT_TRUE(trash.MoveToTrash(home / "b/noext"));
  Write(home / "c/noext", "m");
  // With no extension the number is appended, so the second noext becomes noext.2, and its info
  // names the c folder.
  ASSERT_TRUE(trash.MoveToTrash(home / "c/noext"));
  EXPECT_EQ(Read(home / "data/Trash/files/x.wav"), "0");
  EXPECT_EQ(Read(home / "data/Trash/files/x.2.wav"), "1");
  EXPECT_EQ(Read(home / "data/Trash/files/x.3.wav"), "2");
  EXPECT_EQ(Read(home / "data/Trash/files/noext.2"), "m");
  EXPECT_NE(Read(home / "data/Trash/info/noext.2.trashinfo").find("/c/noext\n"), std::string::npos);
}

TEST_F(TrashTest, FoldersMoveWholeAndMissingItemsFail) {
  Write(home / "dir/inner/f.txt", "f");
  ASSERT_TRUE(trash.MoveToTrash(home / "dir"));
  EXPECT_EQ(Read(home / "data/Trash/files/dir/inner/f.txt"), "f");
  EXPECT_FALSE(trash.MoveToTrash(home / "dir"));
  EXPECT_FALSE(trash.MoveToTrash(""));
  // A failure leaves no half-made entry behind.
  EXPECT_FALSE(fs::exists(home / "data/Trash/info/dir.2.trashinfo"));
}

TEST_F(TrashTest, AnotherFileSystemIsCopiedThenRemoved) {
  struct stat a{}, b{};
  // The cross-device case runs only when /dev/shm is on a different device from the temporary
  // home.
  if (stat("/dev/shm", &b) != 0 || stat((home / "").c_str(), &a) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system to test with";
  std::string dir = "/dev/shm/ostrovel-trash-" + std::to_string(getpid());
  Write(dir + "/far.mp3", "far away");
  Write(dir + "/folder/g.txt", "g");
  ASSERT_TRUE(trash.MoveToTrash(dir + "/far.mp3"));
  ASSERT_TRUE(trash.MoveToTrash(dir + "/folder"));
  EXPECT_FALSE(fs::exists(dir + "/far.mp3"));
  EXPECT_FALSE(fs::exists(dir + "/folder"));
  EXPECT_EQ(Read(home / "data/Trash/files/far.mp3"), "far away");
  EXPECT_EQ(Read(home / "data/Trash/files/folder/g.txt"), "g");
  EXPECT_NE(Read(home / "data/Trash/info/far.mp3.trashinfo").find("Path=" + dir + "/far.mp3\n"), std::string::npos);
  fs::remove_all(dir);
}

TEST(TrashRecorder, RecordsAndFailsOnRequest) {
  test::TrashRecorder recorder;
  // A path listed in Fail makes MoveToTrash return false but is still recorded, as /b is below.
  recorder.Fail = {"/b"};
  shell::SetTrash(&recorder);
  EXPECT_TRUE(shell::CurrentTrash().MoveToTrash("/a"));
  EXPECT_FALSE(shell::CurrentTrash().MoveToTrash("/b"));
  EXPECT_EQ(recorder.Paths(), (std::vector<std::string>{"/a", "/b"}));
  shell::SetTrash(nullptr);
}

// "从磁盘上删除" moves each item on a thread of its file's own: an item on a share that did not
// answer in time is moved only once it answers, which may be while the process ends. The home
// trash is still there then.
void TrashAsALateItemDoes() { shell::CurrentTrash().MoveToTrash("/nonexistent/item"); }

TEST(TrashEndTest, AnItemThatAnswersWhileTheProcessEndsFindsTheTrash) {
  // The threadsafe style re-runs the test binary for the child, and the child must exit with 0 and
  // write nothing to stderr, which "^$" matches.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(test::EndWhileAThreadReaches(TrashAsALateItemDoes), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
