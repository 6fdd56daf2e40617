#include "platform/os/FileCalls.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <system_error>
#include <thread>

#include "platform/os/FileSystem.h"
#include "platform/os/Kernel.h"
#include "platform/os/WaitLoop.h"
#include "platform/rtl/Clock.h"

namespace os {

namespace {

// The calls waiting for one file; the first is under way on the file's thread.
struct TFileQueue {
  std::deque<std::shared_ptr<TFileCallState>> Calls;
  // A call was given up for not answering while the thread still hangs in one.
  bool Stalled = false;
  // The file's thread runs (from the first call until it finds none left).
  bool Served = false;
};

struct TRegistry {
  std::mutex Lock;
  std::condition_variable Ended;
  std::map<std::string, TFileQueue> Files;
  // The places the window's thread gave up, each with the moment (the program's clock) from
  // which a fresh look may go there.
  std::map<std::string, int64_t> GivenUp;
  int UnderWay = 0;
  // The threads carrying a call out that the file system does not hold.
  int AtWork = 0;
  std::condition_variable WorkChanged;
};

// Never freed: a thread left hanging on a file may come back while the process ends.
TRegistry& Registry() {
  static auto* registry = new TRegistry;
  return *registry;
}

void CallEnded(TRegistry& r) {
  {
    std::lock_guard<std::mutex> lock(r.Lock);
    // Nothing hangs any more: no place is known not to answer.
    if (--r.UnderWay == 0) r.GivenUp.clear();
  }
  r.Ended.notify_all();
}

// True when a call given up on the file at Path still hangs on its thread (under r.Lock).
bool Hangs(const TRegistry& r, const std::string& Path) {
  auto it = r.Files.find(Path);
  return it != r.Files.end() && it->second.Stalled;
}

// What a given-up place says of a call the window's thread waits for on the file at Path,
// at Now (under r.Lock).
enum class TPlace { Answers, Refused, LookAgain };
TPlace PlaceOf(const TRegistry& r, const std::string& Path, int64_t Now) {
  bool within = false;
  for (const auto& [place, lookAgainAt] : r.GivenUp) {
    if (!PathAtOrBelow(Path, place)) continue;
    if (lookAgainAt > Now) return TPlace::Refused;
    within = true;
  }
  // The fresh look: one that does not answer gives the place up again (GiveUp), for a while.
  return within ? TPlace::LookAgain : TPlace::Answers;
}

// A call on the file at Path answered: every place holding it answers again (under r.Lock).
void PlacesAnswer(TRegistry& r, const std::string& Path) {
  for (auto it = r.GivenUp.begin(); it != r.GivenUp.end();)
    it = PathAtOrBelow(Path, it->first) ? r.GivenUp.erase(it) : std::next(it);
}

// Whether the calling thread serves a file (Serve), how deep it is in carrying calls out (Run),
// and whether the file system holds it now (TCallHeld).
thread_local bool tServing = false;
thread_local int tCarrying = 0;
thread_local bool tHeld = false;
// The outermost call the thread carries out now.
thread_local TFileCallState* tCall = nullptr;

void ChangeAtWork(TRegistry& r, int By) {
  {
    std::lock_guard<std::mutex> lock(r.Lock);
    r.AtWork += By;
  }
  r.WorkChanged.notify_all();
}

// A thread of the caller's own carrying a call out counts as at work while it does (a file's
// own thread counts from its start to its end).
class TAtWork {
 public:
  TAtWork() : FCounts(!tServing && tCarrying++ == 0) {
    if (FCounts) ChangeAtWork(Registry(), 1);
  }
  ~TAtWork() {
    if (tServing) return;
    if (--tCarrying == 0 && FCounts) ChangeAtWork(Registry(), -1);
  }
  TAtWork(const TAtWork&) = delete;
  TAtWork& operator=(const TAtWork&) = delete;

