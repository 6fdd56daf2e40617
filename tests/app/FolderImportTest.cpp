// Importing a whole folder of songs while the program runs, through the music list's "添加整个文件夹"
// and the category window's: the folder's listing and the length of every file are waited for
// with the program's timers running, so a task due meanwhile plays on its second; a file or a
// folder on a share that stops answering is given up after 5 s and logged, and two files in a
// row that do not answer end the import, the rest of the folder left out and counted, holding
// no more threads than the length reader's own; the end of the session ends an import at once,
// keeping what it imported; a named pipe never holds an import.
// The simulated engine's file layer stands in for the share. The day starts on Monday
// 2026-01-05 at 07:59:00.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <utility>

#include "app/musicset.h"
#include "platform/media/FileCalls.h"
#include "platform/media/GstEngine.h"
#include "platform/media/LengthReader.h"
#include "tests/app/AppFixture.h"
#include "tests/platform/media/AudioFiles.h"
#include "tests/platform/media/NamedPipe.h"
#include "tests/platform/media/SlowShare.h"
#include "tests/platform/os/SlowFiles.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/Threads.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;

// The window whose "添加整个文件夹" imports.
struct TImportWindow {
  const char* Name;
  bool Categories;     // the category window's (into category 2), else the music list's
  const char* Prefix;  // the start of its log lines
};

void PrintTo(const TImportWindow& Window, std::ostream* Out) { *Out << Window.Name; }

// Prefix and I with Digits digits ("s007").
std::string Numbered(const std::string& Prefix, int I, int Digits) {
  std::string number = std::to_string(I);
  return Prefix + std::string(static_cast<size_t>(std::max(0, Digits - static_cast<int>(number.size()))), '0') + number;
}

class FolderImport : public StalledShareTest {
 protected:
  ~FolderImport() override { Form5 = nullptr; }

  // The shop's morning in automatic mode with a task "notice" of 5 s at 07:59:03, and the folder
  // "share" holding the songs Names (a.mp3, b.mp3 and c.mp3 unless given); the program started
  // at 07:59:00 and run to 07:59:01.
  std::string StartWithAFolderAndATaskAt3(const Lines& Names = {"a.mp3", "b.mp3", "c.mp3"}) {
    WriteConfig(ShopOptions());
    AddTask({.Name = "notice", .PTime = "07:59:03"}, 5 * test::kSecond);
    const std::string dir = App.PathInExeDir("share");
    for (const std::string& name : Names) AudioFile(dir, name, 60);
    Db->Exec("insert into musictype (id, name, \"sum\") values (2, 'Rock', 0)");
    StartProgram();
    RunUntil(7, 59, 1);
    return dir;
  }
  // The "添加整个文件夹" of the category window or of the music list on Folder.
  void Import(const std::string& Folder, bool Categories) {
    ChooseFolder(Folder);
    if (!Categories) {
      Form1->N19->Click();
      return;
    }
    if (!Form5) {
      MakeForm<TForm5>(Form1)->Show();
      App.ProcessMessages();
      ASSERT_TRUE(Form5->ADOQuery2->Locate("name", "Rock", 0));
      App.ProcessMessages();
    }
    Form5->N6->Click();
  }
  // StartWithAFolderAndATaskAt3 with the songs s00.mp3 to s<Count - 1>.mp3, whose names All
  // gets.
  std::string StartWithSongsAndATaskAt3(int Count, Lines& All) {
    Lines names;
    for (int i = 0; i < Count; ++i) {
      All.push_back(Numbered("s", i, 2));
      names.push_back(All.back() + ".mp3");
    }
    return StartWithAFolderAndATaskAt3(names);
  }
  // The songs of the music table, by name, in the order they were added.
  Lines Imported() {
    Lines out;
    data::SqliteStatement s(*Db, "select name from music order by id");
    while (s.Step()) out.push_back(std::get<std::string>(s.Column(0)));
    return out;
  }
  static std::string At() { return FormatDateTime("hh:nn:ss", Now()); }
  // The import of Folder as Import, with a click that comes 1 s into it; the time the click
  // was taken, once the import is over.
  std::string ImportWithAClick(const std::string& Folder, bool Categories) {
    os::TInputEvent click;
    click.Kind = os::TInputEvent::ButtonDown;
    click.Time = rtl::CurrentClock().MonotonicMs() + 1000;
    os::PostInput(click);
    Import(Folder, Categories);
    if (!App.RunUntil([] { return !os::NextInputDeadline(); }, 60 * test::kSecond)) return "never";
    return At();
  }
};

