#include "platform/media/Engine.h"

#include <atomic>
#include <filesystem>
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

bool Engine::Stat(const std::string& path, struct stat& st) { return !path.empty() && ::stat(path.c_str(), &st) == 0; }

std::vector<TFolderEntry> Engine::ListFolder(const std::string& path) { return ListFolderOnDisk(path); }

std::vector<TFolderEntry> ListFolderOnDisk(const std::string& Path) {
  namespace fs = std::filesystem;
  auto fail = [&Path](const std::error_code& ec) {
    throw Failure(ec == std::errc::no_such_file_or_directory ? FailureKind::FileNotFound : FailureKind::Other,
                  "Cannot read the folder " + Path + ": " + ec.message());
  };
  std::vector<TFolderEntry> entries;
  std::error_code ec;
  fs::directory_iterator it(Path, ec), end;
  if (ec) fail(ec);
  for (; it != end; it.increment(ec)) {
    if (ec) fail(ec);
    std::error_code kind;
    entries.push_back({it->path().filename().string(), it->is_directory(kind)});
  }
  if (ec) fail(ec);
  return entries;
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
