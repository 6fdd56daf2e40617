// One broadcast from its firing to its end: its immediate repeats and what happens between
// them (a selection holding them, stop ending them, the task due again starting them over), a
// task deleted while its repeats wait, an edit given up for the play button, files that cannot
// be played, and the music around a task with the settings of a first run. The day starts on
// Monday 2026-01-05 at 07:59:00.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/os/Timers.h"

#include "platform/rtl/Strings.h"
#include "tests/app/AppFixture.h"

namespace {

using namespace apptest;

int PlaysOf(const Lines& Plays, const std::string& File) {
  return static_cast<int>(std::count(Plays.begin(), Plays.end(), File));
}

// A task is heard once and then num times more, each repeat as soon as the play before it has
// ended; its backtime is the start of the last play.
TEST_F(AppTest, ATaskPlaysOnceAndThenItsRepeats) {
  WriteConfig({{"自动运行", "是"}});
  int t0 = AddTask({.Name = "t0", .PTime = "08:00:00", .Num = 0}, 5 * test::kSecond);
  int t1 = AddTask({.Name = "t1", .PTime = "08:01:00", .Num = 1}, 5 * test::kSecond);
  int t3 = AddTask({.Name = "t3", .PTime = "08:02:00", .Num = 3}, 5 * test::kSecond);
  StartProgram();
  RunUntil(8, 3, 0);
  Lines plays = Calls("play");
  EXPECT_EQ(PlaysOf(plays, "t0.mp3"), 1);
  EXPECT_EQ(PlaysOf(plays, "t1.mp3"), 2);
  EXPECT_EQ(PlaysOf(plays, "t3.mp3"), 4);
  EXPECT_EQ(TaskValue(t0, "backtime"), "08:00:00");
  EXPECT_EQ(TaskValue(t1, "backtime"), "08:01:05");
  EXPECT_EQ(TaskValue(t3, "backtime"), "08:02:15");
  EXPECT_FALSE(Form1->num1->Enabled());
}

// Whatever the phase of the second the program started at, a task sounds just after its second
// begins: its file and its prelude were opened and pre-rolled before, and the tick only starts
// them.
TEST_F(AppTest, ATaskSoundsJustAfterItsSecondBeginsWithItsFilesReadyBefore) {
  AddTwoTasksWithAPrelude();
  App.Clock().SetWallNow(TDateTime(Now().Value + 437 / 86400000.0));
  StartProgram();
  RunUntil(7, 59, 59);
  EXPECT_EQ(Calls("open"), (Lines{"notice.mp3", "ding.mp3"})) << "ready before the second";
  EXPECT_TRUE(Calls("play").empty());
  ASSERT_TRUE(App.RunUntil([&] { return !Calls("play").empty(); }, 2 * test::kSecond));
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", Now()), "08:00:00.00" + std::to_string(os::kWallTickPhaseMs));
  RunUntil(8, 0, 20);
  EXPECT_EQ(Calls("play"), (Lines{"ding.mp3", "notice.mp3"}));
  EXPECT_EQ(Calls("open"), (Lines{"notice.mp3", "ding.mp3"})) << "nothing opened again at play time";
}

// A task due now sounds before the window catches up with it: when its file starts, the music
// has paused, while the play bar, the broadcast panel and the parameter box still show what
// they showed; at once after, they show the broadcast and its row.
TEST_F(AppTest, ATaskSoundsBeforeTheWindowShowsIt) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  AddTask({.Name = "early", .PTime = "07:00:00"});
  AddTask({.Name = "sale", .PTime = "08:00:00"}, 5 * test::kSecond);
  StartProgram();
  RunUntil(7, 59, 59);
  ASSERT_EQ(Form1->FcDBLabel2->Caption(), "early");
  struct {
    bool Heard = false, MusicPaused = false, BarShown = false, PanelShown = false;
    std::string Row;
  } atPlay;
  Services.Engine.SetCallHook([&](const std::string& Line) {
    if (Line.rfind("play ", 0) != 0 || !Line.ends_with("/sale.mp3")) return;
    atPlay = {true, Form1->MediaPlayer2->Mode() == mpPaused, Form1->FcRapidFireButton2->Visible(),
              Form1->FcPanel1->Visible(), Form1->FcDBLabel2->Caption()};
  });
  RunUntil(8, 0, 1);
  Services.Engine.SetCallHook(nullptr);
  ASSERT_TRUE(atPlay.Heard);
  EXPECT_TRUE(atPlay.MusicPaused) << "the music gives way before the announcement starts";
  EXPECT_FALSE(atPlay.BarShown);
  EXPECT_FALSE(atPlay.PanelShown);
  EXPECT_EQ(atPlay.Row, "early");
  EXPECT_TRUE(Form1->FcRapidFireButton2->Visible());
  EXPECT_TRUE(Form1->FcPanel1->Visible());
  EXPECT_FALSE(Form1->FcPanel6_music->Visible());
  EXPECT_EQ(Form1->FcDBLabel2->Caption(), "sale");
}

