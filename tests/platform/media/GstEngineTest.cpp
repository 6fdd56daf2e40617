// Real playback through GStreamer into the clock-synchronised null sink, on files made here.
#include "platform/media/GstEngine.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AudioFiles.h"
#include "GstEncode.h"
#include "NamedPipe.h"
#include "PlayerAnswer.h"
#include "SlowReads.h"
#include "bench/SlowFuseShare.h"
#include "platform/media/FileCalls.h"
#include "platform/media/LengthReader.h"
#include "platform/media/MMSystem.h"
#include "platform/media/MPlayer.h"
#include "tests/support/HeadlessLoop.h"

namespace {

using namespace std::chrono;
using mediatest::OpenAndAwait;
using mediatest::TempDir;

// Polls Condition in real time until it holds; false when a generous bound passed first.
template <class Condition>
bool WaitUntil(Condition condition) {
  const auto limit = steady_clock::now() + seconds(20);
  while (!condition()) {
    if (steady_clock::now() >= limit) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

// Engine is the players' engine while one lives.
struct TEngineInUse {
  explicit TEngineInUse(media::Engine& Engine) { media::SetEngine(&Engine); }
  ~TEngineInUse() { media::SetEngine(nullptr); }
  TEngineInUse(const TEngineInUse&) = delete;
  TEngineInUse& operator=(const TEngineInUse&) = delete;
};

class GstPlayback : public ::testing::Test {
 protected:
  void SetUp() override { media::SetEngine(&engine); }
  void TearDown() override { media::SetEngine(nullptr); }

  // Polls the player as the program's monitors do until it stops.
  static bool WaitUntilStopped(TMediaPlayer& player) {
    return WaitUntil([&] { return player.Mode() == mpStopped; });
  }

  media::GstEngine engine{media::GstEngine::Output::Null};
  TempDir dir;
  TMediaPlayer player{nullptr};
};

TEST(GstEngine, WithoutASoundOutputTheNullSinkIsUsed) {
  media::GstEngine automatic;
  EXPECT_EQ(automatic.UsesNullSink(), !media::HaveAudioOutput());
  EXPECT_TRUE(media::GstEngine(media::GstEngine::Output::Null).UsesNullSink());
}

TEST_F(GstPlayback, PlaysASineToItsEndInRealTime) {
  ASSERT_TRUE(engine.UsesNullSink());
  mediatest::WriteSineWav(dir / "tone.wav", 1200);
  ASSERT_EQ(OpenAndAwait(player, dir / "tone.wav"), "");
  // Open pre-rolled the pipeline: its length is known before anything plays.
  EXPECT_NEAR(player.Length(), 1200, 20);
  EXPECT_EQ(player.Mode(), mpStopped);
  auto start = steady_clock::now();
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_TRUE(WaitUntilStopped(player));
  // The null sink keeps the clock: the track ends when its length has passed, not before.
  EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - start).count(), 1100);
  EXPECT_NEAR(player.Position(), 1200, 20);
  player.Close();
}

// Released, a stream keeps its place, length and end, and plays on from there.
TEST_F(GstPlayback, AReleasedStreamPlaysOnFromItsPlace) {
  mediatest::WriteSineWav(dir / "tone.wav", 3000);
  auto stream = engine.Open(dir / "tone.wav");
  stream->Seek(2000);
  stream->Release();
  EXPECT_EQ(stream->PositionMs(), 2000);
  EXPECT_NEAR(stream->LengthMs(), 3000, 20);
  EXPECT_FALSE(stream->Ended());
  stream->Play();
  EXPECT_FALSE(stream->TakeFailure());
  EXPECT_GE(stream->PositionMs(), 2000) << "taken up where it stood";
  EXPECT_TRUE(WaitUntil([&] { return stream->Ended(); }));
  // Released at its end and played again: nothing to play until it is moved back.
  stream->Release();
  stream->Seek(2500);
  stream->Play();
  EXPECT_TRUE(WaitUntil([&] { return stream->Ended(); }));
}

TEST_F(GstPlayback, PauseResumeAndPosition) {
  mediatest::WriteSineWav(dir / "tone.wav", 3000);
  ASSERT_EQ(OpenAndAwait(player, dir / "tone.wav"), "");
  player.SetPosition(1000);
  EXPECT_NEAR(player.Position(), 1000, 30);
  player.Play();
  EXPECT_TRUE(WaitUntil([&] { return player.Position() > 1100; }));
  player.Pause();
  EXPECT_EQ(player.Mode(), mpPaused);
  int paused = player.Position();
  std::this_thread::sleep_for(milliseconds(300));  // a paused player stays where it is
  EXPECT_NEAR(player.Position(), paused, 30);
  player.Resume();
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_TRUE(WaitUntil([&] { return player.Position() > paused + 100; }));
  player.SetPosition(2800);
  EXPECT_TRUE(WaitUntilStopped(player));
}

// Files that cannot be played fail with why, naming the file, as faults of the file (no restart of
// the program mends them): missing, a text file, an empty file, a sparse one (all zeros), a folder.
// The next file plays.
TEST_F(GstPlayback, MissingAndCorruptFilesFailThenTheNextFilePlays) {
  mediatest::WriteText(dir / "notes.mp3", "this is a text file, not a song\n");
  mediatest::WriteText(dir / "empty.mp3", "");
  mediatest::WriteText(dir / "sparse.wav", "");
  ASSERT_EQ(truncate((dir / "sparse.wav").c_str(), 1 << 20), 0);
  std::filesystem::create_directory(dir / "folder.mp3");
  mediatest::WriteSineWav(dir / "tone.wav", 300);
  const std::pair<std::string, std::string> bad[] = {
      {dir / "missing.wav", "The specified file cannot be found: "},
      {dir / "notes.mp3", "The file's format cannot be played ("},
      {dir / "empty.mp3", "The file's format cannot be played ("},
      {dir / "sparse.wav", "The file's format cannot be played ("},
      {dir / "folder.mp3", "The path names a folder, not a file: "},
  };
  for (const auto& [path, why] : bad) {
    SCOPED_TRACE(path);
    const std::string failure = OpenAndAwait(player, path);
    EXPECT_EQ(failure.rfind(why, 0), 0u) << failure;
    EXPECT_NE(failure.find(path), std::string::npos) << failure;
    EXPECT_TRUE(IsFileError(player.Error())) << player.Error();
    EXPECT_EQ(player.Mode(), mpStopped);
    ASSERT_EQ(OpenAndAwait(player, dir / "tone.wav"), "");
    player.Play();
    EXPECT_TRUE(WaitUntilStopped(player));
    EXPECT_NEAR(player.Position(), 300, 20);
    player.Close();
  }
}

// A play whose file's reads fail with an I/O error three seconds into it (a share of FUSE's whose disk
// has a bad stretch there; skipped where this process may not mount one): the player reports it once,
// from the message loop, as a file that cannot be read, with why and the file; until then it is
// not taken for a track that ended. It is the file's fault, not the sound system's.
TEST(GstEngineOnAFailingShare, APlayWhoseReadsFailIsGivenUpAsTheFilesFaultWithWhy) {
  TempDir dir;
  const std::string source = dir / "source", share = dir / "share", path = share + "/tone.wav";
  std::filesystem::create_directories(source);
  std::filesystem::create_directories(share);
  mediatest::WriteSineWav(source + "/tone.wav", 6000);
  bench::TSlowFuseShare failing(source, share, [] { return 0; });
  if (!failing.Mounted()) GTEST_SKIP() << "cannot mount a FUSE file system here (needs root and /dev/fuse)";
  failing.FailReadsBetween(48 * 1024, 80 * 1024);  // from three seconds of the tone on
  media::GstEngine engine(media::GstEngine::Output::Null);
  const TEngineInUse inUse(engine);
  test::THeadlessLoop app(test::LocalDateTime(2026, 1, 5, 8, 0, 0), test::THeadlessLoop::RealTime);
  TMediaPlayer player(nullptr);
  std::vector<std::string> failed;
  std::vector<TMPModes> modes;  // as a monitor sees the player until the failure is told
  player.OnOpenFailed = [&](TObject*) { failed.push_back(player.ErrorMessage()); };
  ASSERT_EQ(OpenAndAwait(player, path), "");
  player.Play();
  ASSERT_EQ(player.Mode(), mpPlaying);
  ASSERT_TRUE(app.RunUntil(
      [&] {
        if (failed.empty()) modes.push_back(player.Mode());
        return !failed.empty();
      },
      30000));
  EXPECT_EQ(failed, std::vector<std::string>{"The file cannot be read (Input/output error): " + path});
  EXPECT_EQ(player.Error(), MCIERR_FILE_READ);
  EXPECT_TRUE(IsFileError(player.Error()));
  EXPECT_EQ(std::count(modes.begin(), modes.end(), mpStopped), 0) << "taken for a track that ended";
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_GT(failing.FailedReads(), 0);
  app.RunFor(200);
  EXPECT_EQ(failed.size(), 1u);
}

// Whether a shared object whose file name contains Name is mapped into the process.
bool Mapped(const std::string& Name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(Name) != std::string::npos) return true;
  return false;
}

