// TMediaPlayer over the simulated engine: modes, positions on the virtual clock, failures.
#include "platform/media/MPlayer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/media/FileCalls.h"
#include "platform/media/Mixer.h"
#include "platform/os/FileLooks.h"
#include "platform/os/MessageLoop.h"
#include "platform/rtl/Clock.h"
#include "tests/platform/media/SlowShare.h"
#include "tests/support/SimulatedEngine.h"

namespace {

class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rtl::SetClock(&clock);
    media::SetEngine(&engine);
    engine.AddFile("/music/a.mp3", 3000);
    engine.AddFile("/music/b.wav", 1000);
    engine.AddFailingFile("/music/broken.mp3");
  }
  void TearDown() override {
    media::SetEngine(nullptr);
    rtl::SetClock(nullptr);
  }
  rtl::VirtualClock clock{TDateTime(46000.5)};
  test::SimulatedEngine engine;
  TMediaPlayer player{nullptr};
};

TEST_F(MediaPlayerTest, PlaysToTheEndOnTheVirtualClock) {
  EXPECT_EQ(player.Mode(), mpStopped);
  player.SetFileName("/music/a.mp3");
  player.Open();
  EXPECT_NE(player.DeviceID(), 0u);
  EXPECT_EQ(player.Length(), 3000);
  EXPECT_EQ(player.Mode(), mpStopped);
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  clock.Advance(1200);
  EXPECT_EQ(player.Position(), 1200);
  clock.Advance(1799);
  EXPECT_EQ(player.Mode(), mpPlaying);
  clock.Advance(1);
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(player.Position(), 3000);
  // Playing again at the end starts over.
  player.Play();
  clock.Advance(100);
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_EQ(player.Position(), 100);
}

TEST_F(MediaPlayerTest, PauseResumeStopAndPosition) {
  player.SetFileName("/music/a.mp3");
  player.Open();
  player.SetPosition(500);  // before playing, as a resumed track does
  player.Play();
  clock.Advance(500);
  player.Pause();
  EXPECT_EQ(player.Mode(), mpPaused);
  clock.Advance(10000);
  EXPECT_EQ(player.Position(), 1000);
  player.Resume();
  EXPECT_EQ(player.Mode(), mpPlaying);
  clock.Advance(250);
  EXPECT_EQ(player.Position(), 1250);
  // Pause toggles: pausing a paused player plays on.
  player.Pause();
  clock.Advance(100);
  player.Pause();
  EXPECT_EQ(player.Mode(), mpPlaying);
  clock.Advance(50);
  EXPECT_EQ(player.Position(), 1300);
  player.SetPosition(2500);
  EXPECT_EQ(player.Mode(), mpPlaying);
  clock.Advance(100);
  EXPECT_EQ(player.Position(), 2600);
  player.SetPosition(9000);  // beyond the end: from the start
  EXPECT_EQ(player.Position(), 0);
  player.SetPosition(2600);
  player.Stop();
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(player.Position(), 2600);
  player.Resume();  // only a paused player resumes
  EXPECT_EQ(player.Mode(), mpStopped);
  player.Close();
  EXPECT_EQ(player.DeviceID(), 0u);
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(player.Position(), 0);
  EXPECT_EQ(engine.OpenStreams(), 0);
}

