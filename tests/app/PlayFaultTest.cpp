// Plays that fail after they began, and files that cannot be played at all: each is named in the
// log with why, a bad file ends only its own play (with its repeats) and never starts the restart
// companion, which a fault of the sound system still starts. The simulated engine fails a stream
// where it reaches a place, as a read of its file or the sound output fails then. The day starts
// on Monday 2026-01-05 at 07:59:00.
#include <algorithm>

#include "tests/app/AppFixture.h"

namespace {

using namespace apptest;

// What plays and fails 3 s into its play, and how.
struct MidPlayCase {
  const char* Id;
  const char* What;  // "announcement" ("sale", 20 s, two repeats), "jingle" ("ding" before "notice"),
                     // or "song" ("away", then "near")
  media::FailureKind Kind;
  // err.txt once the failure is handled, with "@" for the failing file's path.
  const char* Logged;
  bool Companion;  // the restart companion is started (and, for a jingle, the error box shown)
};
void PrintTo(const MidPlayCase& C, std::ostream* Out) { *Out << C.Id; }

const char* const kReadError = "The file cannot be read (Input/output error)";
const char* const kOutputError = "The sound output cannot be opened (device gone)";

const MidPlayCase kMidPlayCases[] = {
    {"AnnouncementReadError", "announcement", media::FailureKind::CannotRead,
     "20260105 08:00:03 广播播放异常！ sale The file cannot be read (Input/output error): @\r\n", false},
    {"AnnouncementOutputFails", "announcement", media::FailureKind::NoOutput,
     "20260105 08:00:03 广播播放异常！ sale The sound output cannot be opened (device gone): @\r\n", true},
    {"JingleReadError", "jingle", media::FailureKind::CannotRead,
     "20260105 08:00:03 广播播放异常！ ding.mp3 The file cannot be read (Input/output error): @\r\n", false},
    {"JingleOutputFails", "jingle", media::FailureKind::NoOutput, "", true},
    {"SongReadError", "song", media::FailureKind::CannotRead,
     "20260105 07:59:04 音乐播放异常！  The file cannot be read (Input/output error): @ away\r\n", false},
};

class MidPlayFaultTest : public AppTest, public ::testing::WithParamInterface<MidPlayCase> {
 protected:
  long Plays(const std::string& Name) {
    const Lines plays = Calls("play");
    return std::count(plays.begin(), plays.end(), Name);
  }
};

// A play that fails after it began is handled as one that does not open: logged with the file
// and why at once (never taken for a track that ended); an announcement's repeats end with a bad
// file and the music comes back, a jingle hands over to its task, a song to the next song. The
// restart companion only for the sound output.
TEST_P(MidPlayFaultTest, APlayThatFailsAfterItBeganIsLoggedAsOneThatDoesNotOpen) {
  const MidPlayCase& c = GetParam();
  const std::string what = c.What;
  std::string path;
  if (what == "song") {
    WriteConfig(ShopOptions());
    AddSong("away", 0, 10 * test::kMinute);
    AddSong("near", 0, 10 * test::kMinute);
    path = App.PathInExeDir("away.mp3");
  } else if (what == "jingle") {
    AddTwoTasksWithAPrelude();
    AddSong("song", 0, 10 * test::kMinute);
    path = App.PathInExeDir("ding.mp3");
  } else {
    WriteConfig(ShopOptions());
    AddSong("song", 0, 10 * test::kMinute);
    AddTask({.Name = "sale", .PTime = "08:00:00", .Num = 2}, 20 * test::kSecond);
    path = App.PathInExeDir("sale.mp3");
  }
  const std::string message = c.Kind == media::FailureKind::CannotRead ? kReadError : kOutputError;
  Services.Engine.FailWhilePlaying(path, 3 * test::kSecond, c.Kind, message);
  test::TScriptedAnswers answers;
  if (c.Companion && what == "jingle") answers.Answer(IDOK, "系统播放异常！");
  StartProgram();
  if (what == "song") {
    RunUntil(7, 59, 3);
    ASSERT_EQ(Form1->MediaPlayer2->FileName(), path);
    App.RunFor(test::kSecond + 300);
    EXPECT_EQ(Plays("near.mp3"), 1) << "the next song plays at once";
    EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  } else {
    RunUntil(8, 0, 3);
    App.RunFor(300);
    if (what == "jingle") {
      EXPECT_EQ(Plays("notice.mp3"), 1) << "the task plays its own file at once";
    } else {
      EXPECT_EQ(Form1->num1->Enabled(), c.Companion) << "a bad file's repeats end with it";
      EXPECT_EQ(Form1->MediaPlayer2->Mode() == mpPlaying, !c.Companion) << "the music back with a bad file";
    }
  }
  std::string logged = c.Logged;
  if (const size_t at = logged.find('@'); at != std::string::npos) logged.replace(at, 1, path);
  if (!(what == "announcement" && c.Companion)) EXPECT_EQ(ErrLog(), logged);
  else EXPECT_EQ(ErrLog().substr(0, logged.size()), logged);
  EXPECT_EQ(Started(), c.Companion ? Lines{"quorvex.exe"} : Lines{});
  EXPECT_EQ(answers.Shown().size(), c.Companion && what == "jingle" ? 1u : 0u) << answers.ShownTexts();
  // Whatever failed, the broadcast ends and the music comes back.
  RunUntil(8, 0, 50);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Form2->Timer1->Enabled());
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
}