TEST_F(GstPlayback, PlaysTheMp3Fixture) {
  ASSERT_EQ(OpenAndAwait(player, std::string(OSTROVEL_SOURCE_DIR) + "/tests/data/tone-1s.mp3"), "");
  // Decoded by the MPEG audio plug-in, not FFmpeg's (which maps some 35 MB of libraries).
  EXPECT_TRUE(Mapped("libgstmpg123"));
  EXPECT_NEAR(player.Length(), 1000, 150);  // the encoder pads a frame or two
  player.SetPosition(700);
  player.Play();
  EXPECT_TRUE(WaitUntilStopped(player));
}

// An MP3 written for gapless playback at a low rate (as spoken announcements often are), whose
// encoder delay covers its first frame whole: it is measured alone and as a folder's import
// measures, opened, played to its end and followed by the next song, and the sound engine
// complains of nothing (this binary fails a test on any complaint of the engine).
TEST_F(GstPlayback, AGaplessMp3WhoseDelayCoversAWholeFrameIsMeasuredAndPlayedWithoutAComplaint) {
  const std::string song = dir / "notice.mp3", next = dir / "next.mp3";
  if (!mediatest::WriteGaplessMp3(song, 1000, 16000)) GTEST_SKIP() << "this machine cannot encode MP3";
  std::filesystem::copy_file(song, next);
  EXPECT_NEAR(engine.ProbeLengthMs(song).value_or(0), 1000, 150);
  {
    media::TProbeSession session;
    for (const std::string& path : {song, next}) EXPECT_NEAR(engine.ProbeLengthMs(path).value_or(0), 1000, 150);
  }
  for (const std::string& path : {song, next}) {
    ASSERT_EQ(OpenAndAwait(player, path), "");
    EXPECT_NEAR(player.Length(), 1000, 150);
    player.Play();
    EXPECT_TRUE(WaitUntilStopped(player));
  }
}

