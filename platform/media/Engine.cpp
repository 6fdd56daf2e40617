#include "platform/media/Engine.h"

#include <atomic>
#include <system_error>

#include "platform/media/GstEngine.h"

namespace media {

namespace {
std::atomic<Engine*> gEngine{nullptr};
}

std::optional<int64_t> Engine::ProbeLengthMs(const std::string& path) {
  try {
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
