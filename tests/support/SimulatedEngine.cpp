/*
 * Simulates the sound engine for tests. A table of files, with their lengths and failures, lives
 * in a Shared object that the engine and each stream hold by shared_ptr, so streams and calls in
 * progress outlive the engine. Engine calls first pass StalledFiles, which holds the calling
 * thread while its file is stalled, and most of them log a line that tests read through Calls. A
 * stream's position comes from the monotonic clock since its play began, minus the time its file
 * stalled meanwhile, and stops where a registered play failure lies.
 */
#include "tests/support/SimulatedEngine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "platform/rtl/Clock.h"

namespace test {

using media::Failure;
using media::FailureKind;
using media::Stream;

struct SimulatedEngine::Shared {
  struct Entry {
    int64_t lengthMs = 0;
    bool fails = false;
    FailureKind kind = FailureKind::CannotDecode;
    std::string message;
    bool onDisk = false;  // on disk when added: looked at there
  };
  mutable std::mutex lock;
  std::map<std::string, Entry> files;
  StalledFiles stalls;
  // At -1, files outside the table fail as not found. At 0 or more, such a file that exists on
  // disk opens with this length.
  int64_t defaultLengthMs = -1;
  // Files whose plays fail where they reach a place.
  struct PlayFailure {
    int64_t atMs = 0;
    FailureKind kind = FailureKind::CannotRead;
    std::string message;
  };
  std::map<std::string, PlayFailure> playFailures;
  std::vector<std::string> calls;
  std::function<void(const std::string&)> hook;
  std::map<std::string, double> gains;
  int openStreams = 0;

  // The line is logged before the hook sees it, so a hook that reads Calls finds it.
  void Record(const std::string& line) {
    std::function<void(const std::string&)> seen;
    {
      std::lock_guard<std::mutex> g(lock);
      calls.push_back(line);
      seen = hook;
    }
    // Outside the lock: the hook may ask the players, which ask the engine.
    if (seen) seen(line);
  }
  // Holds the calling thread while the file is stalled.
  void WaitForAnswer(const std::string& path) { stalls.Reach(path, os::TReach::Contents); }
};

namespace {

int64_t NowMs() { return rtl::CurrentClock().MonotonicMs(); }

class SimulatedStream : public Stream {
 public:
  SimulatedStream(std::shared_ptr<SimulatedEngine::Shared> shared, std::string path, int64_t length)
      : FShared(std::move(shared)), FPath(std::move(path)), FLength(length) {
    std::lock_guard<std::mutex> g(FShared->lock);
    // Counted here and in the destructor, this gives OpenStreams the number of streams alive.
    ++FShared->openStreams;
  }
  ~SimulatedStream() override {
    // The close is logged when the stream is destroyed, so dropping a stream shows in the calls.
    FShared->Record("close " + FPath);
    std::lock_guard<std::mutex> g(FShared->lock);
    --FShared->openStreams;
  }

  int64_t LengthMs() override { return FLength; }

  // A file that stalls while it plays holds its reads: the track stands still meanwhile. A play
  // that fails stands where it failed.
  int64_t PositionMs() override {
    if (!FPlaying) return FPosition;
    const int64_t now = NowMs();
    // If play began at 10000 from 2000 and 1000 ms stalled by 13000, then min(length, 2000 + 3000
    // - 1000) = 4000.
    const int64_t at =
        std::min(FLength, FPosition + (now - FPlayStart) - FShared->stalls.StalledMsBetween(FPath, FPlayStart, now));
    std::optional<SimulatedEngine::Shared::PlayFailure> failure;
    {
      std::lock_guard<std::mutex> g(FShared->lock);
      auto it = FShared->playFailures.find(FPath);
      // A failure at or before the place reached stops the play there.
      if (it != FShared->playFailures.end() && it->second.atMs <= at) failure = it->second;
    }
    if (!failure) return at;
    FPlaying = false;
    // The stream stands at the failure's place, or stays where it was if its play started beyond
    // that place.
    FPosition = std::max(FPosition, failure->atMs);
    FFailure = Failure(failure->kind, failure->message + ": " + FPath);
    return FPosition;
  }

  void Seek(int64_t ms) override {
    FShared->Record("seek " + FPath + " " + std::to_string(ms));
    // Positions outside the track are clamped, so a seek to -5 lands at 0 and one past the end
    // lands at the length.
    ms = std::clamp<int64_t>(ms, 0, FLength);
    FPosition = ms;
    FAskedAt = NowMs();
    // While playing, elapsed time is measured again from the seek.
    if (FPlaying) FPlayStart = FAskedAt;
  }