 private:
  const bool FCounts;
};

// The thread of one file: carries out its calls in order and ends with the last.
void Serve(const std::string& Path) {
  pthread_setname_np(pthread_self(), "file calls");
  tServing = true;
  TRegistry& r = Registry();
  for (;;) {
    std::shared_ptr<TFileCallState> call;
    {
      std::lock_guard<std::mutex> lock(r.Lock);
      TFileQueue& queue = r.Files[Path];
      if (queue.Calls.empty()) {
        r.Files.erase(Path);
        --r.AtWork;  // counted at work since the thread was started
        r.WorkChanged.notify_all();
        return;
      }
      call = queue.Calls.front();
    }
    call->Run();
    {
      std::lock_guard<std::mutex> lock(r.Lock);
      TFileQueue& queue = r.Files[Path];
      queue.Calls.pop_front();
      queue.Stalled = false;
    }
    call.reset();  // a call nobody waits for any more goes here, with its answer
    CallEnded(r);
  }
}

}  // namespace

bool TFileCallState::Answered() {
  std::lock_guard<std::mutex> lock(FLock);
  return FAnswered;
}

bool TFileCallState::Failed() {
  std::lock_guard<std::mutex> lock(FLock);
  return FAnswered && FError;
}

bool TFileCallState::WaitFor(int64_t Ms) {
  std::unique_lock<std::mutex> lock(FLock);
  return FAnsweredCv.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(Ms, 0)), [this] { return FAnswered; });
}

bool TFileCallState::WaitForAnswerOrHold(int64_t Ms) {
  std::unique_lock<std::mutex> lock(FLock);
  FAnsweredCv.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(Ms, 0)), [this] { return FAnswered || FHeld; });
  return FAnswered;
}

void TFileCallState::SetHeld(bool Held) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FHeld = Held;
  }
  FAnsweredCv.notify_all();
}

void TFileCallState::NotifyWhenAnswered(HWND Wnd, UINT Msg) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (!FAnswered) {
      FNotifyWnd = Wnd;
      FNotifyMsg = Msg;
      return;
    }
  }
  PostMessage(Wnd, Msg, 0, 0);
}

void TFileCallState::WakeWhenAnswered(DWORD Thread) {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FAnswered) FWakeThread = Thread;
}

bool TFileCallState::LooksAgain() {
  std::lock_guard<std::mutex> lock(FLock);
  return FLooksAgain;
}

void TFileCallState::NoteAnswer() {
  FLatestAnswerMs.store(rtl::CurrentClock().MonotonicMs());
  ++FAnswers;
  if (const DWORD thread = FStopWake.load()) PostThreadMessage(thread, WM_NULL, 0, 0);
}

void TFileCallState::StopAtNextAnswer(DWORD Thread) { FStopWake.store(Thread); }

bool TFileCallState::Unwanted() {
  if (FStopWake.load()) return true;
  std::lock_guard<std::mutex> lock(FLock);
  return FGivenUp;
}

std::optional<int64_t> TFileCallState::LatestAnswerMs() const {
  const int64_t latest = FLatestAnswerMs.load();
  return latest == kNoAnswerYet ? std::nullopt : std::optional<int64_t>(latest);
}

bool NoteFileAnswer() {
  if (!tCall) return true;
  tCall->NoteAnswer();
  if (!tCall->Unwanted()) return true;
  tCall->FWorkStopped = true;
  return false;
}

void TFileCallState::GiveUp(bool Stalled) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FAnswered) return;
    FGivenUp = true;
  }
  if (!Stalled) return;
  std::string cover = FCover ? FCover() : FPath;
  if (!PathAtOrBelow(FPath, cover)) cover = FPath;
  const int64_t lookAgainAt = rtl::CurrentClock().MonotonicMs() + kLookAgainMs;
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  auto it = r.Files.find(FPath);
  if (it == r.Files.end()) return;
  const auto& calls = it->second.Calls;
  if (std::none_of(calls.begin(), calls.end(), [this](const auto& c) { return c.get() == this; })) return;
  it->second.Stalled = true;
  for (const std::string& place : {FPath, cover}) {
    int64_t& at = r.GivenUp[place];
    at = std::max(at, lookAgainAt);
  }
}