// While a prelude plays the bar shows the broadcast; the prelude's stream goes once the
// announcement after it has started, so that the next prelude's start has no stream of the last
// one to tear down.
TEST_F(AppTest, APreludesStreamGoesOnceItsAnnouncementHasStarted) {
  AddTwoTasksWithAPrelude();
  StartProgram();
  RunUntil(8, 0, 1);
  ASSERT_EQ(Form2->MediaPlayer1->Mode(), mpPlaying);
  EXPECT_TRUE(Form1->FcRapidFireButton2->Visible());
  EXPECT_TRUE(Form1->FcPanel1->Visible());
  RunUntil(8, 0, 12);
  const Lines calls = Services.Engine.Calls();
  const long none = static_cast<long>(calls.size());
  auto first = [&](const std::string& Kind, const std::string& File) {
    return std::find_if(calls.begin(), calls.end(),
                        [&](const std::string& c) { return c.rfind(Kind + " ", 0) == 0 && c.ends_with("/" + File); }) -
           calls.begin();
  };
  const long played = first("play", "notice.mp3"), closed = first("close", "ding.mp3");
  ASSERT_LT(played, none);
  EXPECT_LT(closed, none) << "the ended prelude is closed";
  EXPECT_GT(closed, played) << "after the announcement started";
  EXPECT_EQ(Form2->MediaPlayer1->Mode(), mpStopped);
}

// A prelude and an announcement whose files have both gone play nothing and leave the bar as it
// was: the play button, not the pause button, and no broadcast panel.
TEST_F(AppTest, APreludeAndItsAnnouncementBothGoneLeaveTheBarAsItWas) {
  AddTwoTasksWithAPrelude();
  StartProgram();
  RunUntil(7, 59, 50);
  const bool panelBefore = Form1->FcPanel1->Visible();
  std::filesystem::remove(App.PathInExeDir("ding.mp3"));
  std::filesystem::remove(App.PathInExeDir("notice.mp3"));
  RunUntil(8, 0, 5);
  EXPECT_TRUE(Calls("play").empty());
  EXPECT_NE(ErrLog().find("广播播放异常！"), std::string::npos);
  EXPECT_TRUE(Form1->FcRapidFireButton1->Visible());
  EXPECT_FALSE(Form1->FcRapidFireButton2->Visible());
  EXPECT_EQ(Form1->FcPanel1->Visible(), panelBefore);
}

// Making the next task ready looks nothing up in the task table while an edit is open there:
// the edit stays open until the task's second.
TEST_F(AppTest, MakingATaskReadyLeavesAnOpenEditOpen) {
  WriteConfig({{"自动运行", "是"}});
  AddTask({.Name = "sale", .PTime = "08:00:00"}, 5 * test::kSecond);
  StartProgram();
  RunUntil(7, 59, 55);
  Form1->ADOTable1->Edit();
  Form1->ADOTable1->FieldByName("filename")->SetAsString("changed");
  RunUntil(7, 59, 59);
  EXPECT_EQ(Calls("open"), Lines{"sale.mp3"});
  EXPECT_EQ(Form1->ADOTable1->State(), dsEdit);
}

