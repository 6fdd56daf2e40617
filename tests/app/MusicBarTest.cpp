// The music bar on its own: its play, pause and stop buttons, the panel it shows, the elapsed
// time, and what keeps it from starting; and the end of a broadcast seen from its own bar.
// The day starts on Monday 2026-01-05 at 07:59:00.
#include <algorithm>
#include <map>
#include <string>

#include "tests/app/AppFixture.h"

namespace {

using namespace apptest;

std::string MusicButtons() {
  return ButtonStates({Form1->FcRapidFireButton10, Form1->FcRapidFireButton12, Form1->FcRapidFireButton11});
}

// Play shows the music's panel in place of the broadcast's, swaps play for pause and counts
// the elapsed time; pause swaps them back; play then resumes the same track, fading it in.
TEST_F(AppTest, TheMusicBarPlaysPausesAndResumesWithAFade) {
  WriteConfig({{"音乐音量", "5"}});
  AddSong("song", 0, 10 * test::kMinute);
  StartProgram();
  Form1->FcPanel6_music->SetVisible(false);
  Form1->FcPanel1->SetVisible(true);
  Form1->FcRapidFireButton10->Click();
  EXPECT_EQ(MusicButtons(), "-off|on|on");
  EXPECT_TRUE(Form1->FcPanel6_music->Visible());
  EXPECT_FALSE(Form1->FcPanel1->Visible());
  App.RunFor(5 * test::kSecond + 50);
  EXPECT_EQ(Form1->FcLabel16->Caption(), "00:05");
  Form1->FcRapidFireButton12->Click();
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
  EXPECT_EQ(MusicButtons(), "on|-off|on");
  Services.Mixer.Clear();
  Form1->FcPanel6_music->SetVisible(false);
  Form1->FcRapidFireButton10->Click();
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_EQ(Calls("open"), Lines{"song.mp3"}) << "resumed, not opened again";
  EXPECT_EQ(MixerLevels(), (std::vector<int>{5 * kLevel, 10})) << "the music level, then the fade's first step";
  EXPECT_EQ(MusicButtons(), "-off|on|on");
  EXPECT_TRUE(Form1->FcPanel6_music->Visible());
}

// The music's play button does nothing while a broadcast or a prelude is heard, nor while the
// options window plays its prelude to be heard.
TEST_F(AppTest, TheMusicWaitsWhileABroadcastOrAPreludeIsHeard) {
  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  options["播放完播放音乐"] = "否";
  options["播放时先播放"] = AddAudio("ding.mp3", 10 * test::kSecond);
  WriteConfig(options);
  AddSong("song", 0, 10 * test::kMinute);
  AddTask({.Name = "notice", .PTime = "08:00:00", .BeFrom = true}, 20 * test::kSecond);
  StartProgram();
  RunUntil(8, 0, 3);
  ASSERT_EQ(Form2->MediaPlayer1->Mode(), mpPlaying) << "the prelude";
  Form1->Show();
  Form1->FcPageControl1->SetActivePage(Form1->TabSheet3);
  EXPECT_TRUE(Form1->FcPanel1->Visible()) << "the \"音乐\" tab leaves the bar to the prelude";
  Form1->FcRapidFireButton10->Click();
  RunUntil(8, 0, 15);
  ASSERT_EQ(Form1->MediaPlayer1->Mode(), mpPlaying) << "the broadcast";
  Form1->FcRapidFireButton10->Click();
  EXPECT_EQ(Calls("play"), (Lines{"ding.mp3", "notice.mp3"}));
  EXPECT_NE(Form1->MediaPlayer2->Mode(), mpPlaying);
  RunUntil(8, 0, 40);
  Form2->FcRapidFireButton1->Click();
  Form1->FcRapidFireButton10->Click();
  EXPECT_EQ(Calls("play"), (Lines{"ding.mp3", "notice.mp3", "ding.mp3"}));
  EXPECT_NE(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_EQ(MusicButtons(), "on|-off|off");
}

// A broadcast that ends by itself leaves its bar as a stopped one: play shown, pause hidden,
// stop off.
TEST_F(AppTest, ABroadcastThatEndsLeavesItsBarStopped) {
  WriteConfig({{"自动运行", "是"}});
  AddTask({.Name = "notice", .PTime = "08:00:00"}, 5 * test::kSecond);
  StartProgram();
  RunUntil(8, 0, 2);
  ASSERT_EQ(ButtonStates({Form1->FcRapidFireButton1, Form1->FcRapidFireButton2, Form1->FcRapidFireButton3}),
            "-off|on|on");
  RunUntil(8, 0, 10);
  EXPECT_EQ(ButtonStates({Form1->FcRapidFireButton1, Form1->FcRapidFireButton2, Form1->FcRapidFireButton3}),
            "on|-off|off");
}

// A broadcast stopped with its button is over: its monitor does not end it a second time, so
// the music's fade-in starts once.
TEST_F(AppTest, AStoppedBroadcastBringsTheMusicBackOnce) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  AddTask({.Name = "notice", .PTime = "08:00:00"}, 20 * test::kSecond);
  StartProgram();
  RunUntil(8, 0, 5);
  Services.Mixer.Clear();
  Form1->FcRapidFireButton3->Click();
  App.RunFor(2 * test::kSecond);
  std::vector<int> levels = MixerLevels();
  EXPECT_EQ(std::count(levels.begin(), levels.end(), 10), 1) << ::testing::PrintToString(levels);
  EXPECT_FALSE(Form1->Timer1->Enabled());
}

// After a stopped prelude the next task gets its prelude.
TEST_F(AppTest, TheNextFiringHasItsPreludeAfterAStoppedOne) {
  AddTwoTasksWithAPrelude();
  StartProgram();
  RunUntil(8, 0, 3);
  Form2->FcRapidFireButton3->Click();
  RunUntil(8, 1, 30);
  EXPECT_EQ(Calls("play"), (Lines{"ding.mp3", "ding.mp3", "later.mp3"}));
}

// The broadcast bar belongs to the broadcast under way: while the next task's prelude plays, its
// elapsed time no longer shows where the last broadcast ended, and the marquee names the task.
TEST_F(AppTest, WhileAPreludePlaysTheBarIsItsBroadcasts) {
  AddTwoTasksWithAPrelude();
  StartProgram();
  RunUntil(8, 0, 30);
  EXPECT_EQ(Calls("play"), (Lines{"ding.mp3", "notice.mp3"}));
  EXPECT_NE(Form1->FcLabel12->Caption(), "00:00") << "the time the last broadcast reached";
  RunUntil(8, 1, 2);
  EXPECT_EQ(Calls("play"), (Lines{"ding.mp3", "notice.mp3", "ding.mp3"}));
  EXPECT_EQ(Form1->FcLabel12->Caption(), "00:00");
  EXPECT_EQ(Form1->FcLabel17->Caption(), "later        ");
  RunUntil(8, 1, 13);
  App.RunFor(500);  // the prelude's end is noticed within 100 ms
  EXPECT_EQ(Form1->FcLabel12->Caption(), "00:03") << "the broadcast after its prelude";
}


// A start that resumes finds the saved track of its list, plays it from the saved position and
// names it in the marquee.
TEST_F(AppTest, ResumingPlaysTheSavedTrackFromItsPosition) {
  WriteConfig({{"音乐音量", "5"}});
  AddSong("first", 0, 10 * test::kMinute);
  int second = AddSong("second", 0, 10 * test::kMinute);
  AddResumeRow(0, second, 40 * test::kSecond);
  StartProgram();
  Form1->N27->Click();
  EXPECT_EQ(Calls("play"), Lines{"second.mp3"});
  EXPECT_EQ(Calls("seek"), Lines{"second.mp3 " + std::to_string(40 * test::kSecond)});
  EXPECT_EQ(Form1->FcLabel17->Caption(), "second        ");
}

// A song that cannot be opened is passed over, and a good song in between starts the count
// again: two broken songs apart from each other never end the music.
TEST_F(AppTest, BrokenSongsApartArePassedOverEachTime) {
  WriteConfig({{"音乐音量", "5"}});
  AddBrokenSong("bad1");
  AddSong("good1", 0, 5 * test::kSecond);
  AddBrokenSong("bad2");
  AddSong("good2", 0, 10 * test::kMinute);
  StartProgram();
  Form1->FcRapidFireButton10->Click();
  App.RunFor(10 * test::kSecond);
  EXPECT_EQ(Calls("play"), (Lines{"good1.mp3", "good2.mp3"}));
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
}

// A good song started in between starts the count again even when it is left before its end.
TEST_F(AppTest, AGoodSongLeftBeforeItsEndStillStartsTheCountAgain) {
  WriteConfig({{"音乐音量", "5"}});
  AddBrokenSong("bad1");
  AddSong("good1", 0, 10 * test::kMinute);
  AddBrokenSong("bad2");
  AddSong("good2", 0, 10 * test::kMinute);
  StartProgram();
  Form1->FcRapidFireButton10->Click();
  App.RunFor(test::kSecond);
  Form1->ADOQuery3_music->Next();
  Form1->DBGridGd3DblClick(nullptr);
  App.RunFor(test::kSecond);
  EXPECT_EQ(Calls("play"), (Lines{"good1.mp3", "good2.mp3"}));
  EXPECT_TRUE(Started().empty());
}

// A resumed start whose saved track cannot be opened gives up the resume: the next song
// plays from its start, and the broken one is not tried a second time.
TEST_F(AppTest, ABrokenSavedTrackIsPassedOverAndTheNextPlaysFromItsStart) {
  WriteConfig({{"音乐音量", "5"}});
  int bad = AddBrokenSong("bad");
  AddSong("good", 0, 10 * test::kMinute);
  AddResumeRow(0, bad, 40 * test::kSecond);
  StartProgram();
  Form1->N27->Click();
  EXPECT_EQ(Calls("play"), Lines{"good.mp3"});
  EXPECT_EQ(Calls("seek"), Lines{});
  EXPECT_EQ(Calls("open"), (Lines{"bad.mp3", "good.mp3"}));
  EXPECT_TRUE(Started().empty());
}

// Pause saves the position; stop works on paused music too: it saves, stops, resets the bar
// and its elapsed time and gives back the full volume.
TEST_F(AppTest, PauseSavesThePositionAndStopEndsPausedMusic) {
  WriteConfig({{"音乐音量", "5"}});
  AddSong("song", 0, 10 * test::kMinute);
  StartProgram();
  Form1->FcRapidFireButton10->Click();
  App.RunFor(5 * test::kSecond);
  Form1->FcRapidFireButton12->Click();
  EXPECT_EQ(Scalar("select Position from music_Position where idset=0"), std::to_string(5 * test::kSecond));
  EXPECT_FALSE(Form1->T_music->Enabled());
  App.RunFor(2 * test::kSecond);
  Services.Mixer.Clear();
  Form1->FcRapidFireButton11->Click();
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpStopped);
  EXPECT_EQ(Form1->MediaPlayer2->FileName(), "") << "and closed";
  EXPECT_EQ(Form1->FcLabel16->Caption(), "00:00/00:00");
  EXPECT_EQ(MusicButtons(), "on|-off|off");
  EXPECT_EQ(MixerLevels(), std::vector<int>{65535});
}