bool TFileCallState::Run() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FGivenUp) {
      FAnswered = true;
      return false;
    }
  }
  // Its turn came: the calls on the file before it have answered.
  NoteAnswer();
  // At work until the answer is told: a virtual clock waiting for it moves on only then.
  TAtWork atWork;
  TFileCallState* const outer = tCall;
  if (!outer) tCall = this;
  std::exception_ptr error;
  try {
    Carry();
  } catch (...) {
    error = std::current_exception();
  }
  tCall = outer;
  {
    // The file answered: the places holding it answer again, before anyone hears of it.
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.Lock);
    PlacesAnswer(r, FPath);
  }
  HWND wnd = nullptr;
  UINT msg = 0;
  DWORD thread = 0;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FAnswered = true;
    FError = error;
    if (!FGivenUp) {
      wnd = FNotifyWnd;
      msg = FNotifyMsg;
      thread = FWakeThread;
    }
  }
  FAnsweredCv.notify_all();
  if (wnd) PostMessage(wnd, msg, 0, 0);
  if (thread) PostThreadMessage(thread, WM_NULL, 0, 0);
  return true;
}

void TFileCallState::RaiseIfFailed() {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FAnswered) throw std::logic_error("The file has not answered yet: " + FPath);
  if (FError) std::rethrow_exception(FError);
}

void TFileCallState::Fail(std::exception_ptr Error) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FAnswered = true;
    FError = std::move(Error);
  }
  FAnsweredCv.notify_all();
}

TFileCallUnderWay::TFileCallUnderWay() {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  ++r.UnderWay;
}

TFileCallUnderWay::~TFileCallUnderWay() { CallEnded(Registry()); }

TCallHeld::TCallHeld() : FHolds((tServing || tCarrying > 0) && !tHeld), FCall(FHolds ? tCall : nullptr) {
  if (!FHolds) return;
  tHeld = true;
  ChangeAtWork(Registry(), -1);
  if (FCall) FCall->SetHeld(true);
}

TCallHeld::~TCallHeld() {
  if (!FHolds) return;
  if (FCall) FCall->SetHeld(false);
  tHeld = false;
  ChangeAtWork(Registry(), 1);
}

bool AwaitFileWork(int64_t MaxMs) {
  if (!CurrentFileSystem().ReportsHolds()) return false;
  TRegistry& r = Registry();
  std::unique_lock<std::mutex> lock(r.Lock);
  if (r.AtWork == 0) return false;
  return r.WorkChanged.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(MaxMs, 0)),
                                [&] { return r.AtWork == 0; });
}

void StartFileCall(const std::shared_ptr<TFileCallState>& Call, bool Inline) {
  TRegistry& r = Registry();
  const std::string& path = Call->Path();
  const bool window = Call->FWaiter == TWaiter::Window;
  const int64_t now = window ? rtl::CurrentClock().MonotonicMs() : 0;
  bool first = false, refused = false;
  {
    std::lock_guard<std::mutex> lock(r.Lock);
    // A call behind one that hangs on its thread would only wait for it.
    refused = !Inline && Hangs(r, path);
    if (!refused && window) {
      switch (PlaceOf(r, path, now)) {
        case TPlace::Answers: break;
        case TPlace::Refused: refused = true; break;
        case TPlace::LookAgain: {
          std::lock_guard<std::mutex> callLock(Call->FLock);
          Call->FLooksAgain = true;
          break;
        }
      }
    }
    if (!refused && !Inline) {
      TFileQueue& queue = r.Files[path];
      first = !queue.Served;
      queue.Served = true;
      queue.Calls.push_back(Call);
      ++r.UnderWay;
      if (first) ++r.AtWork;  // the file's thread, from its start
    }
  }
  if (refused) {
    Call->Fail(std::make_exception_ptr(ENoAnswer("The file still does not answer: " + path)));
    return;
  }
  if (Inline) {
    TFileCallUnderWay underWay;
    Call->Run();
    return;
  }
  if (!first) return;  // the file's thread takes it after the calls before it
  try {
    std::thread(Serve, path).detach();
  } catch (const std::system_error& e) {
    {
      std::lock_guard<std::mutex> lock(r.Lock);
      r.Files.erase(path);
      --r.AtWork;
    }
    r.WorkChanged.notify_all();
    CallEnded(r);
    Call->Fail(std::make_exception_ptr(std::runtime_error(std::string("No thread for the file: ") + e.what())));
  }
}