// Encodes a second of tone through GStreamer's own elements (encoder and muxer given as a
// pipeline fragment); false when the machine lacks one of them.
bool EncodeToneSecond(const std::string& path, const std::string& encode) {
  return mediatest::EncodeThroughGStreamer(
      path, "audiotestsrc num-buffers=100 samplesperbuffer=441 ! audio/x-raw,rate=44100", encode);
}

// Shops' music folders are mostly MP3 and WMA; a WMA file made here plays like the others.
TEST_F(GstPlayback, PlaysAWmaFile) {
  std::string path = dir / "tone.wma";
  if (!EncodeToneSecond(path, "avenc_wmav2 ! asfmux"))
    GTEST_SKIP() << "this machine cannot encode WMA";
  EXPECT_NEAR(engine.ProbeLengthMs(path).value_or(0), 1000, 150);  // the length query reads it too
  ASSERT_EQ(OpenAndAwait(player, path), "");
  EXPECT_NEAR(player.Length(), 1000, 150);
  player.SetPosition(600);
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_TRUE(WaitUntilStopped(player));
  EXPECT_NEAR(player.Position(), player.Length(), 50);
}

// The program's length text: milliseconds as "hh:mm:ss", last five characters.
std::string LengthText(const std::string& path) {
  MCI_OPEN_PARMSA open{};
  open.lpstrElementName = path.c_str();
  mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<uintptr_t>(&open));
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_LENGTH;
  std::string text;
  if (mciSendCommandA(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<uintptr_t>(&status)) == 0) {
    auto secs = static_cast<uint32_t>(status.dwReturn) / 1000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u:%02u", secs / 60 % 60, secs % 60);
    text = buf;
  }
  mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0);
  return text;
}

// A named pipe has no length, whatever its name, and measuring it does not open it: an open for
// reading would wait for a writer (for ever when none comes) and eat what it writes. The guard
// lets a probe that opened the pipe go after 3 s, so that it fails the test instead of hanging it.
TEST_F(GstPlayback, ANamedPipeHasNoLengthAndIsNotOpenedToMeasureIt) {
  mediatest::TPipeGuard pipe(dir / "b.mp3", seconds(3));
  ASSERT_TRUE(pipe.Made());
  EXPECT_EQ(engine.ProbeLengthMs(pipe.Path()), std::nullopt);
  {
    media::TProbeSession session;
    EXPECT_EQ(engine.ProbeLengthMs(pipe.Path()), std::nullopt);
  }
  EXPECT_EQ(LengthText(pipe.Path()), "");
  EXPECT_FALSE(pipe.Released()) << "a probe opened the pipe and waited for a writer";
}

TEST_F(GstPlayback, LengthQueryOfAnHourLongFileAndOfAFakeMp3) {
  mediatest::WriteSilentWav(dir / "long.wav", (3600 + 2 * 60 + 5) * 1000LL);
  mediatest::WriteText(dir / "fake.mp3", "no sound in here\n");
  EXPECT_EQ(engine.ProbeLengthMs(dir / "long.wav"), 3725000);
  EXPECT_EQ(LengthText(dir / "long.wav"), "02:05");
  EXPECT_EQ(LengthText(dir / "fake.mp3"), "");
  EXPECT_EQ(LengthText(dir / "absent.wav"), "");
}

}  // namespace

namespace {

// A folder's lengths read ahead on the reader's threads, each thread with one discoverer for all
// its files: the texts come in the list's order, and a file that cannot be measured in the
// middle leaves the discoverer good for the files after it.
TEST_F(GstPlayback, LengthsReadAheadOnThreadsComeInOrderPastAnUnreadableFile) {
  std::vector<std::string> paths, expected;
  for (int i = 0; i < 8; ++i) {
    const std::string path = dir / ("song" + std::to_string(i) + ".wav");
    if (i == 3) {
      mediatest::WriteText(path, "no sound in here\n");
      expected.push_back("");
    } else {
      mediatest::WriteSilentWav(path, (61 + i) * 1000);
      expected.push_back("01:0" + std::to_string(1 + i));
    }
    paths.push_back(path);
  }
  media::TLengthReader reader(paths, LengthText, 2);
  std::vector<std::string> texts;
  for (size_t i = 0; i < reader.Count(); ++i) texts.push_back(reader.Take(i).Text);
  EXPECT_EQ(texts, expected);
  // One thread's session: a failed probe between two good ones.
  media::TProbeSession session;
  EXPECT_EQ(engine.ProbeLengthMs(paths[2]), 63000);
  EXPECT_EQ(engine.ProbeLengthMs(paths[3]), std::nullopt);
  EXPECT_EQ(engine.ProbeLengthMs(paths[4]), 65000);
}

// A one-note MIDI file of half a second plays through the synthesizer; a machine without one
// (or without a sound font) refuses it with a message that says so.
TEST_F(GstPlayback, MidiPlaysThroughTheSynthesizerOrFailsClearly) {
  const unsigned char midi[] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,                  // format 0, 1 track
      'M', 'T', 'r', 'k', 0, 0, 0, 12,                                     // track of 12 bytes
      0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};     // note on, off, end
  std::string path = dir / "tune.mid";
  mediatest::WriteText(path, std::string(reinterpret_cast<const char*>(midi), sizeof midi));
  const std::string failure = OpenAndAwait(player, path);
  if (!failure.empty()) {
    EXPECT_NE(failure.find("MIDI"), std::string::npos) << failure;
    return;
  }
  EXPECT_NEAR(player.Length(), 500, 50);
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_TRUE(WaitUntilStopped(player));
}