class FolderImportTest : public FolderImport, public ::testing::WithParamInterface<TImportWindow> {
 protected:
  void Import(const std::string& Folder) { FolderImport::Import(Folder, GetParam().Categories); }
  std::string ImportWithAClick(const std::string& Folder) {
    return FolderImport::ImportWithAClick(Folder, GetParam().Categories);
  }
  std::string Line(const std::string& At, const std::string& Text) {
    return "20260105 " + At + " " + GetParam().Prefix + Text + "\r\n";
  }

  // The end (the session's, or the main window's close, confirmed) asked for 1.5 s into an import
  // that waits for a file that does not answer.
  void ExpectAnEndToStopTheImport(os::TInputEvent::TKind Kind) {
    const std::string dir = StartWithAFolderAndATaskAt3();
    StallPath(dir + "/b.mp3");
    test::TScriptedAnswers answers;
    if (Kind == os::TInputEvent::Close) answers.Answer(IDOK, "真的关闭程序？");
    os::TInputEvent end;
    end.Kind = Kind;
    end.Wnd = Form1->Handle();
    end.Time = rtl::CurrentClock().MonotonicMs() + 1500;
    os::PostInput(end);
    const auto from = std::chrono::steady_clock::now();
    Import(dir);
    EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(2));
    EXPECT_EQ(At(), "07:59:02");
    EXPECT_EQ(Imported(), Lines{"a"});
    EXPECT_EQ(ErrLog(), "");
    EXPECT_EQ(answers.Pending(), 0u);
    EXPECT_FALSE(Application->Terminated());
    App.ProcessMessages();
    EXPECT_TRUE(Application->Terminated()) << "the quit request was kept for the program's loop";
  }
};

INSTANTIATE_TEST_SUITE_P(Windows, FolderImportTest,
                         ::testing::Values(TImportWindow{"MusicList", false, "添加文件夹歌曲列表异常！ "},
                                           TImportWindow{"Categories", true, "添加文件夹歌曲列表异常！  "}),
                         [](const ::testing::TestParamInfo<TImportWindow>& Info) { return std::string(Info.param.Name); });

// A file that does not answer costs the import 5 s of the program's clock, during which the
// task due plays on its second; then the file is left out and logged, and the rest come in.
TEST_P(FolderImportTest, AFileThatDoesNotAnswerIsLeftOutAndLoggedWhileATaskPlaysOnItsSecond) {
  const std::string dir = StartWithAFolderAndATaskAt3();
  StallPath(dir + "/b.mp3");
  Import(dir);
  EXPECT_EQ(At(), "07:59:06");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
  EXPECT_EQ(Imported(), (Lines{"a", "c"}));
  EXPECT_EQ(ErrLog(), "20260105 07:59:06 " + std::string(GetParam().Prefix) +
                          "The file did not answer within 5 s: " + dir + "/b.mp3\r\n");
  EXPECT_EQ(Scalar("select group_concat(distinct status) from music"), GetParam().Categories ? "2" : "null");
}

// A share that lists its files but never delivers them: the songs a and b, then 200 files that
// do not answer. The second of those in a row ends the import 10 s in, one line naming the
// folder and the 198 files left out; a and b stay (the category window's count too, and its box
// says why). The task due plays on its second, a click waits no longer than the import, and the
// share holds no more threads than the length reader's own.
TEST_P(FolderImportTest, TwoFilesInARowThatDoNotAnswerEndTheImportKeepingTheSongsBefore) {
  Lines names{"a.mp3", "b.mp3"};
  for (int i = 0; i < 200; ++i) names.push_back(Numbered("s", i, 3) + ".mp3");
  const std::string dir = StartWithAFolderAndATaskAt3(names);
  for (size_t i = 2; i < names.size(); ++i) StallPath(dir + "/" + names[i]);
  const std::string ended = "The import ended after 2 files in a row did not answer; 198 files left out";
  test::TScriptedAnswers answers;
  if (GetParam().Categories) answers.Answer(IDOK, "添加文件夹歌曲列表异常！\r" + ended);
  EXPECT_EQ(ImportWithAClick(dir), "07:59:11");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
  EXPECT_EQ(Imported(), (Lines{"a", "b"}));
  const std::string late = "The file did not answer within 5 s: ";
  EXPECT_EQ(ErrLog(), Line("07:59:06", late + dir + "/s000.mp3") + Line("07:59:11", late + dir + "/s001.mp3") +
                          Line("07:59:11", ended + ": " + dir));
  if (GetParam().Categories) {
    EXPECT_EQ(Scalar("select \"sum\" from musictype where id=2"), "2");
  }
  EXPECT_EQ(answers.Pending(), 0u);
  const int most = static_cast<int>(media::TLengthReader::kMaxThreads);
  EXPECT_LE(Services.Engine.HeldCalls(), most);
  EXPECT_LE(test::ProcessThreads("lengths"), most);
}

