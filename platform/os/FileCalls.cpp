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
  // Then: the folder (the file itself, or one above it) whose files fail at once meanwhile.
  std::string Cover;
  // The file's thread runs (from the first call until it finds none left).
  bool Served = false;
};

struct TRegistry {
  std::mutex Lock;
  std::condition_variable Ended;
  std::map<std::string, TFileQueue> Files;
  int UnderWay = 0;
};

// Never freed: a thread left hanging on a file may come back while the process ends.
TRegistry& Registry() {
  static auto* registry = new TRegistry;
  return *registry;
}

void CallEnded(TRegistry& r) {
  {
    std::lock_guard<std::mutex> lock(r.Lock);
    --r.UnderWay;
  }
  r.Ended.notify_all();
}

// True when a call given up on Path or on a folder above it still hangs (under r.Lock).
bool Unanswered(const TRegistry& r, const std::string& Path) {
  for (const auto& [file, queue] : r.Files)
    if (queue.Stalled && PathAtOrBelow(Path, queue.Cover)) return true;
  return false;
}

// The thread of one file: carries out its calls in order and ends with the last.
void Serve(const std::string& Path) {
  pthread_setname_np(pthread_self(), "file calls");
  TRegistry& r = Registry();
  for (;;) {
    std::shared_ptr<TFileCallState> call;
    {
      std::lock_guard<std::mutex> lock(r.Lock);
      TFileQueue& queue = r.Files[Path];
      if (queue.Calls.empty()) {
        r.Files.erase(Path);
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
      queue.Cover.clear();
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

void TFileCallState::GiveUp(bool Stalled) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FAnswered) return;
    FGivenUp = true;
  }
  if (!Stalled) return;
  std::string cover = FCover ? FCover() : FPath;
  if (!PathAtOrBelow(FPath, cover)) cover = FPath;
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  auto it = r.Files.find(FPath);
  if (it == r.Files.end()) return;
  const auto& calls = it->second.Calls;
  if (std::any_of(calls.begin(), calls.end(), [this](const auto& c) { return c.get() == this; })) {
    it->second.Stalled = true;
    // A wider cover is kept; the file's own is the narrowest.
    if (it->second.Cover.empty() || PathAtOrBelow(it->second.Cover, cover)) it->second.Cover = std::move(cover);
  }
}

void TFileCallState::Run() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FGivenUp) {
      FAnswered = true;
      return;
    }
  }
  std::exception_ptr error;
  try {
    Carry();
  } catch (...) {
    error = std::current_exception();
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

void StartFileCall(const std::shared_ptr<TFileCallState>& Call, bool Inline) {
  TRegistry& r = Registry();
  if (Inline) {
    TFileCallUnderWay underWay;
    Call->Run();
    return;
  }
  bool first = false, refused = false;
  {
    std::lock_guard<std::mutex> lock(r.Lock);
    if (Unanswered(r, Call->Path())) {
      refused = true;
    } else {
      TFileQueue& queue = r.Files[Call->Path()];
      first = !queue.Served;
      queue.Served = true;
      queue.Calls.push_back(Call);
      ++r.UnderWay;
    }
  }
  if (refused) {
    Call->Fail(std::make_exception_ptr(ENoAnswer("The file still does not answer: " + Call->Path())));
    return;
  }
  if (!first) return;  // the file's thread takes it after the calls before it
  try {
    std::thread(Serve, Call->Path()).detach();
  } catch (const std::system_error& e) {
    {
      std::lock_guard<std::mutex> lock(r.Lock);
      r.Files.erase(Call->Path());
    }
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
  if (!MayBlock) {
    while (!Call.WaitFor(kQuickAnswerMs)) {
    }
    return TAwaited::Answered;
  }
  rtl::Clock& clock = rtl::CurrentClock();
  const int64_t began = clock.MonotonicMs();
  Call.WakeWhenAnswered(GetCurrentThreadId());
  if (Call.WaitFor(kQuickAnswerMs)) return TAwaited::Answered;
  const int64_t left = kFileTimeLimitMs - (clock.MonotonicMs() - began);
  const TWaitEnd end = left > 0 ? RunWhileWaiting([&Call] { return Call.Answered(); }, left) : TWaitEnd::TimedOut;
  if (end == TWaitEnd::Done) return TAwaited::Answered;
  Call.GiveUp(end == TWaitEnd::TimedOut);
  return end == TWaitEnd::TimedOut ? TAwaited::NoAnswer : TAwaited::Stopped;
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
