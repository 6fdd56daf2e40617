// A broadcast holds against every event in every phase. Each row puts "sale" (08:00:00, 10.5 s,
// one repeat) in a phase of its broadcast and then lets one event happen; the player runs on in
// steps of 100 ms, and after each step what the shop hears must hold: the music paused while an
// announcement or a prelude sounds and all the while the broadcast is under way (its repeats
// waiting included), and back after; the mixer at the level of what sounds; the stop button
// usable while anything of the broadcast is under way (a prelude's bar the same whatever came
// before it); the row the user chose never moved by the program (a task that fires takes the
// row, as the task that plays is the current row, and an edit's end gives it back to the
// repeats that wait). At 08:00:50 the user lets go what the event may have left waiting
// (cancels an edit still open, resumes a paused broadcast, selects "sale" again), and by
// 08:01:40 every play of "sale" was heard once, ended by stop or by the user's delete, or logged
// (by the end of the program, or by a task with repeats of its own that fired): nothing is lost
// silently or heard twice. The day starts on Monday 2026-01-05 at 07:59:00 with the shop's
// options, the music from start-up and a 5-s prelude.
// The music's own events (a slot's start or end, the day's change into a slot from 00:00:00, the
// music start and stop times, the options window's stop) hold the same, and after each: the
// music that comes back after the broadcast is the kept song, at its kept place, of the list in
// force (the slot's, else all songs); no category's kept row ever holds another list's song; the
// music stays off from its stop time on.
// The same events, and two more (a song's end, the user's play), under the other three
// combinations of "播音时暂停音乐" and "播音完播放音乐", in the phases where nothing sounds: a song's
// end never ends the music (the next follows at once, under the broadcast too while the music
// plays under announcements); the user's play plays at once; a start at its time waits for the
// broadcast's end and is carried out then, whatever "播音完播放音乐" says; music that a broadcast
// paused with "播音完播放音乐" off, and no start during it, stays paused.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "app/Volume.h"
#include "platform/media/FileCalls.h"
#include "platform/rtl/Strings.h"
#include "tests/app/AppFixture.h"

namespace {

using namespace apptest;

struct PhaseEvent {
  const char* Phase;
  const char* Event;
  // The announcements and preludes heard, in order (file names without ".mp3"; "ding" is the
  // prelude; a resumed play is heard again), with "|" where the user let go what waited.
  const char* Heard;
  // err.txt's messages in order, without their times and folders, each ending in "|".
  const char* Logged = "";
  // The song the music plays at the end ("off": none). Songs: "song" of all songs, kept at 20 s;
  // "first" and "second" of category 3, whose list keeps "second" at 40 s; "next", the song after
  // "song", from its start. " paused": it waits paused; " at full volume": it plays on at the
  // mixer's full volume, where no start set the music's level.
  const char* Music = "song";
  // The music options, the shop's ("播音时暂停音乐" and "播音完播放音乐" on) where empty; else
  // "PauseOn_AfterOff", "PauseOff_AfterOn" or "PauseOff_AfterOff".
  const char* Options = "";
};
std::string IdOf(const PhaseEvent& C) {
  return std::string(C.Phase) + "_" + C.Event + (*C.Options ? std::string("_") + C.Options : "");
}
void PrintTo(const PhaseEvent& C, std::ostream* Out) { *Out << IdOf(C); }

// The second each phase's event happens in (0.3 s before it), seconds after 08:00:00.
//   Playing            "sale" plays (its first play).
//   Paused             "sale" paused with the pause button at 08:00:02.
//   Prelude            "sale", allowed a prelude, in its first play's prelude (08:00:00-05).
//   CutByAPrelude      "jingle" (a prelude, 3 s) fired at 08:00:02 during "sale"'s first play,
//                      whose repeat waits: the prelude (08:00:02-07) that cut an announcement.
//   CutLastByAPrelude  "jingle" fired at 08:00:13 during "sale"'s repeat, its last play.
//   CutByAStalledFile  "share", whose file does not answer, fired at 08:00:02 during "sale"'s
//                      first play: the player waits for it (5 s at the most), the repeat waits.
//   Gap                between "sale"'s first play (until 08:00:10.5) and its repeat.
//   HeldBySelection    the user selected "spare" at 08:00:05: the repeat waits.
//   HeldAfterAHandPlay as HeldBySelection, and the user played "spare" by hand at 08:00:14.
//   HeldByEdit         the user opened "other" in the parameter box at 08:00:05.
//   PausedLast         "sale"'s repeat, its last play, paused with the pause button at 08:00:13.
// The events of the music need no hand: they come at their second, set before the start:
//   SlotBegins         a slot of category 3 begins (until 12:00:00).
//   SlotEnds           the slot of category 3 that began at 07:00:00 ends.
//   Midnight           the day changes into a slot of category 3 from 00:00:00: the phase runs
//                      before midnight, everything as many seconds before 00:00:00 as its event
//                      second is after 08:00:00 (the music's start-up window until 23:59:59).
//   MusicStartTime     the music start time ("指定音乐开始播放时间").
//   MusicStopTime      the music stop time ("音乐关闭时间").
//   SongEnds           the song that plays from the start-up ends 0.3 s before the event's
//                      second; while the music is paused for the broadcast, it ends after it, if
//                      the music comes back.
//   UserPlays          the user, who had paused the music at 07:59:30, presses its play button
//                      on the "音乐" tab, then goes back to the "广播" tab.
// In the rows of other options the music start time meets the music off (none at start-up).
// OptionsStop is the options window's prelude stop, pressed during a prelude.
// FileStops: the file of what sounds, or of the play to come, stops answering (its reads and
// opens held until the row ends): the prelude's in the phases of a prelude, else "sale"'s.
int EventSecond(const std::string& Phase) {
  if (Phase == "CutByAPrelude" || Phase == "CutByAStalledFile") return 4;
  if (Phase == "CutLastByAPrelude" || Phase == "PausedLast") return 15;
  if (Phase == "Gap") return 11;
  if (Phase.rfind("Held", 0) == 0) return 20;
  return 3;
}

// The time the phase's "08:00:00" stands for: 08:00:00, or for the day's change as many seconds
// before midnight as the event comes after it.
TDateTime BaseOf(const PhaseEvent& C) {
  if (std::string(C.Event) != "Midnight") return test::LocalDateTime(2026, 1, 5, 8, 0, 0);
  return IncSecond(test::LocalDateTime(2026, 1, 6, 0, 0, 0), -EventSecond(C.Phase));
}

class BroadcastPhaseTest : public AppTest, public ::testing::WithParamInterface<PhaseEvent> {
 protected:
  BroadcastPhaseTest() : AppTest(IncSecond(BaseOf(GetParam()), -60)), Base(BaseOf(GetParam())) {}
  ~BroadcastPhaseTest() override {
    if (Stalled.empty() && Stopped.empty()) return;
    for (const std::string& file : {Stalled, Stopped})
      if (!file.empty()) Services.Engine.AnswerFile(file);
    media::WaitForFileCalls(10000);
  }
  TDateTime At(int Second, int Ms = 0) { return IncMilliSecond(Base, Second * 1000LL + Ms); }
  std::string Hms(int Second) { return FormatDateTime("hh:nn:ss", At(Second)); }
  int Row() { return Form1->ADOTable1->FieldByName("no")->AsInteger(); }
  void Choose(int No) {
    ASSERT_TRUE(Form1->ADOTable1->Locate("no", No, 0));
    Chosen = No;
  }
  void Delete(int No) {
    ASSERT_TRUE(Form1->ADOTable1->Locate("no", No, 0));
    Form1->DBGridGd1->SelectedRows()->SetCurrentRowSelected(true);
    Form1->N4->Click();
    Chosen = 0;  // the deleted row's neighbour is current: the grid's choice, not the user's
  }
  void OpenInTheBox(int No) {
    Choose(No);
    Form1->N10->Click();
  }
  // A button the user presses: only when it can be pressed.
  void Press(TControl* Button, const std::string& What) {
    if (Button->Enabled())
      Button->Click();
    else
      Broken.emplace(What + " cannot be pressed", FormatDateTime("hh:nn:ss.zzz", Now()));
  }
  bool EditOpen() { return Form1->FcGroupBox1->Enabled(); }

