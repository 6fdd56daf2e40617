// Files on a share that stops answering, beside local ones: a task, a prelude or a song whose
// file does not answer costs only itself. The simulated engine's file layer holds every look at
// a stalled file. The day starts on Monday 2026-01-05 at 07:59:00.
#include <algorithm>

#include "platform/media/FileCalls.h"
#include "tests/app/AppFixture.h"
#include "tests/platform/media/SlowShare.h"

namespace {

using namespace apptest;

class StalledFileTest : public StalledShareTest {
 protected:
  // From now on the file holds every look at it.
  std::string Stall(const std::string& Name) { return StallPath(App.PathInExeDir(Name)); }
  int Lines(const std::string& Text) { return static_cast<int>(std::count(Text.begin(), Text.end(), '\n')); }
  // Runs the program until Hour:Minute:Second, when Player plays the file Name, which from then
  // on holds every call on it (its reads too, so that the play stands still); its path.
  std::string StallWhilePlaying(TMediaPlayer* Player, const std::string& Name, int Hour, int Minute, int Second) {
    RunUntil(Hour, Minute, Second);
    EXPECT_EQ(Player->Mode(), mpPlaying);
    EXPECT_EQ(Player->FileName(), App.PathInExeDir(Name));
    return Stall(Name);
  }

  // The shop's morning: music, a task "share" at 08:00:00 whose file stalls, with two repeats,
  // and a local task at LocalAt.
  std::string ShareThenLocal(const std::string& LocalAt) {
    WriteConfig(ShopOptions());
    AddSong("song", 0, 10 * test::kMinute);
    AddTask({.Name = "share", .PTime = "08:00:00", .Num = 2}, 20 * test::kSecond);
    AddTask({.Name = "local", .PTime = LocalAt}, 5 * test::kSecond);
    std::string path = Stall("share.mp3");
    StartProgram();
    return path;
  }
};

// The task whose file does not answer is logged once with the cause when its time is up: 5 s
// after its file was first asked, for its pre-roll 3 s ahead of its second. Its repeats end and
// the music comes back; the local task plays on its second.
TEST_F(StalledFileTest, ATaskWhoseFileDoesNotAnswerIsLoggedOnceAndTheNextPlaysOnItsSecond) {
  std::string path = ShareThenLocal("08:00:08");
  RunUntil(8, 0, 6);
  EXPECT_EQ(ErrLog(), "20260105 08:00:02 广播播放异常！ share The file did not answer within 5 s: " + path + "\r\n");
  EXPECT_TRUE(Started().empty()) << "starting the program again brings no share back";
  EXPECT_FALSE(Form1->num1->Enabled());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_TRUE(Form1->FcPanel6_music->Visible());
  RunUntil(8, 1, 0);
  EXPECT_EQ(Starts.Of("local.mp3"), apptest::Lines{"08:00:08"});
  EXPECT_TRUE(Starts.Of("share.mp3").empty());
  EXPECT_EQ(Lines(ErrLog()), 1);
}

// A local task due while the program still waits for the stalled file takes the broadcast
// over on its second; the task that never played is logged then, and its repeats end.
TEST_F(StalledFileTest, ALocalTaskDueWhileTheFileIsWaitedForPlaysOnItsSecond) {
  std::string path = ShareThenLocal("08:00:01");
  RunUntil(8, 1, 0);
  EXPECT_EQ(Starts.Of("local.mp3"), apptest::Lines{"08:00:01"});
  EXPECT_FALSE(Form1->num1->Enabled());
  EXPECT_EQ(ErrLog(), "20260105 08:00:01 广播播放异常！ share The file did not answer before the next broadcast: " +
                          path + "\r\n");
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
}

// A file that answers late with a failure is handled as one that fails at once: logged by the
// task's name with why, the broadcast ended (a bad file starts no restart companion).
TEST_F(StalledFileTest, AFileThatAnswersLateWithAFailureIsHandledAsAnUnplayableOne) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  AddTask({.Name = "bad", .PTime = "08:00:00", .Path = AddBrokenAudio("bad.mp3")});
  std::string bad = Stall("bad.mp3");
  StartProgram();
  RunUntil(8, 0, 2);
  EXPECT_EQ(ErrLog(), "");
  Services.Engine.AnswerFile(bad);
  ASSERT_TRUE(media::WaitForFileCalls(10000));
  RunUntil(8, 0, 3);
  EXPECT_EQ(ErrLog(), "20260105 08:00:02 广播播放异常！ bad The file's format cannot be played: " + bad + "\r\n");
  EXPECT_TRUE(Started().empty());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
}