// A file whose format is known but whose decoder is not installed (here the WAV demuxer, ranked
// out of use in a fresh process) fails for the sound system's want, not the file's: a fault of
// the installation, which the player tells apart from a bad file.
TEST(GstEngine, AFormatWithoutAnInstalledDecoderIsTheSoundSystemsFault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  const std::string tone = dir / "tone.wav";
  mediatest::WriteSineWav(tone, 300);
  EXPECT_EXIT(
      {
        setenv("GST_PLUGIN_FEATURE_RANK", "wavparse:NONE", 1);
        media::GstEngine engine(media::GstEngine::Output::Null);
        const TEngineInUse inUse(engine);
        TMediaPlayer player(nullptr);
        const std::string failure = OpenAndAwait(player, tone);
        std::_Exit(failure.rfind("No decoder for the file's format is installed (", 0) == 0 &&
                           player.Error() == MCIERR_CANNOT_LOAD_DRIVER && !IsFileError(player.Error())
                       ? 0
                       : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

// Looking for the sound output, and playing, leave the standard error empty: a machine without
// a sound card must not fill the program's output with the sound system's complaints. The
// check runs in a fresh process, where the output has not been looked for yet.
TEST(GstEngine, FindingTheSoundOutputPrintsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        media::GstEngine automatic;
        media::SetEngine(&automatic);
        automatic.UsesNullSink();
        TMediaPlayer player(nullptr);
        player.SetFileName(std::string(OSTROVEL_SOURCE_DIR) + "/tests/data/tone-1s.mp3");
        player.Open();
        player.Play();
        std::this_thread::sleep_for(milliseconds(100));
        player.Close();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "^$");
}

// The writing end of a named pipe, from Serve on: every reader that opens the pipe is given
// Bytes and the end of the file (the engine may open a file more than once).
class TPipeWriter {
 public:
  explicit TPipeWriter(std::string Fifo) : FFifo(std::move(Fifo)) { signal(SIGPIPE, SIG_IGN); }
  ~TPipeWriter() {
    FStop = true;
    // A writer waiting for a reader is given one that leaves at once.
    while (FThread.joinable() && !FDone) {
      int fd = open(FFifo.c_str(), O_RDONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
      std::this_thread::yield();
    }
    if (FThread.joinable()) FThread.join();
  }
  void Serve(const std::string& Bytes) {
    FThread = std::thread([this, Bytes] {
      while (!FStop) {
        int fd = open(FFifo.c_str(), O_WRONLY);
        if (fd < 0) break;
        if (!FStop && write(fd, Bytes.data(), Bytes.size()) < 0) {
        }
        close(fd);
      }
      FDone = true;
    });
  }

 private:
  std::string FFifo;
  std::atomic<bool> FStop{false}, FDone{false};
  std::thread FThread;
};

// A file that holds whoever opens it, as one on a dead share does: a named pipe holds its open
// until a writer comes. Timers run on the loop's virtual clock; the engine is the real one.
class GstStalledFile : public ::testing::Test {
 protected:
  GstStalledFile() {
    media::SetEngine(&engine);
    EXPECT_EQ(mkfifo(Fifo.c_str(), 0644), 0);
    player.SetFileName(Fifo);
  }
  ~GstStalledFile() override {
    // What still waits for the pipe is let go, and ends.
    if (!Answering) Writer.Serve("");
    media::WaitForFileCalls(20000);
    media::SetEngine(nullptr);
  }
  // The file answers: a tone of 2 s.
  void Answer() {
    std::string tone = dir / "tone.wav";
    mediatest::WriteSineWav(tone, 2000);
    std::ifstream in(tone, std::ios::binary);
    Writer.Serve(std::string(std::istreambuf_iterator<char>(in), {}));
    Answering = true;
  }

  test::THeadlessLoop app;
  media::GstEngine engine{media::GstEngine::Output::Null};
  TempDir dir;
  std::string Fifo = dir / "share.wav";
  TPipeWriter Writer{Fifo};
  bool Answering = false;
  TMediaPlayer player{nullptr};
};

TEST_F(GstStalledFile, AnOpenTheFileHoldsGoesOnInTheBackgroundAndPlaysWhenTheFileAnswers) {
  player.Open();
  EXPECT_TRUE(player.Opening());
  player.Play();
  Answer();
  ASSERT_TRUE(mediatest::AwaitAnswer(player));
  EXPECT_EQ(player.Error(), 0u) << player.ErrorMessage();
  EXPECT_EQ(player.Mode(), mpPlaying);
}

TEST_F(GstStalledFile, AnOpenTheFileNeverAnswersIsGivenUpAndTheFileRefusedTillItAnswers) {
  int failures = 0;
  player.OnOpenFailed = [&](TObject*) { ++failures; };
  player.Open();
  player.Play();
  app.RunFor(TMediaPlayer::kOpenTimeLimitMs);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(player.Error(), MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(player.Mode(), mpStopped);
  // The next open, and the length query, fail at once instead of hanging beside it.
  EXPECT_THROW(player.Open(), EMCIDeviceError);
  EXPECT_EQ(player.Error(), MCIERR_DEVICE_NOT_READY);
  MCI_OPEN_PARMSA length{};
  length.lpstrElementName = Fifo.c_str();
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<uintptr_t>(&length)),
            MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(media::FileCallsUnderWay(), 1);
}

// A file that stops giving its bytes part way, as one on a share that stopped answering does: a
// named pipe whose writer gives a tone's first Held bytes, then holds the pipe open giving nothing
// until Answer (or a generous while, so that what waits for it fails the test rather than
// hanging it), then the rest of the tone and its end.
class TPipeThatStops {
 public:
  TPipeThatStops(std::string Fifo, std::string Bytes, size_t Held) : FFifo(std::move(Fifo)) {
    signal(SIGPIPE, SIG_IGN);
    FMade = mkfifo(FFifo.c_str(), 0644) == 0;
    // Every reader that opens the pipe is served so (the engine may open a file more than once),
    // until the pipe goes.
    FThread = std::thread([this, Bytes, Held] {
      for (;;) {
        const int fd = open(FFifo.c_str(), O_WRONLY);
        if (fd < 0 || Gone()) {
          if (fd >= 0) close(fd);
          FEnded = true;
          return;
        }
        // A reader that left before the bytes were written is followed by the next.
        if (Write(fd, Bytes.substr(0, Held)) && AwaitAnswerWhileRead(fd)) Write(fd, Bytes.substr(Held));
        close(fd);
      }
    });
  }
  ~TPipeThatStops() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FGone = true;
    }
    Answer();
    // A writer waiting for a reader is given one that leaves at once.
    while (!FEnded) {
      const int fd = open(FFifo.c_str(), O_RDONLY | O_NONBLOCK);
      std::this_thread::sleep_for(milliseconds(5));
      if (fd >= 0) close(fd);
    }
    FThread.join();
  }
  bool Made() const { return FMade; }
  void Answer() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FAnswer = true;
    }
    FAnswered.notify_all();
  }
  // True once a thread of this process waits in a read of a pipe (the pipeline's streaming one).
  static bool AReadWaits() {
    return WaitUntil([] {
      for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "wchan");
        std::string where;
        if (std::getline(in, where) && where.find("pipe_read") != std::string::npos) return true;
      }
      return false;
    });
  }

 private:
  bool Gone() {
    std::lock_guard<std::mutex> lock(FLock);
    return FGone;
  }
  // Waits until Answer (true) or until the reader has closed the pipe (false); after a
  // generous while, as if answered.
  bool AwaitAnswerWhileRead(int Fd) {
    const auto limit = steady_clock::now() + seconds(20);
    std::unique_lock<std::mutex> lock(FLock);
    while (!FAnswered.wait_for(lock, milliseconds(10), [this] { return FAnswer; })) {
      pollfd fds{Fd, 0, 0};
      if (poll(&fds, 1, 0) > 0 && (fds.revents & POLLERR)) return false;
      if (steady_clock::now() >= limit) break;
    }
    return true;
  }
  // True when all Bytes were written.
  static bool Write(int Fd, const std::string& Bytes) {
    for (size_t done = 0; done < Bytes.size();) {
      const ssize_t put = write(Fd, Bytes.data() + done, Bytes.size() - done);
      if (put <= 0) return false;
      done += static_cast<size_t>(put);
    }
    return true;
  }
  std::string FFifo;
  bool FMade = false;
  std::mutex FLock;
  std::condition_variable FAnswered;
  bool FAnswer = false;
  bool FGone = false;
  std::atomic<bool> FEnded{false};
  std::thread FThread;
};