  // What must hold at any moment.
  void Check() {
    const bool announcement = Form1->MediaPlayer1->Mode() == mpPlaying;
    const bool prelude = Form2->MediaPlayer1->Mode() == mpPlaying;
    const bool music = Form1->MediaPlayer2->Mode() == mpPlaying;
    const bool underWay =
        announcement || prelude || Form1->MediaPlayer1->Mode() == mpPaused || Form1->num1->Enabled();
    auto broken = [&](const std::string& What) { Broken.emplace(What, FormatDateTime("hh:nn:ss.zzz", Now())); };
    // Paused for broadcasts, the music plays during one only as the user started it while
    // nothing sounded; playing under them, it starts during one only as the next song or as
    // the user starts it.
    const std::string musicNow = MusicNow();
    if (underWay && music) {
      if (PauseOn && (announcement || prelude || !UserStarted))
        broken("the music plays while the broadcast is under way");
      if (!PauseOn && musicNow != LastMusic && !MayStartUnderWay)
        broken("the music starts while the broadcast is under way");
    }
    LastMusic = musicNow;
    if (announcement && prelude) broken("a prelude sounds with an announcement");
    const int mixer = Services.Mixer.Last();
    if (announcement && mixer != 8 * kLevel) broken("the mixer is not at the broadcast's level");
    if (prelude && mixer != Form2->FcSpinner1->Value() * kPreludeStep)
      broken("the mixer is not at the prelude's level");
    if (music && !underWay && PlayAfter && mixer > 5 * kLevel) broken("the mixer is above the music's level");
    if (underWay && (!Form1->FcRapidFireButton3->Enabled() || !Form1->FcPanel1->Visible()))
      broken("the stop button cannot be pressed while the broadcast is under way");
    // A prelude's bar is the same whatever came before it: stop, and nothing to play or pause.
    const std::string bar =
        ButtonStates({Form1->FcRapidFireButton1, Form1->FcRapidFireButton2, Form1->FcRapidFireButton3});
    if (prelude && !announcement && bar != "-off|off|on") broken("the bar during a prelude is not a prelude's");
    if (Chosen != 0 && Row() != Chosen) broken("the row the user chose was moved");
    if (MusicStopsAt && Now().Value >= MusicStopsAt->Value && music) broken("the music plays after its stop time");
    if (KeptRowsOfAnotherList() != "0") broken("a category's kept row holds a song of another list");
  }
  // The kept rows of categories whose song is not of their category.
  std::string KeptRowsOfAnotherList() {
    return Scalar("select count(*) from music_Position p join music m on m.id = p.id "
                  "where p.idset <> 0 and m.status <> p.idset");
  }
  // The song on the music player, " paused" when it waits ("off": none).
  std::string MusicNow() {
    const TMPModes mode = Form1->MediaPlayer2->Mode();
    if (mode != mpPlaying && mode != mpPaused) return "off";
    const std::string file = Form1->MediaPlayer2->FileName();
    const std::string name = file.substr(file.rfind('/') + 1, file.size() - file.rfind('/') - 5);
    return mode == mpPaused ? name + " paused" : name;
  }
  // How many of the engine's calls of a kind were for a file.
  int CallsOf(const std::string& Kind, const std::string& File) {
    const std::vector<std::string> calls = Calls(Kind);
    return static_cast<int>(std::count(calls.begin(), calls.end(), File));
  }
  // Runs the player until When, checking after every 100 ms.
  void RunChecking(TDateTime When) {
    for (int64_t left = std::llround((When.Value - Now().Value) * 86400000.0); left > 0; left -= 100) {
      App.RunFor(std::min<int64_t>(left, 100));
      Check();
    }
  }