// One file of twenty that does not answer costs the import its 5 s and one held thread; the
// other nineteen come in, the task due plays on its second and a click waits for no more.
TEST_P(FolderImportTest, OneFileOfTwentyThatDoesNotAnswerCostsOnlyItself) {
  Lines names;
  for (int i = 0; i < 20; ++i) names.push_back(Numbered("f", i, 2) + ".mp3");
  const std::string dir = StartWithAFolderAndATaskAt3(names);
  StallPath(dir + "/f05.mp3");
  EXPECT_EQ(ImportWithAClick(dir), "07:59:06");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
  Lines kept;
  for (int i = 0; i < 20; ++i)
    if (i != 5) kept.push_back(Numbered("f", i, 2));
  EXPECT_EQ(Imported(), kept);
  EXPECT_EQ(ErrLog(), Line("07:59:06", "The file did not answer within 5 s: " + dir + "/f05.mp3"));
  if (GetParam().Categories) {
    EXPECT_EQ(Scalar("select \"sum\" from musictype where id=2"), "19");
  }
  EXPECT_EQ(Services.Engine.HeldCalls(), 1);
  EXPECT_LE(test::ProcessThreads("lengths"), static_cast<int>(media::TLengthReader::kMaxThreads));
}

// A folder whose listing does not answer ends the import as a folder that cannot be read does,
// after 5 s during which the task due plays on its second; the category window shows why. While
// it still hangs, another import of it is refused at once.
TEST_P(FolderImportTest, AFolderThatDoesNotAnswerEndsTheImportWhileATaskPlaysOnItsSecond) {
  const std::string dir = StartWithAFolderAndATaskAt3();
  StallPath(dir);
  test::TScriptedAnswers answers;
  const std::string late = "The folder did not answer within 5 s: " + dir;
  const std::string hangs = "The file still does not answer: " + dir;
  if (GetParam().Categories) answers.Answer(IDOK, "添加文件夹歌曲列表异常！\r" + late).Answer(IDOK, hangs);
  // The category window names the folder again after the reason, as for a song that fails.
  const std::string again = GetParam().Categories ? " " + dir + "/" : "";
  Import(dir);
  EXPECT_EQ(At(), "07:59:06");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
  Import(dir);
  EXPECT_EQ(At(), "07:59:06");
  EXPECT_TRUE(Imported().empty());
  const std::string line = "20260105 07:59:06 " + std::string(GetParam().Prefix);
  EXPECT_EQ(ErrLog(), line + late + again + "\r\n" + line + hangs + again + "\r\n");
  EXPECT_EQ(answers.Pending(), 0u);
}

// The program is asked to end while the import waits for a file that does not answer: the
// import stops at once, keeping the song added before, and the program's loop ends.
TEST_P(FolderImportTest, TheSessionsEndStopsAnImportAtOnceKeepingWhatItImported) {
  ExpectAnEndToStopTheImport(os::TInputEvent::EndSession);
}

// The same when the window manager closes the main window and the user confirms.
TEST_P(FolderImportTest, ClosingTheMainWindowStopsAnImportAtOnceKeepingWhatItImported) {
  ExpectAnEndToStopTheImport(os::TInputEvent::Close);
}

// Files that do not answer with a song between them are no run: each is left out and logged,
// and the import goes on to its end.
using FolderImportApartTest = FolderImport;

TEST_F(FolderImportApartTest, FilesThatDoNotAnswerWithASongBetweenThemDoNotEndTheImport) {
  const std::string dir = StartWithAFolderAndATaskAt3({"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"});
  StallPath(dir + "/b.mp3");
  StallPath(dir + "/d.mp3");
  Import(dir, false);
  EXPECT_EQ(Imported(), (Lines{"a", "c", "e"}));
  const std::string line = " 添加文件夹歌曲列表异常！ The file did not answer within 5 s: " + dir;
  EXPECT_EQ(ErrLog(), "20260105 07:59:06" + line + "/b.mp3\r\n20260105 07:59:11" + line + "/d.mp3\r\n");
}