  void Play() override {
    FShared->Record("play " + FPath);
    FAskedAt = NowMs();
    // FAskedAt moves even when the play changes nothing, so LatestAnswerMs counts the request.
    if (FPlaying || Ended()) return;
    FPlaying = true;
    FPlayStart = FAskedAt;
  }

  // The file answers at once, unless it stalled: then it last answered when the stall began,
  // or when a play or seek was asked since.
  std::optional<int64_t> LatestAnswerMs() override {
    const std::optional<int64_t> stalled = FShared->stalls.StalledSinceMs(FPath);
    // With a stall since 3000 and a play asked at 5000, the latest answer is 5000.
    return stalled ? std::max(*stalled, FAskedAt) : NowMs();
  }

  void Pause() override {
    FShared->Record("pause " + FPath);
    // Reading the position first freezes the place reached; a failure found here ends the play
    // too.
    FPosition = PositionMs();
    FPlaying = false;
  }

  // Reading the position can record a failure, so Ended is true after a failed play even before
  // the length.
  bool Ended() override { return PositionMs() >= FLength || FFailure; }

  std::optional<Failure> TakeFailure() override {
    // The position is read first so a failure reached by now is found; the exchange hands each
    // failure over once.
    PositionMs();
    return std::exchange(FFailure, std::nullopt);
  }

  void Release() override { FShared->Record("release " + FPath); }
  // Takes the file up again: a stalled one holds it.
  void Reload() override { FShared->WaitForAnswer(FPath); }

  void SetGain(double gain) override {
    char text[32];
    // Two decimals give fixed text for tests to compare, for example 0.5 logged as 0.50.
    std::snprintf(text, sizeof text, "%.2f", gain);
    FShared->Record("gain " + FPath + " " + text);
    std::lock_guard<std::mutex> g(FShared->lock);
    FShared->gains[FPath] = gain;
  }

