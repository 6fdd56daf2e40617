/*
 * Implements the engine's default calls and the per-thread progress record: TFileProgress keeps
 * the latest answer time in an atomic, TProgressScope swaps a thread-local pointer to it so scopes
 * nest, and CurrentEngine falls back to a GStreamer engine made once when none is installed.
 */
#include "platform/media/Engine.h"

#include <atomic>
#include <system_error>

#include "platform/media/GstEngine.h"
#include "platform/rtl/Clock.h"

namespace media {

namespace {
// Not owned here; null selects the GStreamer engine.
std::atomic<Engine*> gEngine{nullptr};
thread_local std::shared_ptr<TFileProgress> tProgress;
}  // namespace

void TFileProgress::Note() {
  // Two threads may note at once: the later time stays.
  const int64_t now = rtl::CurrentClock().MonotonicMs();
  int64_t latest = FLatestMs.load();
  // Stores only a newer time: a failed exchange reloads latest, so a later time from another
  // thread ends the loop (stored 120, now 100: nothing stored).
  while (latest < now && !FLatestMs.compare_exchange_weak(latest, now)) {
  }
}

std::optional<int64_t> TFileProgress::LatestMs() const {
  const int64_t latest = FLatestMs.load();
  return latest == kNone ? std::nullopt : std::optional<int64_t>(latest);
}

// The outer progress is saved before the new one is set, so the destructor puts it back.
TProgressScope::TProgressScope(std::shared_ptr<TFileProgress> Progress) : FOuter(std::move(tProgress)) {
  tProgress = std::move(Progress);
}

TProgressScope::~TProgressScope() { tProgress = std::move(FOuter); }

std::shared_ptr<TFileProgress> TProgressScope::Current() { return tProgress; }

std::optional<int64_t> Engine::ProbeLengthMs(const std::string& path) {
  try {
    // Opens a full stream only to read its length; any Failure becomes nullopt.
    return Open(path)->LengthMs();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

bool Engine::Stat(const std::string& path, struct stat& st) { return os::StatFile(path, st) == 0; }

std::vector<TFolderEntry> Engine::ListFolder(const std::string& path) { return ListFolderOnDisk(path); }

bool Engine::MayBlock(const std::string& path) { return os::CurrentFileSystem().MayBlock(path); }

std::vector<TFolderEntry> ListFolderOnDisk(const std::string& Path) {
  try {
    return os::ListFolder(Path);
  } catch (const std::system_error& e) {
    // Only a missing path maps to FileNotFound; every other system error becomes Other.
    throw Failure(e.code() == std::errc::no_such_file_or_directory ? FailureKind::FileNotFound : FailureKind::Other,
                  e.what());
  }
}

Engine& CurrentEngine() {
  if (Engine* e = gEngine.load()) return *e;
  // Never destroyed: a call on a file that answers only while the process ends still opens or
  // measures it through the engine.
  static GstEngine* const gstreamer = new GstEngine;
  return *gstreamer;
}

void SetEngine(Engine* engine) { gEngine.store(engine); }

}  // namespace media
