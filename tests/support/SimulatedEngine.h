#pragma once
// A sound engine for tests: files are entries of a table (path → length, or a failure to
// open), positions follow the current clock (the virtual one in tests), a track ends when its
// length is reached, and every call is recorded as a line of text:
//   "open PATH", "play PATH", "pause PATH", "seek PATH MS", "gain PATH G", "close PATH",
//   "probe PATH" (G printed with two decimals).
// A file of the table that was not on disk when it was added is there for Stat; one on disk is
// looked at on disk. Its file layer (Files(), a test::StalledFiles that TSystemServices installs
// as the program's file system) stands in for a share that stops answering: a stalled file
// holds every look at it and every open of it until it answers, and a stalled folder its
// listing and every look at a file below it (folders are listed on disk). A stream whose file
// stalls while it plays stands still until the file answers (its position does not move on, and
// its answer clock, LatestAnswerMs, stays at the stall's beginning); its calls still return.
// A stream may also fail while it plays (FailWhilePlaying), as a read of its file, its decoder
// or the sound output fails after its play began.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/Engine.h"
#include "tests/support/StalledFiles.h"

namespace test {

class SimulatedEngine : public media::Engine {
 public:
  SimulatedEngine();
  // Stalled files answer, so that no call is left holding the engine's state.
  ~SimulatedEngine() override;
  // A playable file of the given length.
  void AddFile(const std::string& path, int64_t lengthMs);
  // A file that fails to open with the given kind and message.
  void AddFailingFile(const std::string& path, media::FailureKind kind = media::FailureKind::CannotDecode,
                      const std::string& message = "The file's format cannot be played");
  // Files missing from the table that exist on disk open with this length (off when < 0).
  void SetDefaultLengthMs(int64_t lengthMs);
  // From now on a stream of the file (one open already included) that plays ends where it
  // reaches AtMs (at once when it stands there already) with a failure of that kind and message
  // (": PATH" added): the kind tells whether the file failed (CannotRead, CannotDecode) or the
  // sound system (NoOutput, Other). Each play of the file meets it.
  void FailWhilePlaying(const std::string& path, int64_t atMs, media::FailureKind kind,
                        const std::string& message);

  // From now on every look at the file (Stat, Open, ProbeLengthMs, ListFolder of a folder), and
  // at every file below it, hangs until AnswerFile.
  void StallFile(const std::string& path);
  // The stalled file answers: the calls it held return as the table says, and later calls do
  // not wait. Waits until those calls have returned.
  void AnswerFile(const std::string& path);
  // Calls held by stalled files now; AwaitHeldCalls waits (up to 10 s) until there are Count.
  int HeldCalls() const;
  bool AwaitHeldCalls(int Count) const;
  // The file layer that holds the stalled files' looks.
  StalledFiles& Files();

  std::unique_ptr<media::Stream> Open(const std::string& path) override;
  std::optional<int64_t> ProbeLengthMs(const std::string& path) override;
  bool Stat(const std::string& path, struct stat& st) override;
  std::vector<media::TFolderEntry> ListFolder(const std::string& path) override;
  // Only a stalled file blocks.
  bool MayBlock(const std::string& path) override;

  std::vector<std::string> Calls() const;
  void ClearCalls();
  // Called with each call's line as it is made, on the caller's thread (the window's for a
  // play), so that a test can see what else stood then; none when empty.
  void SetCallHook(std::function<void(const std::string&)> Hook);
  // Streams open now.
  int OpenStreams() const;
  // Gain last set on any stream of that path (1.0 when never set).
  double GainOf(const std::string& path) const;

  struct Shared;

 private:
  std::shared_ptr<Shared> FShared;
};

}  // namespace test