// A named pipe whose writer gives a tone in pieces of 4 KB (a read of the file source), the
// first four 2 s apart, then the rest; the tone's header holds 12 KB of filler before its sound,
// so that the pre-roll needs all four: each read answers within the limit, the pre-roll takes
// longer than it in all (6 s), and the open waits for it.
TEST_F(GstPlayback, ANamedPipeWhosePreRollKeepsAnsweringIsOpenedHoweverLongItTakes) {
  const std::string tone = dir / "tone.wav", path = dir / "slow.wav";
  mediatest::WriteSineWav(tone, 2000);
  std::ifstream in(tone, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  constexpr uint32_t kFiller = 3 * 4096;
  std::string filler = "JUNK", riffSize;
  mediatest::PutLE(filler, kFiller, 4);
  filler.append(kFiller, '\0');
  bytes.insert(36, filler);  // after the format, before the sound
  mediatest::PutLE(riffSize, static_cast<uint32_t>(bytes.size() - 8), 4);
  bytes.replace(4, 4, riffSize);
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  signal(SIGPIPE, SIG_IGN);
  std::atomic<bool> over{false};
  std::thread writer([&] {
    int fd = -1;
    while (fd < 0 && !over) {  // a reader comes
      fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(milliseconds(10));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, 0);
    constexpr size_t kPiece = 4096;
    for (size_t done = 0; done < bytes.size() && !over;) {
      const size_t size = done < 4 * kPiece ? kPiece : bytes.size() - done;
      const ssize_t put = write(fd, bytes.data() + done, size);
      if (put <= 0) break;
      done += static_cast<size_t>(put);
      if (done <= 3 * kPiece) std::this_thread::sleep_for(milliseconds(2000));
    }
    close(fd);
  });
  struct TEnd {
    std::atomic<bool>& Over;
    std::thread& Writer;
    ~TEnd() {
      Over = true;
      Writer.join();
    }
  } end{over, writer};
  std::unique_ptr<media::Stream> stream;
  ASSERT_NO_THROW(stream = engine.Open(path));
  EXPECT_NEAR(stream->LengthMs(), 2000, 50);
}

// A stream whose file stops giving bytes while it plays goes within its limit, released first
// or not: its pipeline, held in the read, goes down on a thread of its own, and once the file
// answers it is down and freed.
TEST_F(GstPlayback, AStreamHeldInAReadGoesWithinItsLimitAndItsPipelineIsFreedOnceTheFileAnswers) {
  const std::string tone = dir / "tone.wav";
  mediatest::WriteSineWav(tone, 2000);
  std::ifstream in(tone, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  for (const bool released : {false, true}) {
    SCOPED_TRACE(released ? "released, then gone" : "gone");
    const std::string path = dir / (released ? "released.wav" : "gone.wav");
    TPipeThatStops pipe(path, bytes, bytes.size() / 2);
    ASSERT_TRUE(pipe.Made());
    std::unique_ptr<media::Stream> stream = engine.Open(path);
    stream->Play();
    ASSERT_TRUE(TPipeThatStops::AReadWaits());
    if (released) stream->Release();
    stream.reset();
    // Back while the read still holds its pipeline: the teardown was left to its own thread.
    EXPECT_EQ(media::GstEngine::TeardownsUnderWay(), 1);
    pipe.Answer();
    EXPECT_TRUE(WaitUntil([] { return media::GstEngine::TeardownsUnderWay() == 0; }));
  }
}

// A play whose file stops giving bytes while it plays (a named pipe held after 2 s of its tone):
// its sound stands still once what was read ahead is played, and once its file has not answered
// for the limit (on the loop's virtual clock) the player gives it up as a file that does not
// answer. Its pipeline, held in the read, goes down on a thread of its own, down and freed once
// the file answers, so that nothing of it plays then.
TEST_F(GstStalledFile, APlayWhoseFileStopsAnsweringIsGivenUpAndItsPipelineFreedOnceTheFileAnswers) {
  const std::string tone = dir / "tone.wav", path = dir / "stops.wav";
  mediatest::WriteSineWav(tone, 6000);
  std::ifstream in(tone, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  TPipeThatStops pipe(path, bytes, bytes.size() / 3);
  ASSERT_TRUE(pipe.Made());
  // A play not given up goes before the pipe does, so that a failing test ends.
  struct TClosed {
    TMediaPlayer& Player;
    ~TClosed() { Player.Close(); }
  } closed{player};
  std::vector<std::string> failed;
  player.OnOpenFailed = [&](TObject*) { failed.push_back(player.ErrorMessage()); };
  ASSERT_EQ(mediatest::OpenAndAwait(player, path), "");
  player.Play();
  ASSERT_TRUE(TPipeThatStops::AReadWaits());
  ASSERT_TRUE(WaitUntil([&] {
    app.RunFor(1000);
    return !failed.empty();
  }));
  EXPECT_EQ(failed, std::vector<std::string>{"The file did not answer within 5 s: " + path});
  EXPECT_EQ(player.Error(), MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_TRUE(WaitUntil([] { return media::GstEngine::TeardownsUnderWay() == 1; })) << "held in the read";
  pipe.Answer();
  EXPECT_TRUE(WaitUntil([] { return media::GstEngine::TeardownsUnderWay() == 0; }));
  EXPECT_EQ(failed.size(), 1u);
}

// The one-second tone copied into Folder (made here) as a.mp3; its path.
std::string ToneIn(const std::string& Folder) {
  std::filesystem::create_directories(Folder);
  const std::string path = Folder + "/a.mp3";
  std::filesystem::copy_file(std::string(OSTROVEL_SOURCE_DIR) + "/tests/data/tone-1s.mp3", path);
  return path;
}

// A player's open on a slow share (each open and read of its file answers 1 s late, so that its
// pre-roll takes longer than the limit in all), prepared ahead and asked again before its play,
// as the scheduler does: the play takes the pre-roll's open over and plays once the file has
// answered it all, on the real clock with the player's limit in force. The file is opened once.
TEST(GstEngineOnASlowShare, APlayWhosePreRollKeepsAnsweringPlaysAndItsFileIsOpenedOnce) {
  TempDir dir;
  const std::string share = dir / "share", path = ToneIn(share);
  media::GstEngine engine(media::GstEngine::Output::Null);
  const TEngineInUse inUse(engine);
  mediatest::TSlowReads slow(share, [] { return 1000; });
  if (!slow.Listening()) GTEST_SKIP() << "cannot listen to the file system here (fanotify needs CAP_SYS_ADMIN)";
  test::THeadlessLoop app(test::LocalDateTime(2026, 1, 5, 8, 0, 0), test::THeadlessLoop::RealTime);
  TMediaPlayer player(nullptr);
  player.Prepare(path);
  player.Prepare(path);
  player.SetFileName(path);
  player.Open();
  player.Play();
  ASSERT_TRUE(app.RunUntil([&] { return !player.Opening(); }, 60000));
  EXPECT_EQ(player.Error(), 0u) << player.ErrorMessage();
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_EQ(slow.Opens(), 1);
  EXPECT_GT(slow.Answered() * 1000, media::kFileTimeLimitMs) << "too few calls to outlast the limit";
}

// A length probe of a file on a slow share (the real engine; a share of fanotify's, skipped where
// this process may not listen so): each open and read of the file answers 1 s late, so that
// the probe takes more than 5 s in all. It measures the file all the same, noting the calls that
// answered in the progress of its thread's scope.
TEST(GstEngineOnASlowShare, AProbeWhoseReadsKeepAnsweringMeasuresTheFile) {
  TempDir dir;
  const std::string share = dir / "share", path = ToneIn(share);
  media::GstEngine engine(media::GstEngine::Output::Null);
  mediatest::TSlowReads slow(share, [] { return 1000; });
  if (!slow.Listening()) GTEST_SKIP() << "cannot listen to the file system here (fanotify needs CAP_SYS_ADMIN)";
  auto progress = std::make_shared<media::TFileProgress>();
  media::TProgressScope scope(progress);
  EXPECT_NEAR(engine.ProbeLengthMs(path).value_or(0), 1000, 150);
  EXPECT_GT(slow.Answered() * 1000, media::GstEngine::kProbeTimeoutMs) << "too few calls to outlast the limit";
  EXPECT_TRUE(progress->LatestMs());
}

// A file on a slow share whose every open the share refuses, 1 s after it was asked, while its
// looks answer (the real engine; a share of fanotify's): a play's open and a length probe fail,
// each after one open of the file (one wait), though GStreamer starts the engine's source of it
// twice (pulled, then pushed).
TEST(GstEngineOnASlowShare, AFileWhoseOpenTheShareRefusesIsOpenedOnceByAPlayAndByAProbe) {
  TempDir dir;
  const std::string share = dir / "share", path = ToneIn(share);
  media::GstEngine engine(media::GstEngine::Output::Null);
  mediatest::TSlowReads slow(share, [] { return 1000; });
  if (!slow.Listening()) GTEST_SKIP() << "cannot listen to the file system here (fanotify needs CAP_SYS_ADMIN)";
  slow.RefuseOpens();
  EXPECT_THROW(engine.Open(path), media::Failure);
  EXPECT_EQ(slow.Opens(), 1);
  EXPECT_EQ(engine.ProbeLengthMs(path), std::nullopt);
  EXPECT_EQ(slow.Opens(), 2);
}

// An import's lengths (the length reader, each file measured through MCI as the program does)
// from a share whose every look at a file (getattr, access) answers 2.6 s late, a FUSE file
// system of the bench's own (skipped where this process may not mount one): each call answers
// within the limit, but a file's calls take more than the limit together (its look and access
// alone, before the source opens it), so the file is measured only when each call counts as an
// answer. A file whose look does not answer for the limit (7 s) is given up.
TEST(GstEngineOnASlowShare, AProbeWhoseEveryCallAnswersWithinTheLimitMeasuresTheFileAndOneThatStopsIsGivenUp) {
  TempDir dir;
  const std::string source = dir / "source", share = dir / "share";
  std::filesystem::create_directories(source);
  std::filesystem::create_directories(share);
  for (const char* name : {"a.mp3", "b.mp3"})
    std::filesystem::copy_file(std::string(OSTROVEL_SOURCE_DIR) + "/tests/data/tone-1s.mp3", source + "/" + name);
  constexpr int kLookMs = 2600;
  std::atomic<int> stopAt{-1};  // the look that stops answering, counted from the start; none
  std::atomic<int> looks{0};
  bench::TSlowFuseShare slow(source, share, [&] {
    const int look = looks++;
    return stopAt < 0 || look < stopAt ? kLookMs : look == stopAt ? media::kFileTimeLimitMs + 2000 : 0;
  });
  if (!slow.Mounted()) GTEST_SKIP() << "cannot mount a FUSE file system here (needs root and /dev/fuse)";
  media::GstEngine engine(media::GstEngine::Output::Null);
  const TEngineInUse inUse(engine);
  test::THeadlessLoop app(test::LocalDateTime(2026, 1, 5, 8, 0, 0), test::THeadlessLoop::RealTime);
  const auto length = [](const std::string& Path) {
    MCI_OPEN_PARMSA open{};
    open.lpstrElementName = Path.c_str();
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<uintptr_t>(&open)) != 0) return std::string();
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_LENGTH;
    mciSendCommandA(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<uintptr_t>(&status));
    mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0);
    return std::to_string(status.dwReturn);
  };
  // The engine's plug-ins loaded beforehand, from a local copy.
  ASSERT_EQ(length(source + "/a.mp3").empty(), false);
  {
    media::TLengthReader reader({share + "/a.mp3"}, length, 1);
    const media::TLengthReader::TTaken a = reader.Take(0);
    ASSERT_EQ(a.Kind, media::TLengthReader::TTaken::Measured) << a.Text;
    EXPECT_NEAR(std::stoi(a.Text), 1000, 150);
    EXPECT_GT(slow.SlowLooks() * kLookMs, media::kFileTimeLimitMs) << "too few looks to outlast the limit";
  }
  stopAt = looks.load();  // b's first look does not answer
  media::TLengthReader reader({share + "/b.mp3"}, length, 1);
  const media::TLengthReader::TTaken b = reader.Take(0);
  EXPECT_EQ(b.Kind, media::TLengthReader::TTaken::NoAnswer);
  EXPECT_EQ(b.Text, "The file did not answer within 5 s");
  EXPECT_TRUE(media::WaitForFileCalls(30000)) << "the reader's thread ends once the file answers";
}

// Releases a share's reads after a generous while unless stopped first, so that a call that
// waits for the share fails the test instead of hanging it.
class TRescue {
 public:
  explicit TRescue(mediatest::TSlowReads& Reads)
      : FThread([this, &Reads] {
          std::unique_lock<std::mutex> lock(FLock);
          if (FOver.wait_for(lock, seconds(30), [this] { return FStopped; })) return;
          FRescued = true;
          Reads.Release();
        }) {}
  ~TRescue() { Stop(); }
  // True when the share had to be released.
  bool Stop() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FStopped = true;
    }
    FOver.notify_all();
    if (FThread.joinable()) FThread.join();
    return FRescued;
  }

 private:
  std::mutex FLock;
  std::condition_variable FOver;
  bool FStopped = false, FRescued = false;
  std::thread FThread;
};