INSTANTIATE_TEST_SUITE_P(Faults, MidPlayFaultTest, ::testing::ValuesIn(kMidPlayCases),
                         [](const ::testing::TestParamInfo<MidPlayCase>& info) { return std::string(info.param.Id); });

// Two songs in a row that cannot be opened end the music; the restart companion only when the
// second failed for the sound system.
struct SongPairCase {
  const char* Id;
  media::FailureKind Kind;
  bool Companion;
};
void PrintTo(const SongPairCase& C, std::ostream* Out) { *Out << C.Id; }
const SongPairCase kSongPairCases[] = {
    {"BadFiles", media::FailureKind::CannotDecode, false},
    {"SoundSystem", media::FailureKind::NoOutput, true},
};
class SongPairFaultTest : public AppTest, public ::testing::WithParamInterface<SongPairCase> {};

TEST_P(SongPairFaultTest, TwoSongsInARowThatCannotBeOpenedEndTheMusic) {
  const SongPairCase& c = GetParam();
  WriteConfig(ShopOptions());
  for (const char* name : {"bad1", "bad2"})
    Services.Engine.AddFailingFile(AddAudio(std::string(name) + ".mp3", test::kMinute), c.Kind, "It fails");
  Db->Exec("insert into music (name, namepath) values ('bad1', '" + App.PathInExeDir("bad1.mp3") + "'), ('bad2', '" +
           App.PathInExeDir("bad2.mp3") + "')");
  StartProgram();
  RunUntil(7, 59, 10);
  EXPECT_EQ(ErrLog(), "20260105 07:59:01 音乐播放异常！  It fails: " + App.PathInExeDir("bad1.mp3") +
                          " bad1\r\n20260105 07:59:01 音乐播放异常！  It fails: " + App.PathInExeDir("bad2.mp3") +
                          " bad2\r\n");
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpStopped);
  EXPECT_EQ(Started(), c.Companion ? Lines{"quorvex.exe"} : Lines{});
}

INSTANTIATE_TEST_SUITE_P(Faults, SongPairFaultTest, ::testing::ValuesIn(kSongPairCases),
                         [](const ::testing::TestParamInfo<SongPairCase>& info) { return std::string(info.param.Id); });

// A folder where a task's file should be is logged by the task's name and why, and plays nothing;
// one where a song's file should be is named as the music passes over it (and out of the list,
// as a missing song goes), and the next song plays. Neither starts the restart companion.
TEST_F(AppTest, AFolderInAFilesPlaceIsLoggedByItsNameWithWhy) {
  WriteConfig(ShopOptions());
  const std::string taskFolder = App.PathInExeDir("notice.mp3"), songFolder = App.PathInExeDir("tune.mp3");
  std::filesystem::create_directory(taskFolder);
  std::filesystem::create_directory(songFolder);
  Db->Exec("insert into music (name, namepath) values ('tune', '" + songFolder + "')");
  AddSong("song", 0, 10 * test::kMinute);
  AddTask({.Name = "notice", .PTime = "08:00:00", .Path = taskFolder});
  StartProgram();
  RunUntil(8, 0, 5);
  EXPECT_EQ(ErrLog(), "20260105 07:59:01 音乐播放异常！  The path names a folder, not a file: " + songFolder +
                          " tune\r\n20260105 08:00:00 广播播放异常！ notice The path names a folder, not a file: " +
                          taskFolder + "\r\n");
  EXPECT_EQ(Calls("play"), (Lines{"song.mp3", "song.mp3"})) << "paused for the broadcast and back after it";
  EXPECT_EQ(Scalar("select count(*) from music where name='tune'"), "0");
  EXPECT_TRUE(Started().empty());
}

}  // namespace
