#include "platform/media/FileCalls.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>

#include "platform/media/Engine.h"
#include "platform/os/Kernel.h"
#include "platform/os/WaitLoop.h"
#include "platform/rtl/Clock.h"

namespace media {

TFileLook LookAtFile(const std::string& Path, int64_t WaitMs) {
  if (Path.empty()) return TFileLook::Missing;
  Engine* engine = &CurrentEngine();
  auto call = CallOnFile<TFileLook>(
      Path,
      [engine, Path] {
        struct stat st{};
        if (!engine->Stat(Path, st)) return TFileLook::Missing;
        return S_ISDIR(st.st_mode) ? TFileLook::Folder : TFileLook::Present;
      },
      !engine->MayBlock(Path));
  if (!call->WaitFor(WaitMs)) {
    call->GiveUp(false);
    return TFileLook::NoAnswer;
  }
  try {
    return call->Take();
  } catch (const std::exception&) {
    return TFileLook::NoAnswer;
  }
}

TAwaited AwaitWhileAnswering(TFileCallState& Call, const TFileProgress& Progress, bool MayBlock) {
  // A file that cannot block, and a fresh look at a place given up, are waited for as any call.
  if (!MayBlock || Call.LooksAgain()) return os::AwaitAnswer(Call, MayBlock);
  rtl::Clock& clock = rtl::CurrentClock();
  int64_t from = clock.MonotonicMs();
  Call.WakeWhenAnswered(GetCurrentThreadId());
  if (Call.WaitFor(kQuickAnswerMs)) return TAwaited::Answered;
  for (;;) {
    from = std::max(from, Progress.LatestMs().value_or(from));
    const int64_t left = from + kFileTimeLimitMs - clock.MonotonicMs();
    if (left <= 0) break;
    switch (os::RunWhileWaiting([&Call] { return Call.Answered(); }, left)) {
      case os::TWaitEnd::Done:
        return TAwaited::Answered;
      case os::TWaitEnd::Quit:
      case os::TWaitEnd::Cut:  // the wait this one runs inside is over: so is the measurement
        Call.GiveUp(false);
        return TAwaited::Stopped;
      case os::TWaitEnd::TimedOut:
        break;  // unless a call answered meanwhile
    }
  }
  Call.GiveUp(true);
  return TAwaited::NoAnswer;
}

}  // namespace media