// A song whose file stops answering while it plays, on a share held for real (each read of the
// file waits for a fanotify listener of the test's own; skipped where this process may not listen
// so). A flushing seek waits for the streaming thread to leave its read, and a change of state
// waits for the seek: the player's calls that the program makes meanwhile (a move to a kept
// place, a pause and a resume around an announcement, the place shown, a close) each return while
// the read is still held, the place shown being the latest asked. Once the file answers, the song
// plays on from the latest place asked to its end, or, closed, its pipeline is down and freed.
TEST_F(GstPlayback, EveryCallOnASongHeldInAReadReturnsWhileHeldAndTheSongPlaysOnAsLastAskedOnceTheFileAnswers) {
  for (const bool closes : {false, true}) {
    SCOPED_TRACE(closes ? "closed while held" : "played on");
    const std::string share = dir / (closes ? "closed" : "played");
    std::filesystem::create_directories(share);
    mediatest::WriteSineWav(share + "/song.wav", 6000);
    std::atomic<bool> holding{false};
    mediatest::TSlowReads reads(share, [&] { return holding ? -1 : 0; });
    if (!reads.Listening()) GTEST_SKIP() << "cannot listen to the file system here (fanotify needs CAP_SYS_ADMIN)";
    TRescue rescue(reads);
    {
      TMediaPlayer song(nullptr);
      ASSERT_EQ(OpenAndAwait(song, share + "/song.wav"), "");
      song.Play();
      ASSERT_TRUE(WaitUntil([&] { return song.Position() > 200; }));
      holding = true;
      ASSERT_TRUE(WaitUntil([&] { return reads.Held() > 0; }));
      song.SetPosition(3000);  // the seek is held
      EXPECT_EQ(media::GstEngine::StreamsHeld(), 1);
      EXPECT_EQ(song.Position(), 3000);
      song.Pause();
      EXPECT_EQ(song.Mode(), mpPaused);
      song.Resume();
      song.SetPosition(3500);
      song.SetPosition(4000);
      EXPECT_EQ(song.Position(), 4000);
      song.Pause();
      song.Resume();
      EXPECT_EQ(song.Mode(), mpPlaying);
      if (closes) {
        song.Close();
        EXPECT_EQ(media::GstEngine::TeardownsUnderWay(), 1);
      }
      EXPECT_FALSE(rescue.Stop()) << "a call waited for the share";
      reads.Release();
      EXPECT_TRUE(WaitUntil([] { return media::GstEngine::StreamsHeld() == 0; }));
      if (!closes) {
        // What was asked meanwhile is carried out: the latest place, playing.
        EXPECT_GE(song.Position(), 3990);
        EXPECT_TRUE(WaitUntil([&] { return song.Mode() == mpStopped; }));
        EXPECT_EQ(song.Error(), 0u) << song.ErrorMessage();
      }
    }
    EXPECT_TRUE(WaitUntil([] { return media::GstEngine::TeardownsUnderWay() == 0; }));
  }
}