std::string NoAnswerReason(const std::string& What) {
  return "The " + What + " did not answer within " + std::to_string(kFileTimeLimitMs / 1000) + " s";
}

TAwaited AwaitOnWindowThread(TFileCallState& Call, bool MayBlock) {
  if (RunWhileWaiting([] { return false; }, 0) == TWaitEnd::Quit) {
    Call.GiveUp(false);
    return TAwaited::Stopped;
  }
  return AwaitAnswer(Call, MayBlock);
}

TAwaited AwaitAnswer(TFileCallState& Call, bool MayBlock) {
  if (!MayBlock || Call.LooksAgain()) {
    // A file that cannot block answers by its own work, and a fresh look at a place given up
    // gets a moment only: nothing runs meanwhile, and one that does not answer is given up.
    if (MayBlock ? Call.WaitFor(kQuickAnswerMs) : Call.WaitForAnswerOrHold(kFileTimeLimitMs))
      return TAwaited::Answered;
    Call.GiveUp(true);
    return TAwaited::NoAnswer;
  }
  rtl::Clock& clock = rtl::CurrentClock();
  int64_t from = clock.MonotonicMs();
  Call.WakeWhenAnswered(GetCurrentThreadId());
  if (Call.WaitFor(kQuickAnswerMs)) return TAwaited::Answered;
  // The user's request to leave, once seen: the wait ends at the file's next answer, where the
  // call's work stops.
  std::optional<uint64_t> answersAtLeave;
  auto left = [&] {
    if (!answersAtLeave && LeaveAsked()) {
      answersAtLeave = Call.Answers();
      Call.StopAtNextAnswer(GetCurrentThreadId());
    }
    return answersAtLeave && Call.Answers() > *answersAtLeave;
  };
  for (;;) {
    // The limit runs from the latest answer of the file.
    from = std::max(from, Call.LatestAnswerMs().value_or(from));
    const int64_t rest = from + kFileTimeLimitMs - clock.MonotonicMs();
    if (rest <= 0) break;
    TWaitEnd end = TWaitEnd::TimedOut;
    try {
      end = RunWhileWaiting([&Call, &left] { return Call.Answered() || left(); }, rest);
    } catch (...) {
      // The one who waited went during the wait (EGoneDuringWait): nobody takes the answer.
      Call.GiveUp(false);
      throw;
    }
    switch (end) {
      case TWaitEnd::Done:
        // Left: what the call found whole is kept, a call stopped on the way is not.
        if (Call.Answered() && !Call.WorkStopped()) return TAwaited::Answered;
        Call.GiveUp(false);
        return TAwaited::Stopped;
      case TWaitEnd::Quit:
      case TWaitEnd::Cut:  // the wait this one runs inside is over: so is this one
        Call.GiveUp(false);
        return TAwaited::Stopped;
      case TWaitEnd::TimedOut:
        break;  // unless the file answered meanwhile
    }
  }
  Call.GiveUp(true);
  return TAwaited::NoAnswer;
}

namespace {
int64_t Nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

TFileMark MarkOf(const struct stat& St) {
  return TFileMark{St.st_dev, St.st_ino, St.st_size, Nanoseconds(St.st_mtim), Nanoseconds(St.st_ctim)};
}

int FileCallsUnderWay() {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  return r.UnderWay;
}

bool WaitForFileCalls(int64_t Ms) {
  TRegistry& r = Registry();
  std::unique_lock<std::mutex> lock(r.Lock);
  return r.Ended.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(Ms, 0)), [&] { return r.UnderWay == 0; });
}

}  // namespace os
