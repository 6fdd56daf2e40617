#pragma once
// The sound engine behind the media players: opens a file as a stream that can be played,
// paused, positioned and measured. The real engine is GStreamer; tests install a simulated one.
// Plain std types only, so that the engine knows nothing of components or messages.
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/FileSystem.h"

namespace media {

// Why an engine call failed; the layer above turns it into the platform's error codes.
// FileNotFound, CannotDecode, CannotRead and TimedOut lie with the file played; NoDecoder,
// NoOutput and Other with the sound system (its plug-ins, its output, its threads).
enum class FailureKind {
  FileNotFound,   // the path names no readable file
  CannotDecode,   // the file is there but its data is of no format that can be played
  CannotRead,     // a read of the file failed (an I/O error of its disk or share)
  NoDecoder,      // the file's format is known, but no decoder for it is installed
  NoOutput,       // no sound output could be opened, or the one in use failed
  TimedOut,       // the engine did not answer in time
  Other,
};

class Failure : public std::runtime_error {
 public:
  Failure(FailureKind kind, const std::string& message) : std::runtime_error(message), FKind(kind) {}
  FailureKind Kind() const { return FKind; }
 private:
  FailureKind FKind;
};

// One opened file. Every call returns within a short bounded time, also when the file stops
// answering while it plays; none waits for the track. While the file holds a call, the later
// ones do not wait: the latest place and state asked are taken up once the file answers, and
// Position and Length answer with what is known meanwhile (GstEngine.h tells how).
class Stream {
 public:
  virtual ~Stream() = default;
  // Length of the track in milliseconds.
  virtual int64_t LengthMs() = 0;
  // Current position in milliseconds (the length once the end was reached).
  virtual int64_t PositionMs() = 0;
  // Moves to the position (clamped to 0..length); keeps playing or paused as it was.
  virtual void Seek(int64_t ms) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // True once the track has played to its end (the stream is then paused at its end).
  virtual bool Ended() = 0;
  // The failure the stream met while playing, which ended it (nothing when none); reading it
  // clears it.
  virtual std::optional<Failure> TakeFailure() { return std::nullopt; }
  // Loudness of this stream, 0.0..1.0 (the layer's master gain when there is no system mixer).
  virtual void SetGain(double gain) = 0;
  // Lets go of what the stream holds for playing (decoders, buffers, the sound output, their
  // threads) while it does not play; it keeps its place, length and loudness, and the next Play
  // takes them up again. The default holds nothing worth freeing.
  virtual void Release() {}
  // Takes up again what Release let go, opening the file anew; raises Failure when that is
  // not possible. Play does it by itself; a caller that must not wait on the file calls it
  // beforehand, on another thread.
  virtual void Reload() {}
  // The stream's answer clock: when its file last answered, by the program's clock: a read of
  // it, or sound of it that the output took (a play goes on from what was read ahead), or else
  // when a Play or a Seek was asked, from which on the stream waits for its file. A stream that
  // plays moves it on all the time; one whose file stopped answering (a share gone away, its
  // reads held in the kernel) stands still, its sound too once what was read ahead is played.
  // nullopt from engines that cannot tell.
  virtual std::optional<int64_t> LatestAnswerMs() { return std::nullopt; }
  // When the sound of the latest Play reached the output: the steady clock's microseconds at
  // which the sink took its first buffer after that Play (a pre-rolled stream's sink holds one
  // already; the next one comes once it is rendered). nullopt until then, and from engines
  // that cannot tell.
  virtual std::optional<int64_t> OutputStartedUs() { return std::nullopt; }
};

// One entry of a folder's listing (Folder: a folder, or a link to one).
using TFolderEntry = os::TFolderEntry;

class Engine {
 public:
  virtual ~Engine() = default;
  // Opens and pre-rolls the file; raises Failure when that is not possible. A file whose calls
  // keep answering (a slow share's) is waited for however long they take together; one that
  // has not answered for the files' limit (kFileTimeLimitMs, FileCalls.h) fails as timed out.
  virtual std::unique_ptr<Stream> Open(const std::string& path) = 0;
  // The file's length in milliseconds without opening a sound output; nullopt when unreadable.
  virtual std::optional<int64_t> ProbeLengthMs(const std::string& path);
  // What the file system tells of the file (stat); false when there is no such file. The
  // default asks the file system in force (os::StatFile).
  virtual bool Stat(const std::string& path, struct stat& st);
  // The entries directly in the folder at Path, in the file system's order; raises Failure when
  // the folder cannot be read. A folder on a share that stops answering holds its caller as a
  // file there does. The default lists the file system (ListFolderOnDisk).
  virtual std::vector<TFolderEntry> ListFolder(const std::string& path);
  // True when a call on the file may hold its thread for long: a file on a share or a disk
  // that stops answering blocks whoever looks at it. Its callers then make such calls on a
  // thread of the file's own (FileCalls.h). The default asks the file system in force, which
  // for the disk cannot tell and says so of all.
  virtual bool MayBlock(const std::string& path);
};

// How far the measurement of one file has come. Measuring a file takes several calls on it (a
// look, an open, reads), and each that answers notes itself here, from whichever thread made it;
// so whoever waits for the measurement can tell a file on a slow share, whose calls keep
// answering, from one held by a call that does not. Shared by the thread that measures, the
// engine's own threads and the one that waits.
class TFileProgress {
 public:
  // A call on the file answered now (by the program's clock).
  void Note();
  // When the latest call answered, by the program's clock; nullopt before the first.
  std::optional<int64_t> LatestMs() const;

 private:
  static constexpr int64_t kNone = INT64_MIN;
  std::atomic<int64_t> FLatestMs{kNone};
};

// While one lives on a thread, the engine notes every call on a file that answers while it
// measures a length (ProbeLengthMs) or opens and pre-rolls a file (Open) for that thread, the
// calls of its own threads included, in Progress. Scopes may nest; the innermost counts.
class TProgressScope {
 public:
  explicit TProgressScope(std::shared_ptr<TFileProgress> Progress);
  ~TProgressScope();
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;
  // The progress of the calling thread's innermost scope; nullptr outside any.
  static std::shared_ptr<TFileProgress> Current();

 private:
  std::shared_ptr<TFileProgress> FOuter;
};

// While one lives on a thread, the lengths probed on that thread share what the engine needs to
// measure a file (GStreamer's discoverer) instead of making it anew for each file, which makes
// measuring many files in a row much faster; it is all released when the session ends. Sessions
// may nest. (Only the GStreamer engine keeps anything: GstEngine.cpp holds this.)
class TProbeSession {
 public:
  TProbeSession();
  ~TProbeSession();
  TProbeSession(const TProbeSession&) = delete;
  TProbeSession& operator=(const TProbeSession&) = delete;
  // True while one lives on the calling thread.
  static bool Active();
};

// The listing of a folder on the file system in force (os::ListFolder, following links), as
// Engine::ListFolder gives it by default; raises Failure when the folder cannot be read.
std::vector<TFolderEntry> ListFolderOnDisk(const std::string& Path);

// The engine players use: the one installed by SetEngine, else GStreamer.
Engine& CurrentEngine();
// Installs an engine (nullptr restores GStreamer). The caller keeps ownership.
void SetEngine(Engine* engine);

}  // namespace media