// A task's file replaced after it was made ready is opened again when it plays; one removed
// meanwhile plays nothing and is logged, as an unprepared one is.
TEST_F(AppTest, ATaskFileChangedOrRemovedAfterItWasReadyIsOpenedAtPlayTime) {
  WriteConfig({{"自动运行", "是"}});
  int changed = AddTask({.Name = "changed", .PTime = "08:00:00"}, 5 * test::kSecond);
  AddTask({.Name = "removed", .PTime = "08:01:00"}, 5 * test::kSecond);
  StartProgram();
  RunUntil(7, 59, 59);
  std::ofstream(App.PathInExeDir("changed.mp3"), std::ios::binary) << "another recording";
  RunUntil(8, 0, 59);
  std::filesystem::remove(App.PathInExeDir("removed.mp3"));
  RunUntil(8, 1, 10);
  EXPECT_EQ(Calls("open"), (Lines{"changed.mp3", "changed.mp3", "removed.mp3"}));
  EXPECT_EQ(Calls("play"), Lines{"changed.mp3"});
  EXPECT_EQ(TaskValue(changed, "backtime"), "08:00:00");
  EXPECT_NE(ErrLog().find("广播播放异常！ removed The specified file cannot be found: " + App.PathInExeDir("removed.mp3")),
            std::string::npos)
      << ErrLog();
}

// Between a play and its repeat the broadcast has not ended: the music stays paused, the mixer
// is left alone and the elapsed time stays at the last position.
TEST_F(AppTest, BetweenItsRepeatsABroadcastHasNotEnded) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  int no = AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 1}, 20500);
  StartProgram();
  RunUntil(8, 0, 20);
  Services.Mixer.Clear();
  App.RunFor(700);  // the play ended at 08:00:20.5, the repeat counter's next tick is at 08:00:21
  EXPECT_EQ(Form1->FcLabel12->Caption(), "00:20");
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
  EXPECT_TRUE(MixerLevels().empty());
  RunUntil(8, 1, 0);
  EXPECT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3", "sale.mp3", "song.mp3"}));
  EXPECT_EQ(TaskValue(no, "backtime"), "08:00:21");
}

// While the user has another task selected, the repeats wait for it: nothing plays and the row
// stays the user's, the music stays paused; with the task selected again they play, each once.
TEST_F(AppTest, AnotherTaskSelectedHoldsTheRepeatsUntilTheTaskIsSelectedAgain) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  int sale = AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 2}, 5 * test::kSecond);
  int other = AddTask({.Name = "other", .PTime = "09:00:00"});
  StartProgram();
  RunUntil(8, 0, 2);
  ASSERT_TRUE(Form1->ADOTable1->Locate("no", other, 0));
  RunUntil(8, 1, 0);
  EXPECT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3"}));
  EXPECT_EQ(Form1->ADOTable1->FieldByName("no")->AsInteger(), other);
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
  EXPECT_TRUE(Form1->num1->Enabled());

  ASSERT_TRUE(Form1->ADOTable1->Locate("no", sale, 0));
  RunUntil(8, 2, 0);
  EXPECT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3", "sale.mp3", "sale.mp3", "song.mp3"}));
  EXPECT_FALSE(Form1->num1->Enabled());
  EXPECT_EQ(ErrLog(), "");
}

// A task without repeats that fires during another's play cuts it short; the repeat of the
// first plays after it (its row taken back), and then the music comes back.
TEST_F(AppTest, ARepeatCutShortByAnotherTasksFiringPlaysAfterIt) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 1}, 10 * test::kSecond);
  AddTask({.Name = "notice", .PTime = "08:00:05"}, 3 * test::kSecond);
  StartProgram();
  RunUntil(8, 1, 0);
  EXPECT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3", "notice.mp3", "sale.mp3", "song.mp3"}));
  EXPECT_FALSE(Form1->num1->Enabled());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
}