// The database refuses the music's place (its connection made read-only, which stops root as
// well): the failure is logged once however often the place is saved meanwhile, the music plays
// on, and the next save once the database takes writes again writes the place.
TEST_F(AppTest, APlaceTheDatabaseRefusesIsLoggedOnceAndTheNextSaveWritesIt) {
  WriteConfig({{"音乐音量", "5"}});
  int song = AddSong("song", 0, 10 * test::kMinute);
  StartProgram();
  data::SqliteDatabase& program = Form1->ADOConnection1->Database();
  program.Exec("pragma query_only = 1");
  Form1->FcRapidFireButton10->Click();  // saves the place as it starts
  App.RunFor(5 * test::kSecond);
  Form1->FcRapidFireButton12->Click();  // and as it pauses
  Form1->FcRapidFireButton10->Click();
  App.RunFor(5 * test::kSecond);
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_EQ(Form1->FcLabel16->Caption(), "00:10");
  EXPECT_EQ(Scalar("select count(*) from music_Position"), "0");
  const std::string log = ErrLog();
  EXPECT_EQ(log.substr(log.find(' ', 9) + 1), "音乐位置写入异常！ attempt to write a readonly database\r\n") << log;

  program.Exec("pragma query_only = 0");
  Form1->FcRapidFireButton12->Click();
  EXPECT_EQ(Scalar("select id || ' ' || Position from music_Position where idset=0"),
            std::to_string(song) + " " + std::to_string(10 * test::kSecond));
  EXPECT_EQ(ErrLog(), log);
}