  std::string Heard() {
    std::string out;
    for (const std::string& c : Calls("play"))
      if (c != "song.mp3" && c != "next.mp3" && c != "first.mp3" && c != "second.mp3")
        out += (out.empty() ? "" : " ") + c.substr(0, c.size() - 4);
    return out;
  }
  std::string Logged() {
    std::istringstream lines(ErrLog());
    std::string out, line;
    while (std::getline(lines, line)) {
      line = line.substr(18);  // "yyyymmdd hh:nn:ss "
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out += StringReplace(line, App.PathInExeDir(""), "", {rfReplaceAll}) + "|";
    }
    return out;
  }

  const TDateTime Base;
  int Sale = 0, Other = 0, Spare = 0, Jingle = 0, Share = 0;
  std::string Stalled;  // the file that does not answer, if any
  std::string Stopped;  // the file that stops answering at the event, if any
  std::optional<TDateTime> MusicStopsAt;  // the music stop time, when the row has one
  bool PauseOn = true;                    // "播音时暂停音乐"
  bool PlayAfter = true;                  // "播音完播放音乐"
  bool UserStarted = false;               // the user started the music during the broadcast
  bool MayStartUnderWay = false;          // a song may start while the broadcast is under way
  std::string LastMusic = "off";          // the music at the last check
  int Chosen = 0;  // the row the user chose last, which the program must leave (0: none)
  std::map<std::string, std::string> Broken;  // what did not hold, and when it first did not
};

TEST_P(BroadcastPhaseTest, HoldsAgainstTheEvent) {
  const PhaseEvent& c = GetParam();
  const std::string phase = c.Phase, event = c.Event;
  const int second = EventSecond(phase);
  const std::string due = Hms(second);
  auto options = ShopOptions();
  options["播放时先播放"] = AddAudio("ding.mp3", 5 * test::kSecond);
  const std::string musicOptions = c.Options;
  PauseOn = musicOptions.empty() || musicOptions.rfind("PauseOn", 0) == 0;
  PlayAfter = musicOptions.empty() || musicOptions.ends_with("AfterOn");
  options["播放时暂停音乐"] = PauseOn ? "是" : "否";
  options["播放完播放音乐"] = PlayAfter ? "是" : "否";
  if (event == "MusicStartTime" && !musicOptions.empty()) options["随程序启动播放音乐时间段"] = "否";
  if (event == "SlotBegins" || event == "SlotEnds" || event == "Midnight") options["时段播放"] = "是";
  if (event == "SlotBegins") AddSlot(due, "12:00:00", 3);
  if (event == "SlotEnds") AddSlot("07:00:00", due, 3);
  if (event == "Midnight") {
    AddSlot("00:00:00", "12:00:00", 3);
    options["播放音乐启动时间段止"] = "23:59:59";
  }
  if (event == "MusicStartTime") {
    options["指定播放音乐启动时间"] = "是";
    options["播放音乐启动指定时间"] = due;
  }
  if (event == "MusicStopTime") {
    options["音乐关闭"] = "是";
    options["音乐关闭时间"] = due;
    MusicStopsAt = At(second);
  }
  WriteConfig(options);
  // From the start-up (07:59:01) at its kept 20 s, a song that ends at the event ends 0.3 s
  // before the event's second.
  const int64_t songLength =
      event == "SongEnds" ? 20 * test::kSecond + (59 + second - 1) * test::kSecond + 700 : 10 * test::kMinute;
  AddResumeRow(0, AddSong("song", 0, songLength), 20 * test::kSecond);
  AddSong("next", 0, 10 * test::kMinute);
  MayStartUnderWay = event == "SongEnds";  // the next song
  AddSong("first", 3, 10 * test::kMinute);
  AddResumeRow(3, AddSong("second", 3, 10 * test::kMinute), 40 * test::kSecond);
  Sale = AddTask({.Name = "sale", .PTime = Hms(0), .Num = 1, .BeFrom = phase == "Prelude"}, 10500);
  Other = AddTask({.Name = "other", .PTime = "09:00:00"}, 3 * test::kSecond);
  Spare = AddTask({.Name = "spare", .PTime = "09:10:00"}, 3 * test::kSecond);
  const std::string jingleAt = phase == "CutByAPrelude" ? Hms(2) : phase == "CutLastByAPrelude" ? Hms(13) : "10:00:00";
  Jingle = AddTask({.Name = "jingle", .PTime = jingleAt, .BeFrom = true}, 3 * test::kSecond);
  AddTask({.Name = "notice", .PTime = event == "Fires" ? due : "10:10:00"}, 3 * test::kSecond);
  AddTask({.Name = "chime", .PTime = event == "FiresWithAPrelude" ? due : "10:20:00", .BeFrom = true},
          3 * test::kSecond);
  AddTask({.Name = "gone", .PTime = event == "FiresAndFails" ? due : "10:30:00", .Path = App.PathInExeDir("gone.mp3")});
  AddTask({.Name = "promo", .PTime = event == "FiresWithRepeats" ? due : "10:40:00", .Num = 1}, 3 * test::kSecond);
  if (phase == "CutByAStalledFile") {
    Share = AddTask({.Name = "share", .PTime = Hms(2)}, 3 * test::kSecond);
    Stalled = App.PathInExeDir("share.mp3");
    Services.Engine.StallFile(Stalled);
  }
  StartProgram();
  if (event == "UserPlays") {
    RunChecking(At(-30));
    Press(Form1->FcRapidFireButton12, "the music's pause");
  }

  // The phase.
  if (phase == "Paused" || phase == "PausedLast") {
    RunChecking(At(phase == "Paused" ? 2 : 13));
    Press(Form1->FcRapidFireButton2, "pause");
    ASSERT_EQ(Form1->MediaPlayer1->Mode(), mpPaused);
  } else if (phase.rfind("Held", 0) == 0) {
    RunChecking(At(5));
    if (phase == "HeldByEdit")
      OpenInTheBox(Other);
    else
      Choose(Spare);
    if (phase == "HeldAfterAHandPlay") {
      RunChecking(At(14));
      Form1->DBGridGd1DblClick(Form1->DBGridGd1);
    }
  }
  RunChecking(At(second - 1, 700));

  // The event.
  int editEnd = 0;  // the second the edit opened by the event ends
  if (event.rfind("Fires", 0) == 0) {
    if (!EditOpen()) Chosen = 0;  // the task that fires takes the row
  } else if (event == "Stop") {
    Press(Form1->FcRapidFireButton3, "stop");
  } else if (event == "FileStops") {
    const bool prelude = phase == "Prelude" || phase == "CutByAPrelude" || phase == "CutLastByAPrelude";
    Stopped = App.PathInExeDir(prelude ? "ding.mp3" : "sale.mp3");
    Services.Engine.StallFile(Stopped);
  } else if (event == "SongEnds") {
    RunChecking(At(second));
    EXPECT_EQ(MusicNow(), PauseOn ? "song paused" : "next") << "the next song follows at once";
  } else if (event == "UserPlays") {
    Form1->Show();
    Form1->FcPageControl1->SetActivePage(Form1->TabSheet3);
    EXPECT_TRUE(Form1->FcPanel6_music->Visible()) << "the music tab shows the music's bar";
    UserStarted = MayStartUnderWay = true;
    Press(Form1->FcRapidFireButton10, "the music's play");
    EXPECT_EQ(MusicNow(), "song") << "the user's play plays at once";
    Form1->FcPageControl1->SetActivePage(Form1->TabSheet1);
  } else if (event == "OptionsStop") {
    Press(Form2->FcRapidFireButton3, "the options window's stop");
  } else if (event == "Select") {
    Choose(Other);
  } else if (event == "DeleteThePlaying") {
    Delete(phase == "CutByAStalledFile" ? Share : phase.rfind("Cut", 0) == 0 ? Jingle : Sale);
  } else if (event == "DeleteAnother") {
    // Another task than the one that sounds: the one whose play a prelude (or a stalled file) cut
    // short, the one the user chose, or else "other".
    Delete(phase.rfind("Cut", 0) == 0 ? Sale : Chosen != 0 ? Chosen : Other);
  } else if (event == "EditSaved" || event == "EditCancelled") {
    if (!EditOpen()) {
      OpenInTheBox(Other);
      editEnd = second + 20;
    } else {
      editEnd = second;
    }
  } else if (event == "SessionEnds") {
    ASSERT_TRUE(EndProgram("session", 20 * test::kSecond));
    EXPECT_EQ(Heard(), c.Heard);
    EXPECT_EQ(Logged(), c.Logged);
    EXPECT_TRUE(Broken.empty()) << ::testing::PrintToString(Broken);
    EXPECT_EQ(KeptRowsOfAnotherList(), "0") << "saved as the program ended";
    return;
  }
  if (editEnd != 0) {
    RunChecking(At(editEnd - 1, 700));
    (event == "EditSaved" ? Form1->BitBtn1 : Form1->BitBtn2)->Click();
    Chosen = 0;  // the edit's end gives the row back to the repeats that wait
  }

  // The user lets go what waits.
  RunChecking(At(50));
  const std::string heardBefore = Heard();
  if (EditOpen()) {
    Form1->BitBtn2->Click();
    Chosen = 0;
  }
  if (Form1->MediaPlayer1->Mode() == mpPaused) Press(Form1->FcRapidFireButton1, "play");
  if (Form1->num1->Enabled() && Row() != Sale) Choose(Sale);
  RunChecking(At(100));

  const std::string heardAfter = Heard().substr(heardBefore.size());
  EXPECT_EQ(heardBefore + (heardAfter.empty() ? "" : " |" + heardAfter), c.Heard);
  EXPECT_EQ(Logged(), c.Logged);
  EXPECT_TRUE(Broken.empty()) << ::testing::PrintToString(Broken);
  EXPECT_FALSE(Form1->num1->Enabled()) << "no repeat waits";
  EXPECT_FALSE(Form1->Timer1->Enabled()) << "the broadcast has ended";
  EXPECT_FALSE(Form1->FcRapidFireButton3->Enabled());
  // What plays at the end began once, at its list's kept place ("next", after a song that
  // ended, from its start), and went on: no song under the broadcast was begun again.
  const std::string music = c.Music;
  const std::string song = music.substr(0, music.find(' '));
  const bool fullVolume = music.ends_with(" at full volume");
  EXPECT_EQ(MusicNow(), fullVolume ? song : music);
  const bool atItsLevel = song != "off" && !music.ends_with(" paused") && !fullVolume;
  EXPECT_EQ(Services.Mixer.Last(), atItsLevel ? 5 * kLevel : kFullVolume);
  if (song == "off") {
    // The bar shows the stopped music, as after its stop.
    EXPECT_TRUE(Form1->FcPanel6_music->Visible());
    EXPECT_FALSE(Form1->FcPanel1->Visible());
    EXPECT_EQ(Form1->FcLabel16->Caption(), "00:00/00:00");
    EXPECT_EQ(Form1->FcLabel17->Caption(), "song        ");
    return;
  }
  EXPECT_EQ(CallsOf("open", song + ".mp3"), 1) << "begun once";
  const std::vector<std::string> seeks = Calls("seek");
  const std::string lastSeek = seeks.empty() ? "" : seeks.back();
  if (song == "next") {
    EXPECT_FALSE(lastSeek.starts_with("next.mp3 ")) << "from its start";
  } else {
    EXPECT_EQ(lastSeek, song + ".mp3 " + (song == "song" ? "20000" : "40000"));
  }
  // Its place, saved as the user pauses it, is kept for its own list.
  Form1->FcRapidFireButton12->Click();
  EXPECT_EQ(KeptRowsOfAnotherList(), "0") << "saved as the user paused the music";
}

constexpr const char* kFailed = "广播播放异常！ gone The specified file cannot be found: gone.mp3|";
constexpr const char* kRepeatGivenUp = "重复播放放弃！ sale|";
constexpr const char* kShareCut = "广播播放异常！ share The file did not answer before the next broadcast: share.mp3|";
constexpr const char* kShareLate = "广播播放异常！ share The file did not answer within 5 s: share.mp3|";

INSTANTIATE_TEST_SUITE_P(
    Phases, BroadcastPhaseTest,
    ::testing::Values(
        PhaseEvent{"Playing", "Fires", "sale notice sale"},
        PhaseEvent{"Playing", "FiresWithAPrelude", "sale ding chime sale"},
        // A task whose file fails leaves the repeat of the task it cut short.
        PhaseEvent{"Playing", "FiresAndFails", "sale sale", kFailed},
        // A task with repeats of its own takes the one repeat counter: the repeat of "sale" still
        // to come is logged as given up.
        PhaseEvent{"Playing", "FiresWithRepeats", "sale promo promo", kRepeatGivenUp},
        PhaseEvent{"Playing", "Stop", "sale"},
        PhaseEvent{"Playing", "Select", "sale | sale"},
        PhaseEvent{"Playing", "DeleteThePlaying", "sale"},
        PhaseEvent{"Playing", "DeleteAnother", "sale | sale"},
        PhaseEvent{"Playing", "EditSaved", "sale sale"},
        PhaseEvent{"Playing", "EditCancelled", "sale sale"},
        PhaseEvent{"Playing", "SessionEnds", "sale", kRepeatGivenUp},

        // A task that fires plays, in place of the paused one.
        PhaseEvent{"Paused", "Fires", "sale notice sale"},
        PhaseEvent{"Paused", "FiresWithAPrelude", "sale ding chime sale"},
        PhaseEvent{"Paused", "FiresAndFails", "sale sale", kFailed},
        PhaseEvent{"Paused", "FiresWithRepeats", "sale promo promo", kRepeatGivenUp},
        PhaseEvent{"Paused", "Stop", "sale"},
        PhaseEvent{"Paused", "Select", "sale | sale sale"},
        PhaseEvent{"Paused", "DeleteThePlaying", "sale"},
        PhaseEvent{"Paused", "DeleteAnother", "sale | sale sale"},
        PhaseEvent{"Paused", "EditSaved", "sale | sale sale"},
        PhaseEvent{"Paused", "EditCancelled", "sale | sale sale"},
        PhaseEvent{"Paused", "SessionEnds", "sale", kRepeatGivenUp},

        // A task that fires cuts the prelude short; a row chosen meanwhile stays the user's.
        PhaseEvent{"Prelude", "Fires", "ding notice ding sale"},
        PhaseEvent{"Prelude", "FiresWithAPrelude", "ding ding chime ding sale"},
        PhaseEvent{"Prelude", "FiresAndFails", "ding ding sale", kFailed},
        PhaseEvent{"Prelude", "FiresWithRepeats", "ding promo promo", kRepeatGivenUp},
        PhaseEvent{"Prelude", "Stop", "ding"},
        PhaseEvent{"Prelude", "Select", "ding sale | ding sale"},
        PhaseEvent{"Prelude", "DeleteThePlaying", "ding"},
        PhaseEvent{"Prelude", "DeleteAnother", "ding sale | ding sale"},
        PhaseEvent{"Prelude", "EditSaved", "ding sale ding sale"},
        PhaseEvent{"Prelude", "EditCancelled", "ding sale ding sale"},
        PhaseEvent{"Prelude", "SessionEnds", "ding", kRepeatGivenUp},

        // The row chosen during the prelude of the task that cut "sale" short stays the user's;
        // deleting that task ends its prelude only, and the repeat it cut short follows at once.
        PhaseEvent{"CutByAPrelude", "Fires", "sale ding notice sale"},
        PhaseEvent{"CutByAPrelude", "FiresWithAPrelude", "sale ding ding chime sale"},
        PhaseEvent{"CutByAPrelude", "FiresAndFails", "sale ding sale", kFailed},
        PhaseEvent{"CutByAPrelude", "FiresWithRepeats", "sale ding promo promo", kRepeatGivenUp},
        PhaseEvent{"CutByAPrelude", "Stop", "sale ding"},
        PhaseEvent{"CutByAPrelude", "Select", "sale ding jingle | sale"},
        PhaseEvent{"CutByAPrelude", "DeleteThePlaying", "sale ding sale"},
        PhaseEvent{"CutByAPrelude", "DeleteAnother", "sale ding jingle"},
        PhaseEvent{"CutByAPrelude", "EditSaved", "sale ding jingle sale"},
        PhaseEvent{"CutByAPrelude", "EditCancelled", "sale ding jingle sale"},
        PhaseEvent{"CutByAPrelude", "SessionEnds", "sale ding", kRepeatGivenUp},

        // A prelude that cut an announcement plays as one that cut nothing, whatever comes: the
        // music paused, the mixer at its level, stop usable, its announcement after it.
        PhaseEvent{"CutLastByAPrelude", "Fires", "sale sale ding notice"},
        PhaseEvent{"CutLastByAPrelude", "FiresWithAPrelude", "sale sale ding ding chime"},
        PhaseEvent{"CutLastByAPrelude", "FiresAndFails", "sale sale ding", kFailed},
        PhaseEvent{"CutLastByAPrelude", "FiresWithRepeats", "sale sale ding promo promo"},
        PhaseEvent{"CutLastByAPrelude", "Stop", "sale sale ding"},
        PhaseEvent{"CutLastByAPrelude", "Select", "sale sale ding jingle"},
        PhaseEvent{"CutLastByAPrelude", "DeleteThePlaying", "sale sale ding"},
        PhaseEvent{"CutLastByAPrelude", "DeleteAnother", "sale sale ding jingle"},
        PhaseEvent{"CutLastByAPrelude", "EditSaved", "sale sale ding jingle"},
        PhaseEvent{"CutLastByAPrelude", "EditCancelled", "sale sale ding jingle"},
        PhaseEvent{"CutLastByAPrelude", "SessionEnds", "sale sale ding"},

        // A stalled file cut short by a firing ends its own task's broadcast only: the repeat it
        // had cut short plays after the task that fired, as after any firing.
        PhaseEvent{"CutByAStalledFile", "Fires", "sale notice sale", kShareCut},
        PhaseEvent{"CutByAStalledFile", "FiresWithAPrelude", "sale ding chime sale", kShareCut},
        PhaseEvent{"CutByAStalledFile", "FiresAndFails", "sale sale",
                   "广播播放异常！ share The file did not answer before the next broadcast: share.mp3|"
                   "广播播放异常！ gone The specified file cannot be found: gone.mp3|"},
        PhaseEvent{"CutByAStalledFile", "FiresWithRepeats", "sale promo promo",
                   "重复播放放弃！ sale|"
                   "广播播放异常！ share The file did not answer before the next broadcast: share.mp3|"},
        PhaseEvent{"CutByAStalledFile", "Stop", "sale"},
        PhaseEvent{"CutByAStalledFile", "Select", "sale | sale", kShareLate},
        PhaseEvent{"CutByAStalledFile", "DeleteThePlaying", "sale sale"},
        PhaseEvent{"CutByAStalledFile", "DeleteAnother", "sale", kShareLate},
        PhaseEvent{"CutByAStalledFile", "EditSaved", "sale sale", kShareLate},
        PhaseEvent{"CutByAStalledFile", "EditCancelled", "sale sale", kShareLate},
        PhaseEvent{"CutByAStalledFile", "SessionEnds", "sale", kRepeatGivenUp},

        PhaseEvent{"Gap", "Fires", "sale notice sale"},
        PhaseEvent{"Gap", "FiresWithAPrelude", "sale ding chime sale"},
        PhaseEvent{"Gap", "FiresAndFails", "sale sale", kFailed},
        PhaseEvent{"Gap", "FiresWithRepeats", "sale promo promo", kRepeatGivenUp},
        PhaseEvent{"Gap", "Stop", "sale"},
        PhaseEvent{"Gap", "Select", "sale | sale"},
        PhaseEvent{"Gap", "DeleteThePlaying", "sale"},
        PhaseEvent{"Gap", "DeleteAnother", "sale | sale"},
        PhaseEvent{"Gap", "EditSaved", "sale sale"},
        PhaseEvent{"Gap", "EditCancelled", "sale sale"},
        PhaseEvent{"Gap", "SessionEnds", "sale", kRepeatGivenUp},

        PhaseEvent{"HeldBySelection", "Fires", "sale notice sale"},
        PhaseEvent{"HeldBySelection", "FiresWithAPrelude", "sale ding chime sale"},
        PhaseEvent{"HeldBySelection", "FiresAndFails", "sale sale", kFailed},
        PhaseEvent{"HeldBySelection", "FiresWithRepeats", "sale promo promo", kRepeatGivenUp},
        PhaseEvent{"HeldBySelection", "Stop", "sale"},
        PhaseEvent{"HeldBySelection", "Select", "sale | sale"},
        PhaseEvent{"HeldBySelection", "DeleteThePlaying", "sale"},
        PhaseEvent{"HeldBySelection", "DeleteAnother", "sale | sale"},
        PhaseEvent{"HeldBySelection", "EditSaved", "sale sale"},
        PhaseEvent{"HeldBySelection", "EditCancelled", "sale sale"},
        PhaseEvent{"HeldBySelection", "SessionEnds", "sale", kRepeatGivenUp},

        // Deleting the task played by hand (the last one started) leaves the repeat that waits
        // for "sale".
        PhaseEvent{"HeldAfterAHandPlay", "Fires", "sale spare notice sale"},
        PhaseEvent{"HeldAfterAHandPlay", "FiresWithAPrelude", "sale spare ding chime sale"},
        PhaseEvent{"HeldAfterAHandPlay", "FiresAndFails", "sale spare sale", kFailed},
        PhaseEvent{"HeldAfterAHandPlay", "FiresWithRepeats", "sale spare promo promo", kRepeatGivenUp},
        PhaseEvent{"HeldAfterAHandPlay", "Stop", "sale spare"},
        PhaseEvent{"HeldAfterAHandPlay", "Select", "sale spare | sale"},
        PhaseEvent{"HeldAfterAHandPlay", "DeleteThePlaying", "sale spare"},
        PhaseEvent{"HeldAfterAHandPlay", "DeleteAnother", "sale spare | sale"},
        PhaseEvent{"HeldAfterAHandPlay", "EditSaved", "sale spare sale"},
        PhaseEvent{"HeldAfterAHandPlay", "EditCancelled", "sale spare sale"},
        PhaseEvent{"HeldAfterAHandPlay", "SessionEnds", "sale spare", kRepeatGivenUp},

        // While the box is open the program is in manual mode: a task due then is missed, and
        // logged when the box closes. The grid is disabled meanwhile: no row is selected or
        // deleted in it.
        PhaseEvent{"HeldByEdit", "Fires", "sale | sale", "错过播放时间 notice|"},
        PhaseEvent{"HeldByEdit", "FiresWithAPrelude", "sale | sale", "错过播放时间 chime|"},
        PhaseEvent{"HeldByEdit", "FiresAndFails", "sale | sale", "错过播放时间 gone|"},
        PhaseEvent{"HeldByEdit", "FiresWithRepeats", "sale | sale", "错过播放时间 promo|"},
        PhaseEvent{"HeldByEdit", "Stop", "sale"},
        PhaseEvent{"HeldByEdit", "EditSaved", "sale sale"},
        PhaseEvent{"HeldByEdit", "EditCancelled", "sale sale"},
        PhaseEvent{"HeldByEdit", "SessionEnds", "sale", kRepeatGivenUp},

        // The last play paused: a task deleted while paused ends with its broadcast, though no
        // repeat of it waits.
        PhaseEvent{"PausedLast", "Fires", "sale sale notice"},
        PhaseEvent{"PausedLast", "FiresWithAPrelude", "sale sale ding chime"},
        PhaseEvent{"PausedLast", "FiresAndFails", "sale sale", kFailed},
        PhaseEvent{"PausedLast", "FiresWithRepeats", "sale sale promo promo"},
        PhaseEvent{"PausedLast", "Stop", "sale sale"},
        PhaseEvent{"PausedLast", "Select", "sale sale | sale"},
        PhaseEvent{"PausedLast", "DeleteThePlaying", "sale sale"},
        PhaseEvent{"PausedLast", "DeleteAnother", "sale sale | sale"},
        PhaseEvent{"PausedLast", "EditSaved", "sale sale | sale"},
        PhaseEvent{"PausedLast", "EditCancelled", "sale sale | sale"},
        PhaseEvent{"PausedLast", "SessionEnds", "sale sale"}),
    [](const ::testing::TestParamInfo<PhaseEvent>& info) { return IdOf(info.param); });

// The music's events leave the broadcast as it goes on without them; what they change is the
// music: after the broadcast, the kept song of the slot that began ("second" at 40 s), of all songs
// after the slot that ended ("song" at 20 s), the paused song after the music start time, none
// after the stop time. The options window's stop, during a prelude, ends the broadcast as the
// main stop does.
struct PhaseWithoutEvent {
  const char* Phase;
  const char* Heard;
  const char* Logged = "";
};
constexpr PhaseWithoutEvent kPhasesGoingOn[] = {
    {"Playing", "sale sale"},
    {"Paused", "sale | sale sale"},
    {"Prelude", "ding sale ding sale"},
    {"CutByAPrelude", "sale ding jingle sale"},
    {"CutLastByAPrelude", "sale sale ding jingle"},
    {"CutByAStalledFile", "sale sale", kShareLate},
    {"Gap", "sale sale"},
    {"HeldBySelection", "sale | sale"},
    {"HeldAfterAHandPlay", "sale spare | sale"},
    {"HeldByEdit", "sale | sale"},
    {"PausedLast", "sale sale | sale"},
};
std::vector<PhaseEvent> MusicEventRows() {
  const std::pair<const char*, const char*> events[] = {{"SlotBegins", "second"},   {"SlotEnds", "song"},
                                                        {"Midnight", "second"},     {"MusicStartTime", "song"},
                                                        {"MusicStopTime", "off"}};
  std::vector<PhaseEvent> rows;
  for (const PhaseWithoutEvent& p : kPhasesGoingOn)
    for (auto [event, music] : events) rows.push_back({p.Phase, event, p.Heard, p.Logged, music});
  rows.push_back({"Prelude", "OptionsStop", "ding"});
  rows.push_back({"CutByAPrelude", "OptionsStop", "sale ding"});
  rows.push_back({"CutLastByAPrelude", "OptionsStop", "sale sale ding"});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(MusicEvents, BroadcastPhaseTest, ::testing::ValuesIn(MusicEventRows()),
                         [](const ::testing::TestParamInfo<PhaseEvent>& info) { return IdOf(info.param); });

// The events that start music, and the user's play, under each combination of the music options
// in the phases where nothing sounds: the music at the end, by the options (the shop's first; the
// shop's rows of the music's own events are above).
struct MusicOptionsRow {
  const char* Event;
  const char* Music[4];  // the shop's, PauseOn_AfterOff, PauseOff_AfterOn, PauseOff_AfterOff
};
constexpr const char* kMusicOptions[] = {"", "PauseOn_AfterOff", "PauseOff_AfterOn", "PauseOff_AfterOff"};
constexpr MusicOptionsRow kMusicOptionsRows[] = {
    // Paused with the broadcast, the song ends after it, if the music comes back; under it, the
    // next song follows at once and goes on.
    {"SongEnds", {"next", "song paused", "next", "next at full volume"}},
    // The user's start plays at once; a repeat then pauses it as any announcement does.
    {"UserPlays", {"song", "song paused", "song", "song at full volume"}},
    // A start at its time waits for the broadcast's end, and is carried out then.
    {"MusicStartTime", {nullptr, "song", "song", "song"}},
    {"SlotBegins", {nullptr, "second", "second", "second"}},
    {"SlotEnds", {nullptr, "song", "song", "song"}},
};
std::vector<PhaseEvent> MusicOptionsRows() {
  std::vector<PhaseEvent> rows;
  for (const PhaseWithoutEvent& p : kPhasesGoingOn) {
    const std::string phase = p.Phase;
    if (phase != "Gap" && phase != "Paused" && phase != "HeldBySelection") continue;
    for (const MusicOptionsRow& r : kMusicOptionsRows)
      for (int o = 0; o < 4; ++o)
        if (r.Music[o]) rows.push_back({p.Phase, r.Event, p.Heard, p.Logged, r.Music[o], kMusicOptions[o]});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(MusicOptions, BroadcastPhaseTest, ::testing::ValuesIn(MusicOptionsRows()),
                         [](const ::testing::TestParamInfo<PhaseEvent>& info) { return IdOf(info.param); });

// A play whose file stops answering is given up 5 s after its last answer, as a file that does
// not open: logged, the task's repeats ended, the music back. A paused play asks nothing of its
// file, so it is given up 5 s after the user resumes it. A prelude given up leaves its task to
// play its own file, and the next prelude of that file waits for it again.
constexpr const char* kSaleStops = "广播播放异常！ sale The file did not answer within 5 s: sale.mp3|";
constexpr const char* kDingStops = "广播播放异常！ ding.mp3 The file did not answer within 5 s: ding.mp3|";
const std::string kDingStopsTwice = std::string(kDingStops) + kDingStops;
const std::string kShareThenSale = std::string(kShareLate) + kSaleStops;

INSTANTIATE_TEST_SUITE_P(
    FileStops, BroadcastPhaseTest,
    ::testing::Values(PhaseEvent{"Playing", "FileStops", "sale", kSaleStops},
                      PhaseEvent{"Paused", "FileStops", "sale", kSaleStops},
                      PhaseEvent{"Prelude", "FileStops", "ding sale sale", kDingStopsTwice.c_str()},
                      PhaseEvent{"CutByAPrelude", "FileStops", "sale ding jingle sale", kDingStops},
                      PhaseEvent{"CutLastByAPrelude", "FileStops", "sale sale ding jingle", kDingStops},
                      PhaseEvent{"CutByAStalledFile", "FileStops", "sale", kShareThenSale.c_str()},
                      PhaseEvent{"Gap", "FileStops", "sale", kSaleStops},
                      PhaseEvent{"HeldBySelection", "FileStops", "sale", kSaleStops},
                      PhaseEvent{"HeldAfterAHandPlay", "FileStops", "sale spare", kSaleStops},
                      PhaseEvent{"HeldByEdit", "FileStops", "sale", kSaleStops},
                      PhaseEvent{"PausedLast", "FileStops", "sale sale", kSaleStops}),
    [](const ::testing::TestParamInfo<PhaseEvent>& info) { return IdOf(info.param); });

}  // namespace