// A prelude whose file does not answer is given up and logged: the task plays its own file.
// The next task's prelude on the same file is refused at once, costing it no wait.
TEST_F(StalledFileTest, APreludeWhoseFileDoesNotAnswerIsPassedOver) {
  AddTwoTasksWithAPrelude();
  std::string path = Stall("ding.mp3");
  StartProgram();
  RunUntil(8, 1, 20);
  EXPECT_EQ(Starts.Of("notice.mp3"), apptest::Lines{"08:00:02"});
  EXPECT_EQ(Starts.Of("later.mp3"), apptest::Lines{"08:01:00"});
  EXPECT_EQ(ErrLog(), "20260105 08:00:02 广播播放异常！ ding.mp3 The file did not answer within 5 s: " + path +
                          "\r\n20260105 08:01:00 广播播放异常！ ding.mp3 The file still does not answer: " + path + "\r\n");
  EXPECT_TRUE(Started().empty());
  EXPECT_FALSE(Form2->Timer1->Enabled());
}

// A song whose file does not answer stays in the list (only a missing file is removed); it is
// logged when its time is up and the song after it plays, though the list was clicked meanwhile.
TEST_F(StalledFileTest, ASongWhoseFileDoesNotAnswerStaysListedAndTheNextPlays) {
  WriteConfig(ShopOptions());
  AddSong("away", 0, 10 * test::kMinute);
  AddSong("near", 0, 10 * test::kMinute);
  AddSong("last", 0, 10 * test::kMinute);
  std::string path = Stall("away.mp3");
  StartProgram();
  RunUntil(7, 59, 3);
  Form1->ADOQuery3_music->Last();
  RunUntil(7, 59, 30);
  EXPECT_EQ(Starts.Of("near.mp3"), apptest::Lines{"07:59:06"});
  EXPECT_EQ(ErrLog(), "20260105 07:59:06 音乐播放异常！  The file did not answer within 5 s: " + path + " away\r\n");
  EXPECT_EQ(Scalar("select count(*) from music where name='away'"), "1");
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
}

// Two songs in a row whose files do not answer end the music, as two broken ones do; a restart
// brings no share back, so the restart companion is not started.
TEST_F(StalledFileTest, TwoSongsInARowThatDoNotAnswerEndTheMusicWithoutARestart) {
  WriteConfig(ShopOptions());
  AddSong("away1", 0, 10 * test::kMinute);
  AddSong("away2", 0, 10 * test::kMinute);
  Stall("away1.mp3");
  Stall("away2.mp3");
  StartProgram();
  RunUntil(7, 59, 30);
  EXPECT_EQ(Lines(ErrLog()), 2);
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpStopped);
  EXPECT_FALSE(Form1->T_music->Enabled());
  EXPECT_EQ(Scalar("select count(*) from music"), "2");
}

// An announcement whose file stops answering 3 s into its play (its reads held, the sound
// standing still): once the file has not answered for 5 s the play is given up as one that does
// not open: logged with the cause, its own repeats ended, the music back. Nothing of it plays
// when the file answers later, and no restart is asked for.
TEST_F(StalledFileTest, AnAnnouncementWhoseFileStopsAnsweringWhileItPlaysIsGivenUp) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  AddTask({.Name = "share", .PTime = "08:00:00", .Num = 2}, 20 * test::kSecond);
  StartProgram();
  const std::string path = StallWhilePlaying(Form1->MediaPlayer1, "share.mp3", 8, 0, 3);
  RunUntil(8, 0, 7);
  EXPECT_EQ(ErrLog(), "");
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
  RunUntil(8, 0, 8);
  EXPECT_EQ(ErrLog(), "20260105 08:00:08 广播播放异常！ share The file did not answer within 5 s: " + path + "\r\n");
  EXPECT_FALSE(Form1->num1->Enabled()) << "its repeats ended";
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Form1->FcRapidFireButton3->Enabled());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_TRUE(Form1->FcPanel6_music->Visible());
  Services.Engine.AnswerFile(path);
  RunUntil(8, 1, 0);
  EXPECT_EQ(Starts.Of("share.mp3"), apptest::Lines{"08:00:00"});
  EXPECT_EQ(Calls("play"), (std::vector<std::string>{"song.mp3", "share.mp3", "song.mp3"}));
  EXPECT_EQ(Lines(ErrLog()), 1);
  EXPECT_TRUE(Started().empty());
}