// The place saved is the playing song's, wherever the list's current row has moved meanwhile
// (a click in the grid, songs added): the next resume plays that song on from there.
TEST_F(AppTest, ThePlaceSavedIsThePlayingSongsWhereverTheListStands) {
  WriteConfig({{"音乐音量", "5"}});
  int first = AddSong("first", 0, 10 * test::kMinute);
  AddSong("second", 0, 10 * test::kMinute);
  StartProgram();
  Form1->FcRapidFireButton10->Click();
  App.RunFor(5 * test::kSecond);
  Form1->ADOQuery3_music->Last();
  Form1->FcRapidFireButton12->Click();
  EXPECT_EQ(Scalar("select id || ' ' || Position from music_Position where idset=0"),
            std::to_string(first) + " " + std::to_string(5 * test::kSecond));
  Form1->FcRapidFireButton11->Click();
  Form1->N27->Click();
  EXPECT_EQ(Calls("play"), (Lines{"first.mp3", "first.mp3"}));
  EXPECT_EQ(Calls("seek"), Lines{"first.mp3 " + std::to_string(5 * test::kSecond)});
}

// At a slot's start the music changes to the slot's list and resumes that list's saved track.
TEST_F(AppTest, ASlotsStartResumesItsListsSavedTrack) {
  auto options = ShopOptions();
  options["时段播放"] = "是";
  WriteConfig(options);
  AddACategoryWithASavedTrack(3);
  AddSlot("08:00:00", "08:10:00", 3);
  StartProgram();
  RunUntil(7, 59, 30);
  ASSERT_EQ(Calls("play"), Lines{"all.mp3"});
  RunUntil(8, 0, 2);
  EXPECT_EQ(Calls("play"), (Lines{"all.mp3", "second.mp3"}));
  EXPECT_EQ(Calls("seek").back(), "second.mp3 " + std::to_string(40 * test::kSecond));
}