// A share that answers every call but slowly, each in 1–3 s (or in 2–4 s): a file's measurement
// (an open and three reads) takes far more than 5 s in all, yet every file comes in, nothing is
// logged and the task due meanwhile plays on its second.
class FolderImportSlowShareTest : public FolderImport, public ::testing::WithParamInterface<std::pair<int, int>> {};

INSTANTIATE_TEST_SUITE_P(Delays, FolderImportSlowShareTest, ::testing::Values(std::pair{1000, 3000}, std::pair{2000, 4000}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& Info) {
                           return std::to_string(Info.param.first / 1000) + "to" + std::to_string(Info.param.second / 1000) + "s";
                         });

TEST_P(FolderImportSlowShareTest, EveryFileOfAShareWhoseCallsKeepAnsweringComesIn) {
  constexpr int kFiles = 10;
  Lines all;
  const std::string dir = StartWithSongsAndATaskAt3(kFiles, all);
  {
    mediatest::TSlowShare share(Starts, dir, 4, mediatest::TSlowShare::Between(GetParam().first, GetParam().second),
                                kFiles);
    media::SetEngine(&share);
    Import(dir, false);
    media::SetEngine(&Starts);
  }
  EXPECT_EQ(Imported(), all);
  EXPECT_EQ(ErrLog(), "");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
}

// The same share's songs added one by one ("添加文件" of the music list) and as a task ("添加"):
// each length is measured however long its calls take in all.
TEST_P(FolderImportSlowShareTest, SongsAndATaskAddedFromAShareWhoseCallsKeepAnsweringAreMeasured) {
  const std::string dir = StartWithAFolderAndATaskAt3();
  {
    // The window's thread measures the files one after the other: no thread of the share's goes
    // on to a next file of its own (0 files).
    mediatest::TSlowShare share(Starts, dir, 4, mediatest::TSlowShare::Between(GetParam().first, GetParam().second),
                                0);
    media::SetEngine(&share);
    ChooseFiles({dir + "/a.mp3", dir + "/b.mp3", dir + "/c.mp3"});
    Form1->N13->Click();
    ChooseFiles({dir + "/a.mp3"});
    Form1->N2->Click();
    media::SetEngine(&Starts);
  }
  EXPECT_EQ(Scalar("select group_concat(name || ' ' || timel, ', ') from music"), "a 01:00, b 01:00, c 01:00");
  EXPECT_EQ(Scalar("select timel from db where filenameall = '" + dir + "/a.mp3'"), "01:00");
  EXPECT_EQ(ErrLog(), "");
}