// A repeating task that falls due again while its repeats from the last time are still counted
// starts its repeats over: the one left of the last time is logged as given up, not lost
// silently. "loop" (20 s, three repeats) falls due at 08:00:00 and 08:01:00; at 08:01:00 its
// second repeat plays and its third waits.
TEST_F(AppTest, ATaskDueAgainDuringItsOwnRepeatsLogsTheOneItGivesUp) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  AddTask({.Name = "loop", .PTime = "08:00:00", .Num = 3, .MorePlay = true, .Bew = 1, .StarTime = "08:00:00",
           .EndTime = "08:01:00"},
          20 * test::kSecond);
  StartProgram();
  RunUntil(8, 5, 0);
  EXPECT_EQ(PlaysOf(Calls("play"), "loop.mp3"), 3 + 4);
  EXPECT_EQ(ErrLog(), "20260105 08:01:00 重复播放放弃！ loop\r\n");
  EXPECT_FALSE(Form1->num1->Enabled());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
}

// The program's claim on the row ends when the user chooses one: "sale" (one repeat) is cut
// short by "notice" firing at 08:00:05, and at 08:00:06 the user selects a third task. At the end
// of "notice" the row stays the user's and the repeat waits, the music paused; it plays once
// "sale" is selected again, and then the music comes back.
TEST_F(AppTest, ARowChosenAfterAnotherTasksFiringHoldsTheRepeats) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  int sale = AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 1}, 10 * test::kSecond);
  AddTask({.Name = "notice", .PTime = "08:00:05"}, 3 * test::kSecond);
  int third = AddTask({.Name = "third", .PTime = "09:00:00"});
  StartProgram();
  RunUntil(8, 0, 6);
  ASSERT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3", "notice.mp3"}));
  ASSERT_TRUE(Form1->ADOTable1->Locate("no", third, 0));
  RunUntil(8, 1, 0);
  EXPECT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3", "notice.mp3"}));
  EXPECT_EQ(Form1->ADOTable1->FieldByName("no")->AsInteger(), third);
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);

  ASSERT_TRUE(Form1->ADOTable1->Locate("no", sale, 0));
  RunUntil(8, 2, 0);
  EXPECT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3", "notice.mp3", "sale.mp3", "song.mp3"}));
  EXPECT_FALSE(Form1->num1->Enabled());
}

// Stop ends a broadcast in whichever phase it is: its repeats waiting for their task to be
// selected again (with the music brought back by the options, or left paused at full volume), a
// repeat's prelude under way, or the broadcast paused. Afterwards nothing of the task plays,
// also with it selected again; the bar and its elapsed time are as after any stop.
struct StopPhase {
  const char* Id;
  const char* Phase;  // "selection", "prelude" or "paused"
  bool MusicBack;     // "播音完播放音乐"
};
void PrintTo(const StopPhase& C, std::ostream* Out) { *Out << C.Id; }

class StopPhaseTest : public AppTest, public ::testing::WithParamInterface<StopPhase> {};