// A prelude whose file stops answering while it plays is given up as one that does not open: it
// is logged and the task plays its own file.
TEST_F(StalledFileTest, APreludeWhoseFileStopsAnsweringWhileItPlaysIsPassedOver) {
  AddTwoTasksWithAPrelude();
  StartProgram();
  const std::string path = StallWhilePlaying(Form2->MediaPlayer1, "ding.mp3", 8, 0, 3);
  RunUntil(8, 0, 20);
  EXPECT_EQ(ErrLog(), "20260105 08:00:08 广播播放异常！ ding.mp3 The file did not answer within 5 s: " + path + "\r\n");
  EXPECT_EQ(Starts.Of("notice.mp3"), apptest::Lines{"08:00:08"});
  EXPECT_TRUE(Started().empty());
}

// A song whose file stops answering while it plays is given up as a song that does not open:
// logged, it stays listed, and the song after it plays.
TEST_F(StalledFileTest, ASongWhoseFileStopsAnsweringWhileItPlaysIsLoggedAndTheNextPlays) {
  WriteConfig(ShopOptions());
  AddSong("away", 0, 10 * test::kMinute);
  AddSong("near", 0, 10 * test::kMinute);
  StartProgram();
  const std::string path = StallWhilePlaying(Form1->MediaPlayer2, "away.mp3", 7, 59, 10);
  RunUntil(7, 59, 30);
  EXPECT_EQ(ErrLog(), "20260105 07:59:15 音乐播放异常！  The file did not answer within 5 s: " + path + " away\r\n");
  EXPECT_EQ(Starts.Of("near.mp3"), apptest::Lines{"07:59:15"});
  EXPECT_EQ(Scalar("select count(*) from music where name='away'"), "1");
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_TRUE(Started().empty());
}

// A task on a slow share whose open and pre-roll make five calls on its file, each answering 2 s
// after it was made (10 s in all, past the 5 s limit): made ready 3 s ahead of its second, it
// plays once its file has answered them all, late by what the file took beyond that head start,
// and its file is opened once.
TEST_F(StalledFileTest, ATaskOnASlowShareWhoseCallsKeepAnsweringPlaysLateAndItsFileIsOpenedOnce) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  const std::string share = App.PathInExeDir("share");
  AddTask({.Name = "slow", .PTime = "08:00:00", .Path = AudioFile(share, "slow.mp3", 5)});
  mediatest::TSlowShare slow(Starts, share, 5, [](const std::string&, int) { return 2000; }, 1);
  slow.SlowOpens();
  media::SetEngine(&slow);
  StartProgram();
  RunUntil(8, 0, 30);
  media::SetEngine(&Starts);
  EXPECT_EQ(Starts.Of("slow.mp3"), apptest::Lines{"08:00:07"});
  EXPECT_EQ(ErrLog(), "");
  const std::vector<std::string> opens = Calls("open");
  EXPECT_EQ(std::count(opens.begin(), opens.end(), "slow.mp3"), 1);
}

// In the parameter box, the task's own prelude on a share that does not answer keeps its tick
// (it is not known to be missing) and a double click hands it to the prelude player, which
// gives it up; the window waits for the share only a moment.
TEST_F(StalledFileTest, ATasksPreludeOnAStalledShareKeepsItsTickAndIsGivenUpByItsPlayer) {
  WriteConfig(ShopOptions());
  const int no = AddTask({.Name = "notice", .PTime = "09:00:00"});
  // The share's file is not on this disk at all: only a look through the engine's file layer,
  // which the share holds, does not call it missing.
  const std::string path = App.PathInExeDir("share-jingle.mp3");
  Db->Exec("update db set befromname='share-jingle.mp3', befrompath='" + path + "', befromy=1 where no=" +
           std::to_string(no));
  Stall("share-jingle.mp3");
  StartProgram();
  ASSERT_TRUE(Form1->ADOTable1->Locate("no", no, 0));
  Form1->FcDBCheckBox4Click(Form1->FcDBCheckBox4);
  EXPECT_EQ(TaskValue(no, "befromy"), "1");
  Form1->FcDBButtonEdit1DblClick(Form1->FcDBButtonEdit1);
  EXPECT_EQ(Form1->PreludePath, path);
  RunUntil(8, 0, 10);
  EXPECT_NE(ErrLog().find("广播播放异常！ share-jingle.mp3 The file did not answer within 5 s: " + path),
            std::string::npos)
      << ErrLog();
  EXPECT_FALSE(Form2->Timer1->Enabled());
}

}  // namespace