// On a slow share, only a file one of whose calls stops answering counts as not answering: it is
// left out and logged, and the slow file after it is no second in a row. Two such files in a row
// end the import.
TEST_F(FolderImportApartTest, OnASlowShareOnlyAFileWithACallThatStopsAnsweringIsLeftOut) {
  constexpr int kFiles = 8;
  Lines names;
  for (int i = 0; i < kFiles; ++i) names.push_back(Numbered("s", i, 2) + ".mp3");
  const std::string dir = StartWithAFolderAndATaskAt3(names);
  const std::set<std::string> stopping{dir + "/s02.mp3", dir + "/s05.mp3", dir + "/s06.mp3"};
  const mediatest::TSlowShare::TDelay slow = mediatest::TSlowShare::Between(1000, 3000);
  {
    mediatest::TSlowShare share(
        Starts, dir, 4,
        [&](const std::string& Path, int Call) { return stopping.count(Path) && Call == 1 ? -1 : slow(Path, Call); },
        kFiles);
    media::SetEngine(&share);
    Import(dir, false);
    media::SetEngine(&Starts);
  }
  EXPECT_EQ(Imported(), (Lines{"s00", "s01", "s03", "s04"}));
  const std::string line = " 添加文件夹歌曲列表异常！ ";
  const std::string log = ErrLog();
  EXPECT_NE(log.find(line + "The file did not answer within 5 s: " + dir + "/s02.mp3\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(line + "The file did not answer within 5 s: " + dir + "/s06.mp3\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(line + "The import ended after 2 files in a row did not answer; 1 file left out: " + dir),
            std::string::npos)
      << log;
}

// A share of 20 songs whose every call answers 4-4.9 s late, the folder's open and read as each
// file's measurement: the listing takes more than 5 s in all, yet it is waited for as its calls
// keep answering, and every song comes in, nothing logged, the task due meanwhile playing on its
// second.
TEST_F(FolderImportApartTest, EveryFileOfAShareWhoseEveryLookTakesAlmostTheLimitComesIn) {
  constexpr int kFiles = 20;
  Lines all;
  const std::string dir = StartWithSongsAndATaskAt3(kFiles, all);
  {
    mediatest::TSlowShare share(Starts, dir, 1, mediatest::TSlowShare::Between(4000, 4900), kFiles);
    ostest::TSlowFiles files(Services.Engine.Files(), dir, ostest::TSlowFiles::Between(4000, 4900));
    media::SetEngine(&share);
    os::SetFileSystem(&files);
    Import(dir, false);
    os::SetFileSystem(&Services.Engine.Files());
    media::SetEngine(&Starts);
  }
  EXPECT_EQ(Imported(), all);
  EXPECT_EQ(ErrLog(), "");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
}

// A named pipe among the songs, with the real engine: it is not waited for, has no length and is
// left out; the other songs come in with their lengths. Adding the pipe as a file leaves no row,
// and a task made of it has no length. (Real time; the pipe's guard lets go of whatever waits
// on it after 10 s, failing the test instead of hanging it.)
class NamedPipeImportTest : public AppTest {
 protected:
  NamedPipeImportTest() : AppTest(test::LocalDateTime(2026, 1, 5, 7, 59, 0), test::THeadlessLoop::RealTime) {
    media::SetEngine(&Real);
  }
  ~NamedPipeImportTest() override {
    media::WaitForFileCalls(20000);
    media::SetEngine(&Services.Engine);
  }
  media::GstEngine Real{media::GstEngine::Output::Null};
};

TEST_F(NamedPipeImportTest, ANamedPipeNeverHoldsAnImportOrALengthRead) {
  const std::string dir = App.PathInExeDir("songs");
  fs::create_directories(dir);
  mediatest::WriteSilentWav(dir + "/a.wav", 2000);
  mediatest::WriteSilentWav(dir + "/c.wav", 3000);
  mediatest::TPipeGuard pipe(dir + "/b.mp3", std::chrono::seconds(10));
  ASSERT_TRUE(pipe.Made());
  StartProgram();
  ChooseFolder(dir);
  Form1->N19->Click();
  EXPECT_EQ(Scalar("select group_concat(name || ' ' || timel, ', ') from music"), "a 00:02, c 00:03");
  ChooseFiles({pipe.Path()});
  Form1->N13->Click();
  EXPECT_EQ(Scalar("select count(*) from music"), "2");
  Form1->N2->Click();
  EXPECT_EQ(Scalar("select ifnull(timel, 'none') from db where filenameall='" + pipe.Path() + "'"), "");
  EXPECT_EQ(ErrLog(), "");
  EXPECT_FALSE(pipe.Released()) << "something opened the pipe and waited for a writer";
}

// What the program does while an import waits leaves the import whole: the song that plays ends
// and the music goes on (the music list's cursor moves), a slot starts and the music list is read
// anew for its category, a task plays. The import then ends with every song that answered.
using FolderImportWhilePlayingTest = FolderImport;

TEST_F(FolderImportWhilePlayingTest, WhatRunsMeanwhileLeavesTheImportWhole) {
  auto options = ShopOptions();
  options["时段播放"] = "是";
  WriteConfig(options);
  AddSong("one", 0, 1500);
  AddSong("two", 0, 10 * test::kMinute);
  AddSong("three", 3, 10 * test::kMinute);
  AddSlot("07:59:03", "08:10:00", 3);
  AddTask({.Name = "notice", .PTime = "07:59:04"}, 1 * test::kSecond);
  const std::string dir = App.PathInExeDir("share");
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) AudioFile(dir, name, 60);
  StartProgram();
  RunUntil(7, 59, 1);
  ASSERT_EQ(Calls("play"), Lines{"one.mp3"});
  StallPath(dir + "/b.mp3");
  Import(dir, false);
  EXPECT_EQ(At(), "07:59:06");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:04"});
  EXPECT_EQ(Starts.Of("three.mp3"), Lines{"07:59:03"});
  EXPECT_EQ(Imported(), (Lines{"one", "two", "three", "a", "c"}));
  EXPECT_EQ(ErrLog(), "20260105 07:59:06 添加文件夹歌曲列表异常！ The file did not answer within 5 s: " + dir + "/b.mp3\r\n");
  EXPECT_EQ(Form1->ADOQuery3_music->State(), dsBrowse);
  RunUntil(7, 59, 10);
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
}

}  // namespace