// The music start time while the music is paused (for a broadcast, or by the user) lets the
// paused song go on; at its end the next song follows, not the paused one again from the place
// kept when it started.
class StartTimeOverAPauseTest : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartTimeOverAPauseTest, ThePausedSongGoesOnAndTheNextFollowsIt) {
  const std::string pausedBy = GetParam();
  auto options = ShopOptions();
  options["指定播放音乐启动时间"] = "是";
  options["播放音乐启动指定时间"] = "08:00:07";
  WriteConfig(options);
  AddSong("a", 0, 90 * test::kSecond);
  AddSong("b", 0, 10 * test::kMinute);
  if (pausedBy == "broadcast") AddTask({.Name = "notice", .PTime = "08:00:05"}, 5 * test::kSecond);
  StartProgram();
  RunUntil(8, 0, 5);
  if (pausedBy == "user") Form1->FcRapidFireButton12->Click();
  RunUntil(8, 1, 0);
  const Lines heard = pausedBy == "user" ? Lines{"a.mp3", "a.mp3", "b.mp3"} : Lines{"a.mp3", "notice.mp3", "a.mp3", "b.mp3"};
  EXPECT_EQ(Calls("play"), heard);
}

INSTANTIATE_TEST_SUITE_P(PausedBy, StartTimeOverAPauseTest, ::testing::Values("broadcast", "user"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The shop's options with slot playback on and "播音完播放音乐" off, so that only a start
// carried out brings music after a broadcast; the songs of AddACategoryWithASavedTrack(3), and
// a slot of category 3 from Start until noon.
// HoldTheRepeat: "sale" (5 s, one repeat) at 08:00:00, and "spare" selected at 08:00:02, so that
// the repeat waits for "sale" to be selected again; it returns "sale"'s number.
class MusicDuringABroadcastTest : public AppTest {
 protected:
  void WriteSlotFrom(const std::string& Start) {
    auto options = ShopOptions();
    options["播放完播放音乐"] = "否";
    options["时段播放"] = "是";
    WriteConfig(options);
    AddACategoryWithASavedTrack(3);
    AddSlot(Start, "12:00:00", 3);
  }
  int HoldTheRepeat() {
    const int sale = AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 1}, 5 * test::kSecond);
    const int spare = AddTask({.Name = "spare", .PTime = "09:00:00"}, 5 * test::kSecond);
    StartProgram();
    RunUntil(8, 0, 2);
    EXPECT_TRUE(Form1->ADOTable1->Locate("no", spare, 0));
    return sale;
  }
};

