#pragma once
// Calls that may block on a file. A file on a network share or a disk that stops answering
// holds the thread that looks at it, opens it or reads it in the kernel, and nothing can stop
// that thread. Such calls run here on a thread of the file's own, one after the other, while
// the caller waits for the answer only as long as it chooses. A call given up is left to end
// when the file answers; it shares (holds) all it needs, and its answer is dropped then.
//
// A file has one such thread at most. While a call on it that was given up for not answering
// in time still hangs, further calls on that very file fail at once instead of queuing behind
// it: a file that never answers costs one thread, and every caller one wait at most.
//
// A file that does not answer costs only itself and what must wait for it. When the window's
// thread gives up waiting for a file, it gives up a place with it: the file, and the wider
// folder its not answering tells of (its cover: the share or folder it lies on). The place
// only spares the window's thread from waiting there again: a call the window's thread waits
// for (TWaiter::Window) on a file in a given-up place fails at once for kLookAgainMs, then one
// such call is let through as a fresh look, waited for a moment only (kQuickAnswerMs); a call
// that does not hold the window (TWaiter::Aside: a player's open, which waits with a limit of
// its own) is never refused for a place. As soon as any call on a file in the place answers,
// the place answers again, a slow answer too: the share answers, only slowly, and a look there
// is waited for within the limit again. So a share whose every look answers slowly, each
// within the limit, costs the window's thread the sum of its looks (its timers running, its
// keyboard and mouse waiting), never a file that answers.
#include <sys/stat.h>

#include <atomic>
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
// How long a place the window's thread gave up spares it: then one look at a file there is let
// through, to see whether the place answers again.
constexpr int64_t kLookAgainMs = 3000;
// Why a file given up at that limit was: "The file did not answer within 5 s" (What "file"),
// "The folder did not answer within 5 s" (What "folder").
std::string NoAnswerReason(const std::string& What);

// What a call on a file refused at once answers with: "The file still does not answer: <path>"
// (a call given up on it still hangs, or, for a call the window's thread waits for, a place it
// lies in was given up a moment ago).
class ENoAnswer : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Who waits for a call on a file.
enum class TWaiter {
  Window,  // the window's thread, within the limit: a place given up spares it the wait
  Aside,   // nobody on the window's thread (an open that a player waits for with its own timer)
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
  // Waits as WaitFor, but ends too once the file system holds the call (TCallHeld).
  bool WaitForAnswerOrHold(int64_t Ms);
  // Posts Msg to Wnd when the call answers (at once when it has); a window gone by then gets
  // nothing.
  void NotifyWhenAnswered(HWND Wnd, UINT Msg);
  // Wakes the thread's loop (PostThreadMessage WM_NULL) when the call answers; nothing when it
  // has already.
  void WakeWhenAnswered(DWORD Thread);
  // Nobody waits for the answer any more: a call not begun yet is not carried out, one under
  // way ends unheard. Stalled tells that the file did not answer in time: until the thread of
  // the file is free again, further calls on it fail at once, and the file and its cover (below)
  // are given up as places (the header's comment).
  void GiveUp(bool Stalled);
  // The folder whose files are given up with this one when it does not answer (before it is
  // started): what Cover answers then (asked only then); without one, the file itself.
  void SetCover(std::function<std::string()> Cover) { FCover = std::move(Cover); }
  // Who waits for the call (before it is started): the window's thread unless told otherwise.
  void SetWaiter(TWaiter Waiter) { FWaiter = Waiter; }
  // True for a call the window's thread waits for that was let into a given-up place as its
  // fresh look: it is waited for a moment only (AwaitAnswer).
  bool LooksAgain();
  // The file answered the call now: its turn came on the file's thread (the calls before it
  // answered), or one of the calls its work makes on the file answered (NoteFileAnswer). A
  // call that makes many (a folder's listing: the folder, then a look at each entry) is so
  // judged as a file is, by the latest answer, not by its whole time.
  void NoteAnswer();
  // When the file last answered the call, by the program's clock; nullopt before its turn.
  std::optional<int64_t> LatestAnswerMs() const;
  // How many answers were noted so far (its turn and each NoteAnswer).
  uint64_t Answers() const { return FAnswers.load(); }
  // The caller leaves: its work, at its next answer, stops (NoteFileAnswer), and the thread's
  // loop is woken (PostThreadMessage WM_NULL) at that answer.
  void StopAtNextAnswer(DWORD Thread);
  // True once nobody waits for the answer any more (GiveUp), or its caller leaves.
  bool Unwanted();
  // True once its work was told to stop (NoteFileAnswer answered false): what it answers is
  // no whole answer.
  bool WorkStopped() const { return FWorkStopped.load(); }

