#pragma once
// Calls that may block on a file. A file on a network share or a disk that stops answering
// holds the thread that looks at it, opens it or reads it in the kernel, and nothing can stop
// that thread. Such calls run here on a thread of the file's own, one after the other, while
// the caller waits for the answer only as long as it chooses. A call given up is left to end
// when the file answers; it shares (holds) all it needs, and its answer is dropped then.
//
// A file has one such thread at most. While a call on it that was given up for not answering
// in time still hangs, further calls on that file, and on every file below it when it is a
// folder, fail at once instead of queuing behind it, so a file or folder that never answers
// costs one thread and one wait, whatever is asked of it meanwhile. A call may name a wider
// folder that its not answering tells of (its cover): the share or folder the file lies on.
#include <sys/stat.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/os/Window.h"

namespace os {

// How long the GUI thread waits for a file before the call goes on without it: a local file
// answers well within this (an open and pre-roll takes some 10-100 ms), and the GUI thread is
// held no longer by one that does not.
constexpr int64_t kQuickAnswerMs = 400;
// How long a file (or a folder) may take to answer an open, a measurement or a listing before
// it is given up.
constexpr int64_t kFileTimeLimitMs = 5000;
// Why a file given up at that limit was: "The file did not answer within 5 s" (What "file"),
// "The folder did not answer within 5 s" (What "folder").
std::string NoAnswerReason(const std::string& What);

// What a call on a file refused at once answers with: "The file still does not answer: <path>"
// (a call given up on it, or on a folder above it, still hangs).
class ENoAnswer : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a call on a file shares with the thread that carries it out.
class TFileCallState {
 public:
  explicit TFileCallState(std::string Path) : FPath(std::move(Path)) {}
  virtual ~TFileCallState() = default;
  TFileCallState(const TFileCallState&) = delete;
  TFileCallState& operator=(const TFileCallState&) = delete;

  const std::string& Path() const { return FPath; }
  // True once the call has answered (with a value or an exception).
  bool Answered();
  // True once the call has answered with an exception.
  bool Failed();
  // Waits up to Ms milliseconds of real time for the answer; true when it came.
  bool WaitFor(int64_t Ms);
  // Posts Msg to Wnd when the call answers (at once when it has); a window gone by then gets
  // nothing.
  void NotifyWhenAnswered(HWND Wnd, UINT Msg);
  // Wakes the thread's loop (PostThreadMessage WM_NULL) when the call answers; nothing when it
  // has already.
  void WakeWhenAnswered(DWORD Thread);
  // Nobody waits for the answer any more: a call not begun yet is not carried out, one under
  // way ends unheard. Stalled tells that the file did not answer in time: until the thread of
  // the file is free again, further calls on it (and on its cover, below) fail at once.
  void GiveUp(bool Stalled);
  // The folder whose files are given up with this one when it does not answer (before it is
  // started): what Cover answers then (asked only then); without one, the file itself.
  void SetCover(std::function<std::string()> Cover) { FCover = std::move(Cover); }

  // Carries the call out on the calling thread (by the file's thread, or at once for a file
  // that cannot block); does nothing for a call given up.
  void Run();

 protected:
  // The work itself, keeping its value; it may raise.
  virtual void Carry() = 0;
  // Rethrows the exception the call answered with, if any (answered calls only).
  void RaiseIfFailed();
  // Answers the call at once with an exception, without carrying it out.
  void Fail(std::exception_ptr Error);

 private:
  friend void StartFileCall(const std::shared_ptr<TFileCallState>& Call, bool Inline);
  const std::string FPath;
  std::function<std::string()> FCover;
  std::mutex FLock;
  std::condition_variable FAnsweredCv;
  bool FAnswered = false;
  bool FGivenUp = false;
  std::exception_ptr FError;
  HWND FNotifyWnd = nullptr;
  UINT FNotifyMsg = 0;
  DWORD FWakeThread = 0;
};

template <class T>
class TFileCall final : public TFileCallState {
 public:
  TFileCall(std::string Path, std::function<T()> Work) : TFileCallState(std::move(Path)), FWork(std::move(Work)) {}
  // The answer (once answered): its value, moved out (so once only), or the exception raised.
  T Take() {
    RaiseIfFailed();
    return std::move(*FValue);
  }

 private:
  void Carry() override {
    FValue.emplace(FWork());
    FWork = nullptr;  // what the work held goes with it
  }
  std::function<T()> FWork;
  std::optional<T> FValue;
};

// Starts the call: with Inline on the calling thread at once (the caller knows the file cannot
// block), else on the thread of its file after the calls before it there.
void StartFileCall(const std::shared_ptr<TFileCallState>& Call, bool Inline);

// Starts Work as a call on the file at Path (StartFileCall).
template <class T>
std::shared_ptr<TFileCall<T>> CallOnFile(const std::string& Path, std::function<T()> Work, bool Inline) {
  auto call = std::make_shared<TFileCall<T>>(Path, std::move(Work));
  StartFileCall(call, Inline);
  return call;
}

// The calls started and not ended yet, on all files; WaitForFileCalls waits up to Ms
// milliseconds of real time until there is none (true when so).
int FileCallsUnderWay();
bool WaitForFileCalls(int64_t Ms);

// A call on a file that a thread of the caller's own carries out (Run), or such a thread for as
// long as it carries calls out, counted among the calls under way while this lives: made before
// the thread starts, so that a caller that stopped its threads and waits for the calls under way
// knows that none of them still reaches what it shares.
class TFileCallUnderWay {
 public:
  TFileCallUnderWay();
  ~TFileCallUnderWay();
  TFileCallUnderWay(const TFileCallUnderWay&) = delete;
  TFileCallUnderWay& operator=(const TFileCallUnderWay&) = delete;
};

// What a wait of the window's thread for a call on a file came to.
enum class TAwaited {
  Answered,  // the call answered (Take gives its value or raises its error)
  NoAnswer,  // not within kFileTimeLimitMs: the call is given up as stalled
  Stopped,   // the program was asked to end meanwhile: the call is given up
};
// Waits on the window's thread for a call on a file, the program running meanwhile. First the
// messages due now are handled (RunWhileWaiting with no time: between two calls in a row, as
// between two rows of an import, the timers keep their time); then AwaitAnswer.
TAwaited AwaitOnWindowThread(TFileCallState& Call, bool MayBlock);
// The wait itself: a call on a file that cannot block (MayBlock false) is waited for without
// limit; else up to kQuickAnswerMs of real time (a local file answers well within it, and a
// virtual clock does not race ahead while a real thread works), then with the thread's messages
// handled but keyboard and mouse input (RunWhileWaiting) until the answer or until
// kFileTimeLimitMs of the program's clock have passed since the wait began.
TAwaited AwaitAnswer(TFileCallState& Call, bool MayBlock);

// What tells one state of a file from another: where it lives, its size, its last write and
// its last change (a file written again and given back its old write time still differs).
struct TFileMark {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = -1;
  int64_t WrittenNs = 0;
  int64_t ChangedNs = 0;
  bool operator==(const TFileMark&) const = default;
};
TFileMark MarkOf(const struct stat& St);

}  // namespace os