// A slot that begins while an announcement holds the music starts at the announcement's end,
// "播音完播放音乐" off though it is: the paused song of all songs is left to its own list (its row
// keeps it), the slot's kept song plays at its kept place, and the place it reaches is kept for
// the slot's list.
TEST_F(MusicDuringABroadcastTest, ASlotThatBeginsDuringAnAnnouncementStartsAtItsEndWithItsKeptSong) {
  WriteSlotFrom("08:00:05");
  AddTask({.Name = "notice", .PTime = "08:00:00"}, 20 * test::kSecond);
  StartProgram();
  RunUntil(8, 0, 19);
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused) << "the start waits for the announcement's end";
  RunUntil(8, 0, 30);
  ASSERT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_EQ(Calls("play").back(), "second.mp3");
  EXPECT_EQ(Calls("seek").back(), "second.mp3 40000");
  const std::string all = Scalar("select id from music where name='all'");
  const std::string second = Scalar("select id from music where name='second'");
  const int reached = Form1->MediaPlayer2->Position();
  Form1->FcRapidFireButton12->Click();
  EXPECT_EQ(Scalar("select id || ' ' || Position from music_Position where idset=3"),
            second + " " + std::to_string(reached));
  EXPECT_EQ(Scalar("select id from music_Position where idset=0"), all);
}

// A start of the music at its time, alone or with a stop of it (the stop time, or the user's
// stop on the music bar), that comes during a broadcast holds as it would outside it: the later
// one decides what the broadcast's end brings ("播音完播放音乐" off, so that only a start carried
// out brings music). A start is carried out once: a later broadcast with none during it leaves
// the music as it paused it.
struct StartAndStop {
  const char* Id;
  const char* Start;
  const char* Stop;  // the music stop time; "user": the user stops the music at 08:00:10; empty: none
  bool Music;
};
void PrintTo(const StartAndStop& C, std::ostream* Out) { *Out << C.Id; }
class StartAndStopTest : public AppTest, public ::testing::WithParamInterface<StartAndStop> {};

TEST_P(StartAndStopTest, TheLaterOneHoldsAtTheBroadcastsEnd) {
  const StartAndStop& c = GetParam();
  auto options = ShopOptions();
  options["播放完播放音乐"] = "否";
  options["指定播放音乐启动时间"] = "是";
  options["播放音乐启动指定时间"] = c.Start;
  const std::string stop = c.Stop;
  options["音乐关闭"] = stop.find(':') != std::string::npos ? "是" : "否";
  options["音乐关闭时间"] = stop.find(':') != std::string::npos ? stop : "22:50:00";
  WriteConfig(options);
  AddResumeRow(0, AddSong("song", 0, 10 * test::kMinute), 20 * test::kSecond);
  AddTask({.Name = "notice", .PTime = "08:00:00"}, 20 * test::kSecond);
  AddTask({.Name = "later", .PTime = "08:01:00"}, 5 * test::kSecond);
  StartProgram();
  RunUntil(8, 0, 10);
  if (stop == "user") Form1->FcRapidFireButton11->Click();
  RunUntil(8, 0, 19);
  EXPECT_NE(Form1->MediaPlayer2->Mode(), mpPlaying);
  RunUntil(8, 0, 30);
  if (c.Music) {
    EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
    EXPECT_EQ(Calls("seek").back(), "song.mp3 " + Scalar("select Position from music_Position where idset=0"))
        << "at its kept place";
  } else {
    EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpStopped);
  }
  RunUntil(8, 1, 10);
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), c.Music ? mpPaused : mpStopped);
}

INSTANTIATE_TEST_SUITE_P(During, StartAndStopTest,
                         ::testing::Values(StartAndStop{"StartThenStop", "08:00:05", "08:00:10", false},
                                           StartAndStop{"StopThenStart", "08:00:10", "08:00:05", true},
                                           StartAndStop{"StartThenTheUsersStop", "08:00:05", "user", false},
                                           StartAndStop{"StartAlone", "08:00:05", "", true}),
                         [](const ::testing::TestParamInfo<StartAndStop>& info) { return std::string(info.param.Id); });