TEST_P(StopPhaseTest, EndsTheBroadcastWithItsRepeatsAndBringsTheMusicBackAsTheOptionsSay) {
  const StopPhase& c = GetParam();
  const std::string phase = c.Phase;
  auto options = ShopOptions();
  options["播放完播放音乐"] = c.MusicBack ? "是" : "否";
  if (phase == "prelude") options["播放时先播放"] = AddAudio("ding.mp3", 10 * test::kSecond);
  WriteConfig(options);
  AddSong("song", 0, 10 * test::kMinute);
  // With the prelude one repeat, so that stop comes during the last one's prelude; paused, none.
  const int num = phase == "prelude" ? 1 : phase == "paused" ? 0 : 2;
  int sale = AddTask({.Name = "sale", .PTime = "08:00:00", .Num = num, .BeFrom = phase == "prelude"},
                     5 * test::kSecond);
  int other = AddTask({.Name = "other", .PTime = "09:00:00"});
  StartProgram();
  Lines heard = {"song.mp3", "sale.mp3"};
  if (phase == "prelude") {
    // ding 08:00:00-10, sale until 08:00:15, the repeat's ding from 08:00:16.
    RunUntil(8, 0, 20);
    heard = {"song.mp3", "ding.mp3", "sale.mp3", "ding.mp3"};
    ASSERT_EQ(Form2->MediaPlayer1->Mode(), mpPlaying);
  } else if (phase == "paused") {
    RunUntil(8, 0, 2);
    Form1->FcRapidFireButton2->Click();
    ASSERT_EQ(Form1->MediaPlayer1->Mode(), mpPaused);
  } else {
    RunUntil(8, 0, 2);
    ASSERT_TRUE(Form1->ADOTable1->Locate("no", other, 0));
    RunUntil(8, 0, 30);
  }
  ASSERT_EQ(Calls("play"), heard);
  ASSERT_TRUE(Form1->FcRapidFireButton3->Enabled());
  Services.Mixer.Clear();
  Form1->FcRapidFireButton3->Click();
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpStopped);
  EXPECT_EQ(Form2->MediaPlayer1->Mode(), mpStopped) << "no prelude goes on";
  EXPECT_FALSE(Form1->num1->Enabled());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(ButtonStates({Form1->FcRapidFireButton1, Form1->FcRapidFireButton2, Form1->FcRapidFireButton3}),
            "on|-off|off");
  EXPECT_EQ(Form1->FcLabel12->Caption(), "00:00");
  if (c.MusicBack) {
    EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
    heard.push_back("song.mp3");
  } else {
    EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
    EXPECT_EQ(MixerLevels(), std::vector<int>{65535});
  }

  ASSERT_TRUE(Form1->ADOTable1->Locate("no", sale, 0));
  RunUntil(8, 2, 0);
  EXPECT_EQ(Calls("play"), heard);
  EXPECT_EQ(ErrLog(), "");
  if (phase == "prelude") {
    Form1->FcRapidFireButton1->Click();
    EXPECT_EQ(Calls("play").back(), "ding.mp3") << "the user's next play has its prelude";
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, StopPhaseTest,
                         ::testing::Values(StopPhase{"RepeatsWaitingForASelectionMusicBack", "selection", true},
                                           StopPhase{"RepeatsWaitingForASelectionFullVolume", "selection", false},
                                           StopPhase{"DuringARepeatsPrelude", "prelude", true},
                                           StopPhase{"Paused", "paused", false}),
                         [](const ::testing::TestParamInfo<StopPhase>& info) { return std::string(info.param.Id); });

// With the settings a first run starts with (mkdb's config.ini), a task due while the music
// plays pauses it, and the music comes back after the task and its repeat: its bar shown again,
// the broadcast's gone.
TEST_F(AppTest, TheStartingSettingsPauseTheMusicForATaskAndBringItBack) {
  MakeStartingFiles();
  AddSong("song", 0, 10 * test::kMinute);
  AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 1}, 5 * test::kSecond);
  StartProgram();
  Form1->FcRapidFireButton10->Click();
  ASSERT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  RunUntil(8, 0, 2);
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPaused);
  EXPECT_TRUE(Form1->FcPanel1->Visible());
  RunUntil(8, 0, 20);
  EXPECT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3", "sale.mp3", "song.mp3"}));
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_TRUE(Form1->FcPanel6_music->Visible());
  EXPECT_FALSE(Form1->FcPanel1->Visible());
}