// An open whose file gives its header and then nothing (a named pipe that stops, as above)
// fails as a file that took too long once the pre-roll's limit has passed, while the read is
// still held: the pipeline, held in the read, goes down on a thread of its own, down and freed
// once the file answers.
TEST_F(GstPlayback, AnOpenWhoseFileStopsBeforeItsSoundFailsWithinItsLimitAndItsPipelineIsFreedOnceTheFileAnswers) {
  const std::string tone = dir / "tone.wav";
  mediatest::WriteSineWav(tone, 2000);
  std::ifstream in(tone, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  TPipeThatStops pipe(dir / "stops.wav", bytes, mediatest::WavHeader(8000, 0).size());
  ASSERT_TRUE(pipe.Made());
  try {
    engine.Open(dir / "stops.wav");
    ADD_FAILURE() << "opened";
  } catch (const media::Failure& e) {
    EXPECT_EQ(e.Kind(), media::FailureKind::TimedOut) << e.what();
  }
  EXPECT_EQ(media::GstEngine::TeardownsUnderWay(), 1);
  pipe.Answer();
  EXPECT_TRUE(WaitUntil([] { return media::GstEngine::TeardownsUnderWay() == 0; }));
}

// True when this process may mount a file system of its own (in a mount namespace); asked of a
// child, so that this process keeps its mounts.
bool CanMountPrivately() {
  pid_t child = fork();
  if (child == 0) _exit(unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In a mount namespace of the calling process's own: a small file system at Dir, filled up,
// made the session's runtime folder.
bool FillRuntimeFolder(const std::string& Dir) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (mount("tmpfs", Dir.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
  int fd = open((Dir + "/fill").c_str(), O_WRONLY | O_CREAT, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  close(fd);
  return setenv("XDG_RUNTIME_DIR", Dir.c_str(), 1) == 0;
}

// The volume element compiled code into a file it mapped from the runtime folder: with that
// file system full, the program died (SIGBUS) at its first broadcast. It plays now.
TEST(GstEngine, PlaysAtAVolumeWithItsRuntimeFolderFull) {
  const char* flags = std::getenv("ORC_CODE");
  EXPECT_NE(std::string(flags ? flags : "").find("backup"), std::string::npos) << "set before any engine starts";
  if (!CanMountPrivately()) GTEST_SKIP() << "this machine lets no process mount a file system of its own";
  TempDir dir;
  const std::string tone = dir / "tone.wav", runtime = dir / "runtime";
  mediatest::WriteSineWav(tone, 300);
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!FillRuntimeFolder(runtime)) std::_Exit(3);
        media::GstEngine engine(media::GstEngine::Output::Null);
        std::unique_ptr<media::Stream> stream = engine.Open(tone);
        stream->SetGain(0.5);
        stream->Play();
        WaitUntil([&] { return stream->Ended(); });
        std::_Exit(stream->Ended() && !stream->TakeFailure() ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