 private:
  std::shared_ptr<SimulatedEngine::Shared> FShared;
  std::string FPath;
  int64_t FLength;
  int64_t FPosition = 0;
  int64_t FPlayStart = 0;
  int64_t FAskedAt = 0;  // the latest play or seek
  bool FPlaying = false;
  std::optional<Failure> FFailure;  // the play failed, not told yet
};

// Only regular files count; a folder at the path does not.
bool ExistsOnDisk(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens a file of the engine whose state Shared is (the engine itself may be gone by then).
std::unique_ptr<Stream> OpenIn(const std::shared_ptr<SimulatedEngine::Shared>& shared, const std::string& path);

}  // namespace

SimulatedEngine::SimulatedEngine() : FShared(std::make_shared<Shared>()) {}

// Every stalled file is answered, so no thread stays held in a call once the engine goes.
SimulatedEngine::~SimulatedEngine() { FShared->stalls.AnswerAll(); }

void SimulatedEngine::AddFile(const std::string& path, int64_t lengthMs) {
  std::lock_guard<std::mutex> g(FShared->lock);
  // Adding a path again replaces its entry, and whether it is on disk is fixed at this moment.
  FShared->files[path] = Shared::Entry{lengthMs, false, FailureKind::Other, {}, ExistsOnDisk(path)};
}

void SimulatedEngine::AddFailingFile(const std::string& path, FailureKind kind,
                                     const std::string& message) {
  std::lock_guard<std::mutex> g(FShared->lock);
  FShared->files[path] = Shared::Entry{0, true, kind, message, ExistsOnDisk(path)};
}

void SimulatedEngine::FailWhilePlaying(const std::string& path, int64_t atMs, FailureKind kind,
                                       const std::string& message) {
  std::lock_guard<std::mutex> g(FShared->lock);
  FShared->playFailures[path] = Shared::PlayFailure{atMs, kind, message};
}

void SimulatedEngine::StallFile(const std::string& path) { FShared->stalls.Stall(path); }

void SimulatedEngine::AnswerFile(const std::string& path) { FShared->stalls.Answer(path); }

int SimulatedEngine::HeldCalls() const { return FShared->stalls.Held(); }

bool SimulatedEngine::AwaitHeldCalls(int Count) const { return FShared->stalls.AwaitHeld(Count); }

StalledFiles& SimulatedEngine::Files() { return FShared->stalls; }

bool SimulatedEngine::MayBlock(const std::string& path) { return FShared->stalls.MayBlock(path); }

bool SimulatedEngine::Stat(const std::string& path, struct stat& st) {
  // The copy keeps the state alive while this call is held in a stall, even if the engine is
  // destroyed meanwhile.
  std::shared_ptr<Shared> shared = FShared;
  shared->stalls.Reach(path, os::TReach::Facts);
  // A file that exists on disk answers with its real stat.
  if (!path.empty() && ::stat(path.c_str(), &st) == 0) return true;
  std::lock_guard<std::mutex> g(shared->lock);
  auto it = shared->files.find(path);
  // A path outside the table fails, and so does one marked on disk, since its real stat has just
  // failed.
  if (it == shared->files.end() || it->second.onDisk) return false;
  // A file only of the table: a regular file that never changes.
  st = {};
  st.st_mode = S_IFREG | 0644;
  // The size stands for the length in ms, and the inode is the path's hash, so a path keeps one
  // identity across calls.
  st.st_size = static_cast<off_t>(it->second.lengthMs);
  st.st_ino = static_cast<ino_t>(std::hash<std::string>{}(path));
  return true;
}

std::vector<media::TFolderEntry> SimulatedEngine::ListFolder(const std::string& path) {
  std::shared_ptr<Shared> shared = FShared;
  shared->WaitForAnswer(path);
  return media::ListFolderOnDisk(path);
}

void SimulatedEngine::SetDefaultLengthMs(int64_t lengthMs) {
  std::lock_guard<std::mutex> g(FShared->lock);
  FShared->defaultLengthMs = lengthMs;
}

std::unique_ptr<Stream> SimulatedEngine::Open(const std::string& path) {
  std::shared_ptr<Shared> shared = FShared;
  shared->WaitForAnswer(path);
  return OpenIn(shared, path);
}

namespace {

std::unique_ptr<Stream> OpenIn(const std::shared_ptr<SimulatedEngine::Shared>& shared, const std::string& path) {
  shared->Record("open " + path);
  SimulatedEngine::Shared::Entry entry;
  {
    std::lock_guard<std::mutex> g(shared->lock);
    auto it = shared->files.find(path);
    if (it != shared->files.end()) {
      entry = it->second;
      // The path is appended to a copy, so the table's message stays as it was added.
      entry.message += ": " + path;
    } else if (shared->defaultLengthMs >= 0 && ExistsOnDisk(path)) {
      entry.lengthMs = shared->defaultLengthMs;
    } else {
      entry.fails = true;
      entry.kind = FailureKind::FileNotFound;
      entry.message = "The specified file cannot be found: " + path;
    }
  }
  // The open is logged before a failure is thrown, so a failed open still shows in the calls.
  if (entry.fails) throw Failure(entry.kind, entry.message);
  return std::make_unique<SimulatedStream>(shared, path, entry.lengthMs);
}

}  // namespace

std::optional<int64_t> SimulatedEngine::ProbeLengthMs(const std::string& path) {
  std::shared_ptr<Shared> shared = FShared;
  shared->WaitForAnswer(path);
  shared->Record("probe " + path);
  std::lock_guard<std::mutex> g(shared->lock);
  auto it = shared->files.find(path);
  if (it != shared->files.end()) {
    // A file added as failing has no length to probe.
    if (it->second.fails) return std::nullopt;
    return it->second.lengthMs;
  }
  if (shared->defaultLengthMs >= 0 && ExistsOnDisk(path)) return shared->defaultLengthMs;
  return std::nullopt;
}

std::vector<std::string> SimulatedEngine::Calls() const {
  std::lock_guard<std::mutex> g(FShared->lock);
  return FShared->calls;
}

void SimulatedEngine::SetCallHook(std::function<void(const std::string&)> Hook) {
  std::lock_guard<std::mutex> g(FShared->lock);
  FShared->hook = std::move(Hook);
}

void SimulatedEngine::ClearCalls() {
  std::lock_guard<std::mutex> g(FShared->lock);
  FShared->calls.clear();
}

int SimulatedEngine::OpenStreams() const {
  std::lock_guard<std::mutex> g(FShared->lock);
  return FShared->openStreams;
}

double SimulatedEngine::GainOf(const std::string& path) const {
  std::lock_guard<std::mutex> g(FShared->lock);
  auto it = FShared->gains.find(path);
  // A path whose gain was never set counts as full gain, 1.0.
  return it == FShared->gains.end() ? 1.0 : it->second;
}

}  // namespace test
