#include "platform/media/FileCalls.h"

#include <sys/stat.h>

#include <exception>

#include "platform/media/Engine.h"

namespace media {

TFileLook LookAtFile(const std::string& Path, int64_t WaitMs) {
  if (Path.empty()) return TFileLook::Missing;
  Engine* engine = &CurrentEngine();
  auto call = CallOnFile<bool>(
      Path,
      [engine, Path] {
        struct stat st{};
        return engine->Stat(Path, st) && !S_ISDIR(st.st_mode);
      },
      !engine->MayBlock(Path));
  if (!call->WaitFor(WaitMs)) {
    call->GiveUp(false);
    return TFileLook::NoAnswer;
  }
  try {
    return call->Take() ? TFileLook::Present : TFileLook::Missing;
  } catch (const std::exception&) {
    return TFileLook::NoAnswer;
  }
}

}  // namespace media