TEST_F(MediaPlayerTest, FailuresRaiseAndLeaveThePlayerUsable) {
  struct Case { const char* file; MCIERROR code; const char* words; };
  const Case cases[] = {
      {"/music/missing.mp3", MCIERR_FILE_NOT_FOUND, "cannot be found"},
      {"/music/broken.mp3", MCIERR_INVALID_FILE, "cannot be played"},
      {"", MCIERR_MISSING_PARAMETER, "No file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    player.SetFileName(c.file);
    try {
      player.Open();
      FAIL() << "no error";
    } catch (const EMCIDeviceError& e) {
      EXPECT_NE(std::string(e.Message()).find(c.words), std::string::npos) << e.Message();
      EXPECT_NE(std::string(e.Message()).find(c.file), std::string::npos);
    }
    EXPECT_EQ(player.Error(), c.code);
    EXPECT_EQ(player.Mode(), mpStopped);
    EXPECT_THROW(player.Play(), EMCIDeviceError);
    // The next file plays.
    player.SetFileName("/music/b.wav");
    player.Open();
    player.Play();
    EXPECT_EQ(player.Mode(), mpPlaying);
    EXPECT_EQ(player.Error(), 0u);
    player.Close();
  }
  EXPECT_THROW(player.SetTimeFormat(tfHMS), EMCIDeviceError);
  EXPECT_EQ(player.TimeFormat(), tfMilliseconds);
}

TEST_F(MediaPlayerTest, OpeningAnotherFileClosesTheFirst) {
  player.SetFileName("/music/a.mp3");
  player.Open();
  player.Play();
  player.SetFileName("/music/b.wav");
  player.Open();
  EXPECT_EQ(engine.OpenStreams(), 1);
  EXPECT_EQ(player.Length(), 1000);
  EXPECT_EQ(player.Mode(), mpStopped);
}

TEST_F(MediaPlayerTest, NotifyReportsHowPlayEnded) {
  std::vector<TMPNotifyValues> seen;
  player.OnNotify = [&](TObject* sender) {
    EXPECT_EQ(sender, &player);
    seen.push_back(player.NotifyValue());
  };
  player.SetFileName("/music/b.wav");
  player.Open();
  player.SetNotify(true);
  player.Play();
  EXPECT_FALSE(player.Notify());  // applies to one command
  clock.Advance(1000);
  player.CheckCompletion();
  player.SetNotify(true);
  player.Play();
  player.Stop();
  player.SetNotify(true);
  player.Play();
  player.SetNotify(true);
  player.Play();  // supersedes the one before
  player.Play();  // supersedes that one too, and asks for none itself
  clock.Advance(5000);
  player.Mode();
  EXPECT_EQ(seen, (std::vector<TMPNotifyValues>{nvSuccessful, nvAborted, nvSuperseded, nvSuperseded}));
}

TEST_F(MediaPlayerTest, APlayerIdleForAWhileReleasesItsStreamAndPlaysOnFromItsPlace) {
  engine.AddFile("/music/long.mp3", 600000);
  auto run = [this](int64_t ms) {
    clock.Advance(ms);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  };
  auto releases = [this] {
    int n = 0;
    for (const std::string& call : engine.Calls()) n += call.rfind("release ", 0) == 0;
    return n;
  };
  player.SetFileName("/music/long.mp3");
  player.Open();
  player.Play();
  for (int i = 0; i < 12; ++i) run(10000);
  EXPECT_EQ(releases(), 0) << "a playing stream keeps what it plays with";
  player.Pause();
  run(TMediaPlayer::kReleaseAfterMs - 1);
  EXPECT_EQ(releases(), 0);
  run(1);
  EXPECT_EQ(releases(), 1);
  EXPECT_EQ(player.Mode(), mpPaused);
  EXPECT_EQ(player.Position(), 120000);
  player.Resume();
  run(5000);
  EXPECT_EQ(player.Position(), 125000);
  // Stopped, or at its end, the same; a player played again in time keeps its stream.
  player.Stop();
  run(TMediaPlayer::kReleaseAfterMs / 2);
  player.Play();
  run(TMediaPlayer::kReleaseAfterMs);
  EXPECT_EQ(releases(), 1);
  player.SetPosition(599000);
  run(1000);
  EXPECT_EQ(player.Mode(), mpStopped);
  run(TMediaPlayer::kReleaseAfterMs);
  EXPECT_EQ(releases(), 2);
}

TEST_F(MediaPlayerTest, WaitPlaysToTheEndBeforeReturning) {
  player.SetFileName("/music/b.wav");
  player.Open();
  int64_t start = clock.MonotonicMs();
  player.SetWait(true);
  player.Play();
  EXPECT_GE(clock.MonotonicMs() - start, 1000);
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_FALSE(player.Wait());
}

// A window definition places the player, sets it and opens it once loaded.
TEST_F(MediaPlayerTest, AutoOpenOpensOnLoadAndOnPlay) {
  TComponent form(nullptr);
  ReadComponentText(&form,
                    "object Form1: TComponent\n"
                    "  object MediaPlayer1: TMediaPlayer\n"
                    "    FileName = '/music/a.mp3'\n"
                    "    AutoOpen = True\n"
                    "    Visible = False\n"
                    "  end\n"
                    "end\n");
  auto* loaded = dynamic_cast<TMediaPlayer*>(form.FindComponent("MediaPlayer1"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(loaded->Visible());
  EXPECT_EQ(loaded->FileName(), "/music/a.mp3");
  EXPECT_EQ(loaded->Length(), 3000);
  TMediaPlayer other(nullptr);
  other.SetAutoOpen(true);
  other.SetFileName("/music/b.wav");
  other.Play();
  EXPECT_EQ(other.Mode(), mpPlaying);
}

TEST_F(MediaPlayerTest, MasterGainReachesEveryOpenPlayer) {
  media::GainMixer gain;
  media::SetMixer(&gain);
  TMediaPlayer second(nullptr);
  player.SetFileName("/music/a.mp3");
  player.Open();
  second.SetFileName("/music/b.wav");
  second.Open();
  MIXERCONTROLDETAILS_UNSIGNED values[2] = {{32767}, {32767}};
  MIXERCONTROLDETAILS details{};
  details.cbStruct = 24;
  details.cChannels = 2;
  details.cbDetails = 4;
  details.paDetails = values;
  EXPECT_EQ(mixerSetControlDetails(0, &details, 0), MMSYSERR_NOERROR);
  EXPECT_NEAR(engine.GainOf("/music/a.mp3"), 0.5, 0.001);
  EXPECT_NEAR(engine.GainOf("/music/b.wav"), 0.5, 0.001);
  // A player opened later starts at the master gain too.
  player.Close();
  engine.ClearCalls();
  player.Open();
  EXPECT_EQ(engine.Calls().back(), "gain /music/a.mp3 0.50");
  media::SetMasterGain(1.0);
  media::SetMixer(nullptr);
}

}  // namespace

#include "tests/support/HeadlessLoop.h"

namespace {

// Nobody polls the player: the message loop notices the end of the track by itself.
TEST(MediaPlayerLoop, TheMessageLoopDeliversTheNotification) {
  test::THeadlessLoop app;
  test::SimulatedEngine engine;
  engine.AddFile("/music/b.wav", 1000);
  media::SetEngine(&engine);
  TMediaPlayer player(nullptr);
  std::vector<TMPNotifyValues> seen;
  player.OnNotify = [&](TObject*) { seen.push_back(player.NotifyValue()); };
  player.SetFileName("/music/b.wav");
  player.Open();
  player.SetNotify(true);
  player.Play();
  app.RunFor(900);
  EXPECT_TRUE(seen.empty());
  app.RunFor(200);
  EXPECT_EQ(seen, std::vector<TMPNotifyValues>{nvSuccessful});
  player.Close();
  media::SetEngine(nullptr);
}

// Files on disk that the engine opens with a length of 2 s.
class PreparedPlayerTest : public MediaPlayerTest {
 protected:
  void SetUp() override {
    MediaPlayerTest::SetUp();
    engine.SetDefaultLengthMs(2000);
    char dir[] = "/tmp/ostrovel-prepare-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Dir = dir;
    Path = Dir + "/notice.mp3";
    Write(Path, "audio");
  }
  void TearDown() override {
    std::filesystem::remove_all(Dir);
    MediaPlayerTest::TearDown();
  }
  static void Write(const std::string& File, const std::string& Bytes) { std::ofstream(File, std::ios::binary) << Bytes; }
  void PlayIt() {
    player.Close();
    player.SetFileName(Path);
    player.Open();
    player.Play();
  }
  std::string Dir, Path;
};

TEST_F(PreparedPlayerTest, APreparedFileIsTakenByItsOpenAndPlaysAtOnce) {
  player.Prepare(Path);
  player.Prepare(Path);  // already ready: nothing more
  EXPECT_EQ(engine.Calls(), std::vector<std::string>{"open " + Path});
  EXPECT_EQ(player.Mode(), mpStopped) << "nothing plays before it is asked";
  PlayIt();
  EXPECT_EQ(engine.Calls(), (std::vector<std::string>{"open " + Path, "gain " + Path + " 1.00", "play " + Path}));
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_EQ(engine.OpenStreams(), 1);
  EXPECT_EQ(player.PreparedFile(), "");
}

TEST_F(PreparedPlayerTest, AFileThatChangedOrWentIsOpenedAgainAtPlayTime) {
  player.Prepare(Path);
  Write(Path, "another recording");
  engine.ClearCalls();
  PlayIt();
  EXPECT_EQ(engine.Calls().front(), "close " + Path) << "the stale stream goes";
  EXPECT_EQ(engine.Calls().at(1), "open " + Path);
  EXPECT_EQ(player.Mode(), mpPlaying);

  player.Close();
  player.Prepare(Path);
  std::filesystem::remove(Path);
  EXPECT_THROW(PlayIt(), EMCIDeviceError) << "a file gone fails as it would unprepared";
  EXPECT_EQ(player.Error(), MCIERR_FILE_NOT_FOUND);
  EXPECT_EQ(engine.OpenStreams(), 0);
}

// A file written again in the last second before its play, keeping its size and given back its
// old write time, or replaced by another of the same size so: the play opens it anew.
TEST_F(PreparedPlayerTest, AFileChangedJustBeforeItsPlayIsOpenedAgainThoughItLooksTheSame) {
  auto statOf = [this] {
    struct stat st{};
    EXPECT_EQ(stat(Path.c_str(), &st), 0);
    return st;
  };
  auto giveBackWriteTime = [this](const struct stat& Before) {
    const timespec times[2] = {Before.st_atim, Before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), times, 0), 0);
  };
  struct Case {
    const char* What;
    std::function<void()> Change;
  };
  const Case cases[] = {
      {"written in place",
       [&] {
         const struct stat before = statOf();
         // Until the file system's clock has moved on: only the change time tells then.
         do {
           Write(Path, "AUDIO");
           giveBackWriteTime(before);
         } while (statOf().st_ctim.tv_nsec == before.st_ctim.tv_nsec && statOf().st_ctim.tv_sec == before.st_ctim.tv_sec);
       }},
      {"replaced",
       [&] {
         const struct stat before = statOf();
         Write(Dir + "/new.mp3", "AUDIO");
         ASSERT_EQ(std::rename((Dir + "/new.mp3").c_str(), Path.c_str()), 0);
         giveBackWriteTime(before);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    player.Close();
    player.Prepare(Path);
    c.Change();
    ASSERT_EQ(statOf().st_size, 5);
    engine.ClearCalls();
    PlayIt();
    ASSERT_GE(engine.Calls().size(), 2u);
    EXPECT_EQ(engine.Calls().at(0), "close " + Path) << "the stale stream goes";
    EXPECT_EQ(engine.Calls().at(1), "open " + Path);
  }
}

// A file whose pre-roll fails is not opened again each time its pre-roll is asked before its
// play; the play opens it once more, and meets the failure.
TEST_F(PreparedPlayerTest, AFileWhosePreRollFailedIsOpenedOnceAheadAndAgainByItsPlay) {
  const std::string broken = Dir + "/broken.mp3";
  Write(broken, "x");
  engine.AddFailingFile(broken);
  for (int second = 0; second < 3; ++second) player.Prepare(broken);
  EXPECT_EQ(engine.Calls(), std::vector<std::string>{"open " + broken});
  player.SetFileName(broken);
  EXPECT_THROW(player.Open(), EMCIDeviceError);
  EXPECT_EQ(player.Error(), MCIERR_INVALID_FILE);
  EXPECT_EQ(engine.Calls(), (std::vector<std::string>{"open " + broken, "open " + broken}));
}

TEST_F(PreparedPlayerTest, PreparingWhatCannotBeOpenedIsQuietAndAnUnusedStreamGoesInTime) {
  player.Prepare(Dir + "/missing.mp3");
  EXPECT_EQ(player.PreparedFile(), "");
  player.Prepare(Path);
  // Another file is opened and played meanwhile; the prepared one waits beside it.
  engine.AddFile("/music/a.mp3", 3000);
  player.SetFileName("/music/a.mp3");
  player.Open();
  EXPECT_EQ(player.PreparedFile(), Path);
  EXPECT_EQ(engine.OpenStreams(), 2);
  clock.Advance(TMediaPlayer::kReleaseAfterMs);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(player.PreparedFile(), "");
  EXPECT_EQ(engine.OpenStreams(), 1);
}

}  // namespace

namespace {

// A file on a share that stops answering, beside a local one: the player waits for it without
// holding its caller, on the message loop's virtual clock.
class StalledFileTest : public ::testing::Test {
 protected:
  static constexpr const char* kShared = "/share/notice.mp3";
  static constexpr const char* kLocal = "/local/b.wav";
  StalledFileTest() {
    media::SetEngine(&engine);
    engine.AddFile(kShared, 3000);
    engine.AddFile(kLocal, 1000);
    engine.StallFile(kShared);
    player.SetFileName(kShared);
  }
  ~StalledFileTest() override {
    engine.AnswerFile(kShared);
    media::WaitForFileCalls(10000);
    media::SetEngine(nullptr);
  }
  // The file calls under way end, and what they posted is handled.
  void Settle() {
    ASSERT_TRUE(media::WaitForFileCalls(10000));
    app.RunFor(0);
  }
  int Opens() {
    int n = 0;
    for (const std::string& call : engine.Calls()) n += call == std::string("open ") + kShared;
    return n;
  }

  // The engine's file layer in force while it lives: it tells when a call is held, so that the
  // program's clock waits for a call at work (a file that answered, going on to its next step)
  // before it moves on.
  struct TInstalled {
    explicit TInstalled(os::FileSystem& Files) { os::SetFileSystem(&Files); }
    ~TInstalled() { os::SetFileSystem(nullptr); }
  };
  // With the engine's file layer in force, the share holds the look at kShared (its facts) and,
  // once that answers, its open; the player's failures are noted in Failed.
  void HoldLookThenOpen() {
    Installed.emplace(engine.Files());
    engine.AnswerFile(kShared);
    engine.Files().Stall("/share");
    engine.Files().Stall(kShared, /*Facts=*/false);
    player.OnOpenFailed = [this](TObject*) { Failed.push_back(player.ErrorMessage()); };
  }

  test::THeadlessLoop app;
  test::SimulatedEngine engine;
  TMediaPlayer player{nullptr};
  std::optional<TInstalled> Installed;
  std::vector<std::string> Failed;
};

// A share of which one file does not answer, given up by the window's look at that file: a
// player's open of another file there is never refused for it (it waits with its own limit,
// not holding the window) and plays at once; the hung file itself is still refused at once.
TEST_F(StalledFileTest, AnOpenIsNeverRefusedForTheShareTheWindowGaveUp) {
  TInstalled installed(engine.Files());
  engine.Files().Share("/share");
  engine.AddFile("/share/b.wav", 1000);
  struct stat st{};
  EXPECT_EQ(os::StatWithinLimit(kShared, st, true, os::ShareOf(kShared)), os::kNoAnswer);
  TMediaPlayer other(nullptr);
  other.SetFileName("/share/b.wav");
  other.Open();
  other.Play();
  EXPECT_EQ(other.Mode(), mpPlaying);
  EXPECT_EQ(other.Error(), 0u) << other.ErrorMessage();
  try {
    player.Open();
    FAIL() << "no error";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(e.Message(), std::string("The file still does not answer: ") + kShared);
  }
}

TEST_F(StalledFileTest, AFileThatDoesNotAnswerIsGivenUpAtTheLimitAndHoldsOneThreadTillItAnswers) {
  std::vector<std::string> failed;
  player.OnOpenFailed = [&](TObject*) { failed.push_back(player.ErrorMessage()); };
  player.Open();
  EXPECT_TRUE(player.Opening());
  EXPECT_EQ(player.Mode(), mpNotReady);
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying) << "asked to play, it plays once the file answers";
  app.RunFor(TMediaPlayer::kOpenTimeLimitMs - 1);
  EXPECT_TRUE(failed.empty());
  app.RunFor(1);
  EXPECT_EQ(failed, std::vector<std::string>{"The file did not answer within 5 s: /share/notice.mp3"});
  EXPECT_EQ(player.Error(), MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_FALSE(player.Opening());

  // Another file plays meanwhile; the stalled one is refused at once, asking nothing of it.
  TMediaPlayer other(nullptr);
  other.SetFileName(kLocal);
  other.Open();
  other.Play();
  EXPECT_EQ(other.Mode(), mpPlaying);
  try {
    player.Open();
    FAIL() << "no error";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(e.Message(), "The file still does not answer: /share/notice.mp3");
  }
  player.Prepare(kShared);
  EXPECT_EQ(player.PreparedFile(), "");
  EXPECT_TRUE(engine.AwaitHeldCalls(1));
  EXPECT_EQ(media::FileCallsUnderWay(), 1) << "one call hangs on the file, nothing queues behind it";
  EXPECT_EQ(failed.size(), 1u);

  // Once the file answers, the call given up ends unheard and its stream goes.
  engine.AnswerFile(kShared);
  Settle();
  EXPECT_EQ(engine.OpenStreams(), 1);
  player.Open();
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_EQ(failed.size(), 1u);
}

TEST_F(StalledFileTest, AFileThatAnswersInTimeIsPlayedWithWhatWasAskedMeanwhile) {
  player.Open();
  player.SetPosition(1200);
  player.Play();
  EXPECT_EQ(player.Position(), 1200);
  app.RunFor(TMediaPlayer::kOpenTimeLimitMs - 1000);
  engine.AnswerFile(kShared);
  Settle();
  EXPECT_FALSE(player.Opening());
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_EQ(player.Length(), 3000);
  EXPECT_NE(player.DeviceID(), 0u);
  app.RunFor(300);
  EXPECT_EQ(player.Position(), 1500);
  EXPECT_EQ(engine.Calls(), (std::vector<std::string>{"open /share/notice.mp3", "gain /share/notice.mp3 1.00",
                                                      "seek /share/notice.mp3 1200", "play /share/notice.mp3"}));
  // Paused while it waited, it answers paused.
  player.Close();
  engine.StallFile(kShared);
  player.Open();
  player.Play();
  player.Pause();
  engine.AnswerFile(kShared);
  Settle();
  EXPECT_EQ(player.Mode(), mpPaused);
  EXPECT_EQ(engine.Calls().back(), "gain /share/notice.mp3 1.00");
}

// A file on a slow share whose look answers 4 s after the open was asked, and whose open then
// does not answer: the limit runs from the look's answer, not from the open asked.
TEST_F(StalledFileTest, AnOpenWhoseFileKeepsAnsweringIsWaitedForFromItsLatestAnswer) {
  HoldLookThenOpen();
  player.Open();
  player.Play();
  app.RunFor(4000);
  engine.Files().Answer("/share");
  app.RunFor(TMediaPlayer::kOpenTimeLimitMs - 1);
  EXPECT_TRUE(Failed.empty()) << "the file answered its look at 4 s";
  EXPECT_TRUE(player.Opening());
  app.RunFor(1);
  EXPECT_EQ(Failed, std::vector<std::string>{"The file did not answer within 5 s: /share/notice.mp3"});
}

// The play takes over the pre-roll's open, asked 3 s before it, whose look answers 4 s after the
// pre-roll began and whose open then does not answer: the limit runs from the look's answer, not
// from the pre-roll's start nor from the play's.
TEST_F(StalledFileTest, APlayTakingOverAPreparedOpenIsWaitedForFromItsLatestAnswer) {
  HoldLookThenOpen();
  player.Prepare(kShared);
  app.RunFor(3000);
  player.Open();
  player.Play();
  app.RunFor(1000);
  engine.Files().Answer("/share");        // the pre-roll's look answers
  ASSERT_TRUE(engine.AwaitHeldCalls(1));  // its open is held
  app.RunFor(TMediaPlayer::kOpenTimeLimitMs - 1);
  EXPECT_TRUE(Failed.empty()) << "the file answered its look at 4 s";
  app.RunFor(1);
  EXPECT_EQ(Failed, std::vector<std::string>{"The file did not answer within 5 s: /share/notice.mp3"});
  engine.Files().AnswerAll();
  Settle();
  EXPECT_EQ(Opens(), 1) << "the play asked nothing more of the file";
}

// Another player's open of the file, asked first, answers 4 s later; this player's open waits
// behind it on the file's thread, and its own look then does not answer: its limit runs from its
// turn.
TEST_F(StalledFileTest, AnOpenBehindAnotherOnItsFileIsWaitedForFromItsTurn) {
  HoldLookThenOpen();
  TMediaPlayer other(nullptr);
  other.SetFileName(kShared);
  other.Open();
  app.RunFor(1000);
  player.Open();
  app.RunFor(3000);
  engine.Files().Answer("/share");        // the other's look answers
  ASSERT_TRUE(engine.AwaitHeldCalls(1));  // its open is held
  engine.Files().Stall("/share");         // this player's look will be
  engine.Files().Answer(kShared);         // the other's open answers: this player's turn
  ASSERT_TRUE(engine.AwaitHeldCalls(1));
  app.RunFor(TMediaPlayer::kOpenTimeLimitMs - 1);
  EXPECT_TRUE(Failed.empty()) << "its turn came at 4 s";
  app.RunFor(1);
  EXPECT_EQ(Failed, std::vector<std::string>{"The file did not answer within 5 s: /share/notice.mp3"});
  EXPECT_FALSE(other.Opening());
  engine.Files().AnswerAll();
}

// The pre-roll starts the open seconds ahead and returns at once; the play takes over that very
// open, so the file is asked once.
TEST_F(StalledFileTest, APreparedOpenStillWaitingIsTakenOverByThePlay) {
  player.Prepare(kShared);
  EXPECT_EQ(player.PreparedFile(), kShared);
  player.Open();
  player.Play();
  engine.AnswerFile(kShared);
  Settle();
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_EQ(Opens(), 1);
  EXPECT_EQ(engine.OpenStreams(), 1);
}

// A play whose file stops answering while it plays stands still. Answering again within the
// limit, it plays on; paused meanwhile, it waits for nothing; once its file has not answered for
// the limit while it plays (from the stall, or from the resume asked), it is given up as a file
// that does not open: the player closes and says why, and nothing of it plays when the file
// answers.
TEST_F(StalledFileTest, APlayWhoseFileStopsAnsweringIsGivenUpOnceItHasNotAnsweredForTheLimit) {
  constexpr const char* kLong = "/share/long.mp3";
  engine.AddFile(kLong, 60000);
  std::vector<std::string> failed;
  player.OnOpenFailed = [&](TObject*) { failed.push_back(player.ErrorMessage()); };
  player.SetFileName(kLong);
  player.Open();
  player.Play();
  app.RunFor(1000);
  EXPECT_EQ(player.FileAnsweredMs(), rtl::CurrentClock().MonotonicMs()) << "it answers as it plays";
  engine.StallFile(kLong);
  const int64_t stalledAt = rtl::CurrentClock().MonotonicMs();
  app.RunFor(4000);
  EXPECT_EQ(player.Position(), 1000) << "the play stands still";
  EXPECT_EQ(player.FileAnsweredMs(), stalledAt);
  engine.AnswerFile(kLong);
  app.RunFor(2000);
  EXPECT_EQ(player.Position(), 3000) << "it plays on";
  EXPECT_TRUE(failed.empty());

  engine.StallFile(kLong);
  player.Pause();
  app.RunFor(2 * TMediaPlayer::kOpenTimeLimitMs);
  EXPECT_FALSE(player.FileAnsweredMs()) << "a paused play waits for nothing";
  player.Resume();
  app.RunFor(TMediaPlayer::kOpenTimeLimitMs - 1);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(player.Mode(), mpPlaying);
  app.RunFor(1);
  EXPECT_EQ(failed, std::vector<std::string>{"The file did not answer within 5 s: /share/long.mp3"});
  EXPECT_EQ(player.Error(), MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(player.Position(), 0);
  EXPECT_FALSE(player.FileAnsweredMs());
  Settle();
  EXPECT_EQ(engine.OpenStreams(), 0) << "its stream went";
  engine.ClearCalls();
  engine.AnswerFile(kLong);
  app.RunFor(TMediaPlayer::kOpenTimeLimitMs);
  EXPECT_TRUE(engine.Calls().empty()) << "nothing of it plays";
  EXPECT_EQ(failed.size(), 1u);
}

// An open on a slow share whose every call answers 2 s after it was made (a look, then an open
// and reads of its pre-roll: 10 s in all), asked at once or taken over from the pre-roll started
// 3 s before it (and asked again each second meanwhile): the file never stays silent for the
// limit, so the play waits for it however long it takes, and the file is opened once.
TEST_F(StalledFileTest, AnOpenWhoseCallsKeepAnsweringIsWaitedForAndTheFileOpenedOnce) {
  // The share's calls hold inside the file layer: between them, and from its last answer until
  // the open is handed over, the program's clock waits for the file's thread.
  Installed.emplace(engine.Files());
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared 3 s ahead" : "opened at once");
    engine.ClearCalls();
    engine.AnswerFile(kShared);
    mediatest::TSlowShare share(engine, "/share", 5, [](const std::string&, int) { return 2000; }, 1);
    share.SlowOpens();
    media::SetEngine(&share);
    std::vector<std::string> failed;
    player.OnOpenFailed = [&](TObject*) { failed.push_back(player.ErrorMessage()); };
    const int64_t began = app.ElapsedMs();
    if (prepared)
      for (int second = 0; second < 3; ++second) {
        player.Prepare(kShared);
        app.RunFor(1000);
      }
    player.Open();
    player.Play();
    ASSERT_TRUE(app.RunUntil([&] { return !player.Opening(); }, 60000));
    EXPECT_EQ(failed, std::vector<std::string>{});
    EXPECT_EQ(player.Mode(), mpPlaying);
    EXPECT_GE(app.ElapsedMs() - began, 10000) << "the open's calls outlasted the limit";
    EXPECT_EQ(Opens(), 1);
    player.Close();
    player.OnOpenFailed = nullptr;
    Settle();
    media::SetEngine(&engine);
  }
}

// A stream that let go of its file while idle takes it up again off the caller's thread.
TEST_F(StalledFileTest, ResumingAnIdleStreamWhoseFileStopsAnsweringIsGivenUpToo) {
  engine.AnswerFile(kShared);
  int failures = 0;
  player.OnOpenFailed = [&](TObject*) { ++failures; };
  player.Open();
  player.Play();
  player.Pause();
  app.RunFor(TMediaPlayer::kReleaseAfterMs);
  engine.StallFile(kShared);
  player.Resume();
  EXPECT_TRUE(player.Opening());
  EXPECT_EQ(player.Mode(), mpPlaying);
  app.RunFor(TMediaPlayer::kOpenTimeLimitMs);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(player.Mode(), mpStopped);
}

}  // namespace