// "播音时暂停音乐" on: a song that has reached its end as an announcement begins, before the
// music's monitor looked, gives way to the next; that one is what the announcement pauses, and
// what comes back after it ("播音完播放音乐" on) or what the user's play goes on with (off):
// never the song that ended, again from its start.
class ASongEndingAsABroadcastBeginsTest : public AppTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ASongEndingAsABroadcastBeginsTest, LeavesTheNextSongToComeBack) {
  const bool playAfter = GetParam();
  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  options["播放完播放音乐"] = playAfter ? "是" : "否";
  WriteConfig(options);
  AddSong("a", 0, 10 * test::kSecond + 50);
  AddSong("b", 0, 10 * test::kMinute);
  const int notice = AddTask({.Name = "notice", .PTime = "09:00:00"}, 5 * test::kSecond);
  StartProgram();
  RunUntil(7, 59, 30);
  Form1->FcRapidFireButton10->Click();  // the monitor looks every 100 ms from now
  App.RunFor(10 * test::kSecond + 70);
  ASSERT_EQ(Form1->MediaPlayer2->Mode(), mpStopped) << "\"a\" has ended";
  ASSERT_TRUE(Form1->T_music->Enabled()) << "unseen by the monitor";
  ASSERT_TRUE(Form1->ADOTable1->Locate("no", notice, 0));
  Form1->DBGridGd1DblClick(Form1->DBGridGd1);
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
  EXPECT_EQ(Calls("play"), (Lines{"a.mp3", "b.mp3", "notice.mp3"}));
  App.RunFor(6 * test::kSecond);
  if (!playAfter) {
    EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
    Form1->FcRapidFireButton10->Click();
  }
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_EQ(Calls("open"), (Lines{"a.mp3", "b.mp3", "notice.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(PlayAfter, ASongEndingAsABroadcastBeginsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// While a broadcast's repeats wait for their task to be selected again nothing sounds: the user's
// start of the music from the "音乐" tab or the "时段" tab plays at once; the "广播" tab then shows
// the broadcast's bar, its stop at hand; the repeat, once its task is selected, pauses the music
// as any announcement does.
class TheUsersStartTest : public MusicDuringABroadcastTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TheUsersStartTest, PlaysWhileHeldRepeatsWait) {
  const std::string how = GetParam();
  auto options = ShopOptions();
  options["播放完播放音乐"] = "否";
  WriteConfig(options);
  AddSong("song", 0, 10 * test::kMinute);
  const int sale = HoldTheRepeat();
  RunUntil(8, 0, 10);
  ASSERT_TRUE(Form1->num1->Enabled()) << "the repeat waits";
  ASSERT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
  Form1->Show();
  if (how == "DoubleClick") {
    Form1->FcPageControl1->SetActivePage(Form1->TabSheet3);
    Form1->DBGridGd3DblClick(Form1->DBGridGd3);
  } else {
    Form1->FcPageControl1->SetActivePage(Form1->TabSheet4);
    Form1->N27->Click();
  }
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  Form1->FcPageControl1->SetActivePage(Form1->TabSheet1);
  EXPECT_TRUE(Form1->FcPanel1->Visible());
  EXPECT_TRUE(Form1->FcRapidFireButton3->Enabled());
  ASSERT_TRUE(Form1->ADOTable1->Locate("no", sale, 0));
  RunUntil(8, 0, 12);
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
  EXPECT_EQ(Services.Mixer.Last(), 8 * kLevel);
}

INSTANTIATE_TEST_SUITE_P(From, TheUsersStartTest, ::testing::Values("DoubleClick", "PlayAll"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A start of the music at its time that waits for a broadcast's end is the user's to take
// over: a slot that begins while the repeats wait, then the user's play, plays the slot's kept
// song at once; the repeat pauses it, and with "播音完播放音乐" off it stays paused after.
TEST_F(MusicDuringABroadcastTest, TheUsersStartTakesThePlaceOfAStartThatWaits) {
  WriteSlotFrom("08:00:10");
  const int sale = HoldTheRepeat();
  RunUntil(8, 0, 15);
  ASSERT_EQ(Form1->MediaPlayer2->Mode(), mpPaused) << "the slot's start waits";
  Form1->FcRapidFireButton10->Click();
  EXPECT_EQ(Calls("seek").back(), "second.mp3 40000");
  ASSERT_TRUE(Form1->ADOTable1->Locate("no", sale, 0));
  RunUntil(8, 0, 30);
  EXPECT_EQ(Calls("play"), (Lines{"all.mp3", "sale.mp3", "second.mp3", "sale.mp3"}));
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
}

// A new day without slots stops the slot watch, also when the last slot's end was not seen
// because the machine was busy over midnight.
class LateEveningTest : public AppTest {
 protected:
  LateEveningTest() : AppTest(test::LocalDateTime(2026, 1, 5, 23, 58, 0)) {}
  // The shop's options with slot playback on and Extra; songs "all" of all songs (90 s) and
  // "first" and "second" of category 3 (two hours each), whose list keeps "second" at 40 s.
  // Returns the id of "second".
  int SetUpTheNight(const std::map<std::string, std::string>& Extra) {
    auto options = ShopOptions();
    options["时段播放"] = "是";
    for (const auto& [key, value] : Extra) options[key] = value;
    WriteConfig(options);
    AddSong("all", 0, 90 * test::kSecond);
    AddSong("first", 3, 2 * test::kHour);
    const int second = AddSong("second", 3, 2 * test::kHour);
    AddResumeRow(3, second, 40 * test::kSecond);
    return second;
  }
};

TEST_F(LateEveningTest, ADayWithoutSlotsStopsTheSlotWatch) {
  auto options = ShopOptions();
  options["时段播放"] = "是";
  WriteConfig(options);
  AddSong("song", 3, 2 * test::kHour);
  AddSlot("23:00:00", "23:59:59", 3, "1");
  StartProgram();
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 5, 23, 59, 50));
  ASSERT_TRUE(Form1->T_musictype->Enabled());
  App.Clock().Advance(15 * test::kSecond);
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 6, 0, 0, 10));
  EXPECT_FALSE(Form1->T_musictype->Enabled());
  EXPECT_EQ(Form1->CategoryFilterOn, 0);
}

// A slot every day, from its start to 23:59:00, of category 3 ("second" kept at 40 s). With the
// music from start-up, Monday's slot plays at once and at 23:59:00 all songs play ("all", 90 s);
// without it, no slot is selected at start and the slot watch waits for 00:00:00. On Tuesday the
// slot takes over at its start, once: its kept song at its kept place, also when it begins at
// 00:00:00 (the new day's selection finds it begun) and when the new day is found only seconds
// after midnight; the song of all songs does not run on into the slot, where its end would
// start the slot's next song from its beginning in place of the kept one.
struct MidnightSlot {
  const char* Id;
  const char* Start;       // the slot's start
  bool MusicFromStart;     // the music starts with the program (its window until 23:59:59)
  bool FoundLate = false;  // the machine busy over midnight: the clock jumps from 23:59:50 to 00:00:05
};
void PrintTo(const MidnightSlot& C, std::ostream* Out) { *Out << C.Id; }

class MidnightSlotTest : public LateEveningTest, public ::testing::WithParamInterface<MidnightSlot> {};

TEST_P(MidnightSlotTest, TheNewDaysSlotStartsOnceWithItsKeptSong) {
  const MidnightSlot& c = GetParam();
  std::map<std::string, std::string> extra;
  if (c.MusicFromStart) extra["播放音乐启动时间段止"] = "23:59:59";
  const int second = SetUpTheNight(extra);
  AddSlot(c.Start, "23:59:00", 3);
  StartProgram();
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 5, 23, 59, 50));
  Lines plays = c.MusicFromStart ? Lines{"second.mp3", "all.mp3"} : Lines{};
  Lines seeks = c.MusicFromStart ? Lines{"second.mp3 40000", "all.mp3 0"} : Lines{};
  ASSERT_EQ(Calls("play"), plays);
  if (c.FoundLate) App.Clock().Advance(15 * test::kSecond);
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 6, 0, 1, 0));
  plays.push_back("second.mp3");
  seeks.push_back("second.mp3 40000");
  EXPECT_EQ(Calls("play"), plays);
  EXPECT_EQ(Calls("seek"), seeks);
  EXPECT_EQ(Form1->CategoryFilterOn, 1);
  EXPECT_EQ(Scalar("select id || ' ' || Position from music_Position where idset=3"),
            std::to_string(second) + " 40000")
      << "the slot's kept song and place";
}