// With the music playing on under announcements ("播音时暂停音乐" off), a song that ends while
// one is heard leaves the mixer at the announcement's level: the next song follows at once under
// it, neither the full volume nor a fade set over it, and goes on after it where it is.
TEST_F(AppTest, ASongThatEndsUnderAnAnnouncementLeavesItsLevel) {
  auto options = ShopOptions();
  options["播放时暂停音乐"] = "否";
  WriteConfig(options);
  AddSong("short", 0, 90 * test::kSecond);
  AddSong("next", 0, 10 * test::kMinute);
  AddTask({.Name = "sale", .PTime = "08:00:00"}, 20 * test::kSecond);
  StartProgram();
  RunUntil(7, 59, 59);
  ASSERT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);  // "short", from the start-up
  Form1->MediaPlayer2->SetPosition(80 * test::kSecond);  // it ends at 08:00:09, under "sale"
  Form1->MediaPlayer2->Play();
  RunUntil(8, 0, 15);
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(Services.Mixer.Last(), 8 * kLevel);
  EXPECT_EQ(Calls("play").back(), "next.mp3");
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_EQ(Form1->FcLabel17->Caption(), "sale        ") << "the marquee names the announcement";
  RunUntil(8, 0, 30);
  EXPECT_EQ(Calls("open"), (Lines{"short.mp3", "sale.mp3", "next.mp3"}));
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_GT(Form1->MediaPlayer2->Position(), 20 * test::kSecond) << "not begun again after the announcement";
}

// A task deleted while it plays has no repeats left: the broadcast ends after this play and
// the music comes back.
TEST_F(AppTest, ATaskDeletedWhileItPlaysEndsItsRepeats) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  int no = AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 2}, 10 * test::kSecond);
  StartProgram();
  RunUntil(8, 0, 5);
  ASSERT_TRUE(Form1->ADOTable1->Locate("no", IntToStr(no), loCaseInsensitive));
  Form1->ADOTable1->Delete();
  RunUntil(8, 0, 30);
  EXPECT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3", "song.mp3"}));
  EXPECT_FALSE(Form1->num1->Enabled());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
}

// "删除" on another task leaves the broadcast playing; on the task that plays it stops the
// broadcast at once, with its repeats, and the music comes back.
TEST_F(AppTest, DeletingThePlayingTaskStopsItsBroadcast) {
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  int sale = AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 2}, 10 * test::kSecond);
  int other = AddTask({.Name = "other", .PTime = "09:00:00"});
  StartProgram();
  RunUntil(8, 0, 3);
  auto remove = [](int No) {
    ASSERT_TRUE(Form1->ADOTable1->Locate("no", No, 0));
    Form1->DBGridGd1->SelectedRows()->SetCurrentRowSelected(true);
    Form1->N4->Click();
  };
  remove(other);
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpPlaying);
  remove(sale);
  EXPECT_NE(Form1->MediaPlayer1->Mode(), mpPlaying);
  EXPECT_FALSE(Form1->num1->Enabled());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  RunUntil(8, 0, 40);
  EXPECT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3", "song.mp3"}));
  EXPECT_EQ(Scalar("select count(*) from db"), "0");
}

