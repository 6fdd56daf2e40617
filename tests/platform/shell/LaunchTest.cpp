/*
 * Checks how MapShellExecute turns a verb, a file, its parameters and a directory into either a
 * Command, an argv with a working directory, or a shell error code, and that SpawnLauncher starts
 * such a command. Programs named with a .exe suffix are looked up without it in the given
 * directory; the shutdown and explorer names become /bin/sh scripts that receive their values as
 * separate arguments; other documents open through xdg-open. One test runs the mapping over a
 * share that does not answer, on virtual time, to show the wait is paid once per share.
 */
#include "platform/shell/Launch.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ShellTestDir.h"
#include "platform/os/FileCalls.h"
#include "platform/os/FileLooks.h"
#include "platform/shell/ShellPaths.h"
#include "tests/support/HeadlessLoop.h"
#include "tests/support/StalledFiles.h"

namespace {

using shell::Command;
using shell::MapShellExecute;
using shelltest::TempHome;

// Creates a runnable script so the mapping finds a real program at the path.
void MakeExecutable(const std::string& path) {
  shelltest::Write(path, "#!/bin/sh\n");
  chmod(path.c_str(), 0755);
}

TEST(ShellExecuteMapping, ProgramsBesideTheExecutable) {
  TempHome home;
  std::string exeDir = home / "app";
  MakeExecutable(exeDir + "/quorvex");
  // The .exe suffix is dropped, for an absolute path as for a bare name, and the program runs in
  // the given directory.
  auto a = MapShellExecute("open", exeDir + "/quorvex.exe", "", "", exeDir);
  ASSERT_TRUE(a.command);
  EXPECT_EQ(*a.command, (Command{{exeDir + "/quorvex"}, exeDir}));
  // Parameters split at blanks, with double quotes grouping two words into one argument and being
  // removed.
  auto b = MapShellExecute("open", "quorvex.exe", "-x \"two words\"", "", exeDir);
  ASSERT_TRUE(b.command);
  EXPECT_EQ(b.command->argv, (std::vector<std::string>{exeDir + "/quorvex", "-x", "two words"}));
  // A missing file in an existing folder is FileNotFound, a missing folder PathNotFound, and an
  // empty name FileNotFound.
  EXPECT_EQ(MapShellExecute("open", exeDir + "/absent.exe", "", "", exeDir).error, shell::kShellFileNotFound);
  EXPECT_EQ(MapShellExecute("open", home / "nowhere/absent.exe", "", "", exeDir).error, shell::kShellPathNotFound);
  EXPECT_EQ(MapShellExecute("open", "", "", "", exeDir).error, shell::kShellFileNotFound);
}

TEST(ShellExecuteMapping, ShutdownPowersOffAfterTheDelay) {
  // The delay reaches the script as its own argument rather than inside the script text, and the
  // flag picks power-off or reboot.
  auto a = MapShellExecute("open", "shutdown.exe", "-s -f -t 10", "", "/x");
  ASSERT_TRUE(a.command);
  const auto& argv = a.command->argv;
  ASSERT_EQ(argv.size(), 5u);
  EXPECT_EQ(argv[0], "/bin/sh");
  EXPECT_EQ(argv[2], "sleep \"$1\"; systemctl poweroff -i || shutdown -h now");
  EXPECT_EQ(argv[4], "10");
  // The name matches in any case, and without -t the delay is 30.
  auto r = MapShellExecute("open", "SHUTDOWN.EXE", "-r", "", "/x");
  ASSERT_TRUE(r.command);
  EXPECT_EQ(r.command->argv[2], "sleep \"$1\"; systemctl reboot || shutdown -r now");
  EXPECT_EQ(r.command->argv[4], "30");
  // A flag set with neither action, such as -a alone, has no association.
  EXPECT_EQ(MapShellExecute("open", "shutdown.exe", "-a", "", "/x").error, shell::kShellNoAssociation);
}

TEST(ShellExecuteMapping, ExplorerShowsTheFileInItsFolder) {
  TempHome home;
  std::string file = home / "music/a b,c.mp3";
  shelltest::Write(file, "x");
  // The select form asks the file manager to show the item, and if that fails the script opens the
  // folder passed as the last argument.
  auto a = MapShellExecute("open", "explorer.exe", "/e,/select," + file, "", "/x");
  ASSERT_TRUE(a.command);
  const auto& argv = a.command->argv;
  ASSERT_EQ(argv.size(), 6u);
  EXPECT_NE(argv[2].find("org.freedesktop.FileManager1.ShowItems"), std::string::npos);
  EXPECT_NE(argv[2].find("|| exec xdg-open \"$2\""), std::string::npos);
  // The file's URI escapes the blank and comma of its name as %20 and %2C.
  EXPECT_EQ(argv[4], "file://" + shell::UriEscapePath(home / "music") + "/a%20b%2Cc.mp3");
  EXPECT_EQ(argv[5], home / "music");
  // A plain folder argument is opened directly with xdg-open.
  auto folder = MapShellExecute("open", "explorer.exe", home / "music", "", "/x");
  ASSERT_TRUE(folder.command);
  EXPECT_EQ(folder.command->argv, (std::vector<std::string>{"xdg-open", home / "music"}));
  // Selecting a file that is gone fails before any command is built.
  EXPECT_EQ(MapShellExecute("open", "explorer.exe", "/e,/select," + home / "gone.mp3", "", "/x").error,
            shell::kShellFileNotFound);
}

// Showing a song on a share that does not answer in its folder: the launch's look waits for the
// limit once, on the program's clock, and the song counts as not there; the share is given up
// with it, so that showing another of its songs costs nothing. Once the share answers, its
// songs are shown again.
TEST(ShellExecuteMapping, ASongOnAShareThatDoesNotAnswerCostsTheLimitOnce) {
  TempHome home;
  test::THeadlessLoop loop;
  shelltest::StalledScope stalled;
  test::StalledFiles& files = stalled.Files;
  const std::string song = home / "net/song.mp3", other = home / "net/Live/other.mp3";
  shelltest::Write(song, "x");
  shelltest::Write(other, "x");
  // Everything under net stops answering, both songs included.
  files.Stall(home / "net");

  const int64_t from = loop.ElapsedMs();
  EXPECT_EQ(MapShellExecute("open", "explorer.exe", "/e,/select," + song, "", "/x").error,
            shell::kShellFileNotFound);
  // The differences are compared exactly, so the one wait is counted on the loop's clock: the
  // first look costs one limit before the song counts as absent.
  EXPECT_EQ(loop.ElapsedMs() - from, os::kFileTimeLimitMs);
  EXPECT_EQ(MapShellExecute("open", "explorer.exe", "/e,/select," + other, "", "/x").error,
            shell::kShellFileNotFound);
  EXPECT_EQ(loop.ElapsedMs() - from, os::kFileTimeLimitMs) << "the share was given up with the first look";

  // WaitForFileCalls, given up to 10000 ms, must see the released calls finish before the share is
  // looked at again.
  files.AnswerAll();
  ASSERT_TRUE(os::WaitForFileCalls(10000));
  // The share that was given up is tried again and now answers.
  EXPECT_TRUE(MapShellExecute("open", "explorer.exe", "/e,/select," + other, "", "/x").command);
}

TEST(ShellExecuteMapping, DocumentsOpenWithTheDesktopsChoice) {
  TempHome home;
  shelltest::Write(home / "doc.txt", "x");
  // An empty verb acts as open and hands the document to xdg-open; print has no association.
  auto a = MapShellExecute("", home / "doc.txt", "", "", "/x");
  ASSERT_TRUE(a.command);
  EXPECT_EQ(a.command->argv, (std::vector<std::string>{"xdg-open", home / "doc.txt"}));
  EXPECT_EQ(MapShellExecute("print", home / "doc.txt", "", "", "/x").error, shell::kShellNoAssociation);
  EXPECT_EQ(MapShellExecute("open", home / "nothing.txt", "", "", "/x").error, shell::kShellFileNotFound);
}

TEST(SpawnLauncher, StartsDetachedWithoutOurDescriptors) {
  TempHome home;
  std::string out = home / "out.txt";
  // F_DUPFD gives the lowest free descriptor at or above 50 without close-on-exec, so the child
  // would inherit it unless the launcher closes it.
  int leaked = fcntl(1, F_DUPFD, 50);  // a descriptor the child must not see
  // The child writes its session id and descriptor numbers to a temporary file and renames it, so
  // the poll never reads a half-written answer.
  std::string script = "echo \"$(ps -o sid= -p $$ | tr -d ' ') $(ls /proc/$$/fd | sort -n | tr '\\n' ' ')\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"";
  shell::SpawnLauncher launcher;
  std::string error;
  ASSERT_TRUE(launcher.Start(Command{{"/bin/sh", "-c", script, "sh", out}, home / ""}, error)) << error;
  // The child's answer, however long a busy machine takes to start its programs.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string text = shelltest::Read(out);
  // leaked stays open until the child has answered, so it was open throughout the launch.
  close(leaked);
  ASSERT_FALSE(text.empty());
  // A session of its own, and only the standard descriptors (plus the one ls reads with).
  EXPECT_NE(text.substr(0, text.find(' ')), std::to_string(getsid(0)));
  // Blanks on both sides match whole numbers only, so 5 cannot match inside 50.
  EXPECT_EQ(text.find(" " + std::to_string(leaked) + " "), std::string::npos) << text;
  // A program that does not exist makes Start fail with a message.
  EXPECT_FALSE(launcher.Start(Command{{"/no/such/program"}, ""}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