// The music stop time at 23:58:30 ends the music for the night: the slots of the new day (one
// from 00:00:00, which the day's change finds begun, or one from 00:00:05, which the slot watch
// would start) set the list but start nothing, and the watch stays off. The music's next start at
// 00:01:00 (its start time, the play button, "启用时段播放" switched off and on) plays the slot's
// kept song at its kept place and arms the watch again, which at the slot's end at 00:02:00
// changes to all songs; an announcement meanwhile brings it back at its end.
struct NightAfterTheStopTime {
  const char* Id;
  const char* SlotStart;
  const char* NextStart;  // "startTime", "playButton" or "slotPlayback"
};
void PrintTo(const NightAfterTheStopTime& C, std::ostream* Out) { *Out << C.Id; }

class MusicStopTimeTest : public LateEveningTest, public ::testing::WithParamInterface<NightAfterTheStopTime> {};

TEST_P(MusicStopTimeTest, TheNightsSlotsStayQuietUntilTheMusicsNextStart) {
  const NightAfterTheStopTime& c = GetParam();
  const bool startTime = std::string(c.NextStart) == "startTime";
  SetUpTheNight({{"播放音乐启动时间段止", "23:59:59"},
                 {"音乐关闭", "是"},
                 {"音乐关闭时间", "23:58:30"},
                 {"指定播放音乐启动时间", startTime ? "是" : "否"},
                 {"播放音乐启动指定时间", "00:01:00"}});
  AddSlot(c.SlotStart, "00:02:00", 3);
  AddTask({.Name = "notice", .PTime = "00:01:40"}, 5 * test::kSecond);
  StartProgram();
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 5, 23, 58, 40));
  ASSERT_EQ(Calls("play"), Lines{"all.mp3"});
  ASSERT_NE(Form1->MediaPlayer2->Mode(), mpPlaying);
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 6, 0, 0, 59));
  EXPECT_EQ(Calls("play"), Lines{"all.mp3"}) << "nothing started in the night";
  EXPECT_FALSE(Form1->T_musictype->Enabled());
  if (std::string(c.NextStart) == "playButton") {
    Form1->FcRapidFireButton10->Click();
  } else if (std::string(c.NextStart) == "slotPlayback") {
    Form1->N22->Click();
    Form1->N22->Click();
  }
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 6, 0, 1, 30));
  EXPECT_EQ(Calls("play"), (Lines{"all.mp3", "second.mp3"}));
  EXPECT_EQ(Calls("seek").back(), "second.mp3 40000") << "the slot's kept song at its kept place";
  EXPECT_TRUE(Form1->T_musictype->Enabled());
  App.RunUntilWallTime(test::LocalDateTime(2026, 1, 6, 0, 2, 5));
  EXPECT_EQ(Calls("play"), (Lines{"all.mp3", "second.mp3", "notice.mp3", "second.mp3", "all.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheStopTime, MusicStopTimeTest,
    ::testing::Values(NightAfterTheStopTime{"SlotAtMidnightThenTheStartTime", "00:00:00", "startTime"},
                      NightAfterTheStopTime{"SlotAfterMidnightThenTheStartTime", "00:00:05", "startTime"},
                      NightAfterTheStopTime{"SlotAtMidnightThenThePlayButton", "00:00:00", "playButton"},
                      NightAfterTheStopTime{"SlotAfterMidnightThenSlotPlayback", "00:00:05", "slotPlayback"}),
    [](const ::testing::TestParamInfo<NightAfterTheStopTime>& info) { return std::string(info.param.Id); });

INSTANTIATE_TEST_SUITE_P(Midnight, MidnightSlotTest,
                         ::testing::Values(MidnightSlot{"BeginsAtMidnight", "00:00:00", true},
                                           MidnightSlot{"BeginsAtMidnightFoundLate", "00:00:00", true, true},
                                           MidnightSlot{"BeginsAfterMidnight", "00:00:05", true},
                                           MidnightSlot{"BeginsAtMidnightWithTheWatchArmedForIt", "00:00:00", false}),
                         [](const ::testing::TestParamInfo<MidnightSlot>& info) { return std::string(info.param.Id); });

}  // namespace