// The play button gives up an edit open in the parameter box: the row keeps what it had, the
// box goes back to "参数" and the task list is usable again.
TEST_F(AppTest, ThePlayButtonGivesUpAnOpenEdit) {
  int no = AddTask({.Name = "sale", .PTime = "09:00:00"}, 5 * test::kSecond);
  StartProgram();
  Form1->FcGroupBox1->SetEnabled(true);
  Form1->FcGroupBox1->SetCaption("修改参数");
  Form1->DBGridGd1->SetEnabled(false);
  Form1->ADOTable1->Edit();
  Form1->ADOTable1->FieldByName("filename")->SetAsString("changed");
  Form1->FcRapidFireButton1->Click();
  EXPECT_EQ(Form1->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(TaskValue(no, "filename"), "sale");
  EXPECT_EQ(Form1->FcGroupBox1->Caption(), "参数");
  EXPECT_FALSE(Form1->FcGroupBox1->Enabled());
  EXPECT_TRUE(Form1->DBGridGd1->Enabled());
  EXPECT_EQ(Calls("play"), Lines{"sale.mp3"});
}

// With no task at all the play button does nothing.
TEST_F(AppTest, ThePlayButtonWithoutTasksDoesNothing) {
  StartProgram();
  Services.Mixer.Clear();
  Form1->FcRapidFireButton1->Click();
  EXPECT_TRUE(Form1->FcRapidFireButton1->Visible());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_TRUE(Services.Engine.Calls().empty());
  EXPECT_TRUE(MixerLevels().empty());
  EXPECT_EQ(ErrLog(), "");
}

// A fault of the file and one of the sound system, as the engine reports them.
struct FaultCase {
  const char* Id;
  media::FailureKind Kind;
  const char* Message;
  bool Companion;  // the restart companion is started
};
void PrintTo(const FaultCase& C, std::ostream* Out) { *Out << C.Id; }
const FaultCase kFaultCases[] = {
    {"BadFile", media::FailureKind::CannotDecode, "The file's format cannot be played", false},
    {"SoundSystem", media::FailureKind::NoOutput, "The sound output cannot be opened", true},
};
class BroadcastFaultTest : public AppTest, public ::testing::WithParamInterface<FaultCase> {};

// A broadcast file the player cannot open is logged with the task's name and why; only a fault of
// the sound system starts the restart companion (a restart mends no file). The broadcast then
// ends, bringing the music back.
TEST_P(BroadcastFaultTest, ABroadcastThatCannotBeOpenedIsLoggedWithWhy) {
  const FaultCase& c = GetParam();
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  const std::string path = AddAudio("bad.mp3", 5 * test::kSecond);
  Services.Engine.AddFailingFile(path, c.Kind, c.Message);
  AddTask({.Name = "bad", .PTime = "08:00:00", .Path = path});
  StartProgram();
  RunUntil(8, 0, 5);
  EXPECT_EQ(ErrLog(), "20260105 08:00:00 广播播放异常！ bad " + std::string(c.Message) + ": " + path + "\r\n");
  EXPECT_EQ(Started(), c.Companion ? Lines{"quorvex.exe"} : Lines{});
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
}

// A repeat whose file can no longer be played (it broke after the first play) is logged like a
// first play that fails. A bad file ends the broadcast there with the repeats left, the music
// back at once. A fault of the sound system leaves the repeats to come: between the two repeats
// that fail the broadcast goes on (the music stays paused), and it ends with its last repeat as a
// finished one would, instead of waiting for a repeat that never comes.
TEST_P(BroadcastFaultTest, ARepeatThatCannotBeOpenedEndsTheBroadcast) {
  const FaultCase& c = GetParam();
  WriteConfig(ShopOptions());
  AddSong("song", 0, 10 * test::kMinute);
  const std::string path = AddAudio("sale.mp3", 3 * test::kSecond);
  AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 2, .Path = path});
  StartProgram();
  RunUntil(8, 0, 1);
  ASSERT_EQ(Calls("play"), (Lines{"song.mp3", "sale.mp3"}));
  Services.Engine.AddFailingFile(path, c.Kind, c.Message);
  // The first repeat fails at 08:00:03, the second (when it comes) at 08:00:04.
  const std::string lineEnd = std::string(c.Message) + ": " + path + "\r\n";
  for (int step = 0; step < 29; ++step) {
    App.RunFor(100);
    if (!c.Companion && ErrLog() != "") break;
    ASSERT_NE(Form1->MediaPlayer2->Mode(), mpPlaying)
        << "the music came back at " << FormatDateTime("hh:nn:ss.zzz", Now());
  }
  if (!c.Companion) {
    EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying) << "the music is back with the failure";
    EXPECT_FALSE(Form1->num1->Enabled()) << "the repeats ended";
  }
  RunUntil(8, 0, 30);
  if (c.Companion)
    EXPECT_EQ(ErrLog(), "20260105 08:00:03 广播播放异常！ sale " + lineEnd + "20260105 08:00:04 广播播放异常！ sale " + lineEnd);
  else
    EXPECT_EQ(ErrLog(), "20260105 08:00:03 广播播放异常！ sale " + lineEnd);
  EXPECT_EQ(Started(), c.Companion ? (Lines{"quorvex.exe", "quorvex.exe"}) : Lines{});
  EXPECT_FALSE(Form1->num1->Enabled());
  EXPECT_FALSE(Form1->Timer1->Enabled()) << "the broadcast has ended";
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying) << "the music is back";
}

INSTANTIATE_TEST_SUITE_P(Faults, BroadcastFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.Id); });

}  // namespace
