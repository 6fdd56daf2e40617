#include "platform/os/FileLooks.h"

#include <system_error>
#include <utility>

#include "platform/os/MessageLoop.h"
#include "platform/os/WaitLoop.h"
#include "platform/rtl/Clock.h"

namespace os {

namespace {

constexpr int64_t kNever = std::numeric_limits<int64_t>::min() / 2;

// When the window's thread began the run of looks it makes now, and when the last one ended
// (the program's clock): a look that begins within kDueEveryMs of the end of the one before
// goes on the run, however long each look took.
thread_local int64_t tRunBegan = kNever;
thread_local int64_t tLastLookEnded = kNever;

// True when a quit request waits for the program's loop.
bool QuitPending() {
  MSG msg{};
  return PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE | PM_QS_POSTMESSAGE) && msg.message == WM_QUIT;
}

// Handles what fell due when the run of looks under way has gone on for kDueEveryMs; false
// when a quit request came meanwhile.
bool RunDueInALongRun() {
  const int64_t now = rtl::CurrentClock().MonotonicMs();
  const bool newRun = now < tLastLookEnded || now - tLastLookEnded > kDueEveryMs;
  if (newRun) {
    tRunBegan = now;
    return true;
  }
  if (now - tRunBegan < kDueEveryMs) return true;
  tRunBegan = now;
  // The timers and posted messages: windows repaint once the run is over, as a busy program's.
  return RunWhileWaiting([] { return false; }, 0, false) != TWaitEnd::Quit;
}

// A look that answers an errno and a value.
template <class T>
struct TAnswer {
  int Error = 0;
  T Value{};
};

// Work (answering an errno and a value) as a look; the value goes to Out when it answered 0.
template <class T>
int LookFor(const std::string& Path, std::function<TAnswer<T>()> Work, T& Out, TCover Cover) {
  int end = 0;
  std::optional<TAnswer<T>> answer = CallWithinLimit<TAnswer<T>>(Path, std::move(Work), &end, std::move(Cover));
  if (!answer) return end;
  if (answer->Error == 0) Out = std::move(answer->Value);
  return answer->Error;
}

// A look that reads a text of Path (a link's target, a file's bytes) with Read.
int ReadWithinLimit(const std::string& Path, int (*Read)(const std::string&, std::string&), std::string& Out,
                    TCover Cover) {
  return LookFor<std::string>(
      Path,
      [Path, Read] {
        TAnswer<std::string> answer;
        answer.Error = Read(Path, answer.Value);
        return answer;
      },
      Out, std::move(Cover));
}

}  // namespace

int CarryOutLook(const std::shared_ptr<TFileCallState>& Call) {
  const bool mayBlock = CurrentFileSystem().MayBlock(Call->Path());
  // Asked by what a wait handles: a wait of its own would hold the one it runs in.
  if (mayBlock && WaitsUnderWay() > 0) return kDeferred;
  // The program ends, or the user asked to leave what looks: nothing more is looked at.
  if (QuitPending() || LeaveAsked() || !RunDueInALongRun()) return kStopped;
  StartFileCall(Call, !mayBlock);
  const TAwaited end = AwaitAnswer(*Call, mayBlock);
  tLastLookEnded = rtl::CurrentClock().MonotonicMs();
  switch (end) {
    case TAwaited::Answered: return 0;
    case TAwaited::NoAnswer: return kNoAnswer;
    case TAwaited::Stopped: return kStopped;
  }
  return kStopped;
}

int StatWithinLimit(const std::string& Path, struct stat& St, bool FollowLinks, TCover Cover) {
  return LookFor<struct stat>(
      Path,
      [Path, FollowLinks] {
        TAnswer<struct stat> answer;
        answer.Error = StatFile(Path, answer.Value, FollowLinks);
        return answer;
      },
      St, std::move(Cover));
}

int ListFolderWithinLimit(const std::string& Path, std::vector<TFolderEntry>& Entries, const TListing& How,
                          TCover Cover) {
  return LookFor<std::vector<TFolderEntry>>(
      Path,
      [Path, How] {
        TAnswer<std::vector<TFolderEntry>> answer;
        try {
          answer.Value = ListFolder(Path, How);
        } catch (const std::system_error& e) {
          answer.Error = e.code().value();
        }
        return answer;
      },
      Entries, std::move(Cover));
}

int ReadLinkWithinLimit(const std::string& Path, std::string& Target, TCover Cover) {
  return ReadWithinLimit(Path, ReadLink, Target, std::move(Cover));
}

int ReadFileWithinLimit(const std::string& Path, std::string& Bytes, TCover Cover) {
  return ReadWithinLimit(Path, ReadFileBytes, Bytes, std::move(Cover));
}

}  // namespace os