  // Carries the call out on the calling thread (by the file's thread, or at once for a file
  // that cannot block); does nothing for a call given up. True when it was carried out.
  bool Run();

 protected:
  // The work itself, keeping its value; it may raise.
  virtual void Carry() = 0;
  // Rethrows the exception the call answered with, if any (answered calls only).
  void RaiseIfFailed();
  // Answers the call at once with an exception, without carrying it out.
  void Fail(std::exception_ptr Error);

 private:
  friend void StartFileCall(const std::shared_ptr<TFileCallState>& Call, bool Inline);
  friend class TCallHeld;
  friend bool NoteFileAnswer();
  // The file system holds the call now, or no longer.
  void SetHeld(bool Held);
  const std::string FPath;
  std::function<std::string()> FCover;
  TWaiter FWaiter = TWaiter::Window;
  std::mutex FLock;
  std::condition_variable FAnsweredCv;
  bool FAnswered = false;
  bool FGivenUp = false;
  bool FLooksAgain = false;
  bool FHeld = false;
  static constexpr int64_t kNoAnswerYet = INT64_MIN;
  std::atomic<int64_t> FLatestAnswerMs{kNoAnswerYet};
  std::atomic<uint64_t> FAnswers{0};
  std::atomic<DWORD> FStopWake{0};
  std::atomic<bool> FWorkStopped{false};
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

// Notes that a call of its own made by the work of the call on a file the calling thread
// carries out now answered (TFileCallState::NoteAnswer); nothing outside such work. False when
// nobody waits for that call any more (given up): work of many calls (a listing) stops there.
bool NoteFileAnswer();

// Starts the call: with Inline on the calling thread at once (the caller knows the file cannot
// block), else on the thread of its file after the calls before it there.
void StartFileCall(const std::shared_ptr<TFileCallState>& Call, bool Inline);

// Starts Work as a call on the file at Path (StartFileCall) that Waiter waits for.
template <class T>
std::shared_ptr<TFileCall<T>> CallOnFile(const std::string& Path, std::function<T()> Work, bool Inline,
                                         TWaiter Waiter = TWaiter::Window) {
  auto call = std::make_shared<TFileCall<T>>(Path, std::move(Work));
  call->SetWaiter(Waiter);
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

// While this lives, the file system in force holds the calling thread as a share that does not
// answer would: the call on a file it carries out, if any, is held rather than at work. A file
// system that says so of its holds (FileSystem::ReportsHolds: a test's stand-in for a share)
// makes one around each.
class TCallHeld {
 public:
  TCallHeld();
  ~TCallHeld();
  TCallHeld(const TCallHeld&) = delete;
  TCallHeld& operator=(const TCallHeld&) = delete;

 private:
  bool FHolds;
  TFileCallState* FCall;
};
// Under a virtual clock, the program's time does not pass while a thread carries out a call on
// a file that the file system in force does not hold: such a call answers by its work, which
// takes real time, not the program's. AwaitFileWork waits in real time (for MaxMs at most)
// until no call is at work, or held, when the file system in force reports its holds; true
// when it waited for one (what it brought may now be handled before the clock moves), false at
// once when none was at work or the file system cannot tell. The loop that moves a virtual
// clock asks it first.
bool AwaitFileWork(int64_t MaxMs = 20000);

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
// The wait itself: a call on a file that cannot block (MayBlock false) is waited for, nothing
// handled meanwhile, up to kFileTimeLimitMs of real time or until the file system holds it: one
// that has not answered by then blocks after all, and is given up as stalled (NoAnswer). A fresh look at a given-up place
// (LooksAgain) is waited for kQuickAnswerMs of real time only, then given up as stalled. Else
// the wait lasts up to kQuickAnswerMs of real time (a local file answers well within it), then
// with the thread's messages handled but keyboard and mouse input (RunWhileWaiting) until the
// answer or until the file has not answered for kFileTimeLimitMs of the program's clock: the
// limit runs from the wait's beginning, or from the latest answer of the file since
// (TFileCallState::NoteAnswer), so a call whose file keeps answering, a slow share's,
// is waited for however long it takes (a virtual clock standing while the call is at work:
// AwaitFileWork). Once the user asks to leave (LeaveAsked, WaitLoop.h) the wait ends at the
// file's next answer, the call given up (Stopped): its work stops there too (NoteFileAnswer).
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
