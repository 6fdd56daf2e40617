#pragma once
// The loop of the window's thread while it waits for what other threads do (a file on a share,
// a folder's listing): the program goes on running, as if its own loop ran. Timers tick,
// posted messages (a media player's answer, the window manager's close) are handled, windows
// repaint, the desktop's events (the session's end) are handled, while keyboard and mouse input
// stays queued for after the wait, as a busy program's input waits. A quit request ends the
// wait at once and stays for the loop that owns the thread.
//
// Waits nest: a message handled inside one wait may wait again. A wait inside another ends no
// later than the one it runs in, so the outermost wait ends within its own limit whatever runs
// during it; and what the program asks of a control meanwhile (a new location, a refresh, a
// fill) is held here (THeldRequests) and carried out after the outermost wait, the latest
// request of each kind winning (of linked controls, the latest of any of them), so that no
// control is entered anew while it walks what it shows; a control freed meanwhile ends its walk
// at the wait's end (EGoneDuringWait). A look at a file asked for during a wait does not start
// (FileLooks.h).
//
// The code that waits on the window's thread, each wait with its limit. Meanwhile run: the
// program's timers (the schedule, the music, the shell controls' refresh timers), posted
// messages (the media player's answers, the folder watcher's notices, the held requests),
// painting (not during a long run of looks), the desktop's events (the session's end) and
// device changes; keyboard and mouse input waits.
//   shell tree, list and combo (controls/shell): fills, refreshes, folder checks, watches; what
//     is asked of them meanwhile is held (THeldRequests), their echoes told apart (TOwnChanges).
//   select-folder and open forms (controls/shell): the folder typed or set at start, the chosen
//     file's check, the current folder on OK, new folders: waits started by the user's input
//     only, which stays queued during a wait.
//   shell namespace, context menus, trash and launch (platform/shell): the looks made for the
//     above and for the app's "open the folder" and "delete from disk".
//   the app's folder import (the listing, each file's length) and the length of a song added
//     (platform/media, MCI open): waits on calls of their own; a look asked during them does not
//     start, and a wait begun inside them ends with them.
//   the media player's open: a short wait without messages, then its answer comes posted.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

namespace os {

// What ended a wait.
enum class TWaitEnd {
  Done,      // what was waited for came
  TimedOut,  // the time given passed first
  Quit,      // the program was asked to end (WM_QUIT, posted again for the owner's loop)
  Cut,       // the wait it ran inside reached its own limit first
};

constexpr int64_t kNoLimit = -1;
// No more messages than this are handled by one call with a limit of 0, so that a window that
// keeps asking to be painted still lets its caller go on.
constexpr int kMessagesAtOnce = 64;

// Handles the calling thread's messages but keyboard and mouse input until Done() holds, until
// LimitMs milliseconds of the program's clock (rtl::CurrentClock) have passed, or until a quit
// request comes. Done is asked first and after each message. With LimitMs 0 only what is due
// now is handled, without waiting (Done ends it early); with kNoLimit it waits as long as it
// takes. Inside another wait it ends at that wait's limit at the latest (TWaitEnd::Cut). The
// thread sleeps while nothing is due: a thread that makes Done hold wakes it with
// PostThreadMessage(thread, WM_NULL, 0, 0). Under the virtual clock, waiting moves time to the
// next timer's deadline, the limit's own included. Without Painting, windows repaint after the
// wait (a busy program's do), the rest runs as said.
TWaitEnd RunWhileWaiting(const std::function<bool()>& Done, int64_t LimitMs = kNoLimit, bool Painting = true);

// The waits of the calling thread under way now (0 outside every wait).
int WaitsUnderWay();

// A window whose code waits (a dialog over a slow share) watches, for its scope, for the user's
// request to leave it: Escape, a click on its Cancel, the window manager's close. Keys and
// clicks stay queued during a wait; Asked looks for them there (QueuedInputMatches, Input.h),
// and at what the wait handled (the close). Once one watch of the window's thread sees such a
// request, a wait for a file ends at the file's next answer and a look does not start (they
// answer as stopped, FileLooks.h), so that the code returns to the loop that takes the request
// within one call's limit. Window's thread only.
class TLeaveWatch {
 public:
  explicit TLeaveWatch(std::function<bool()> Asked);
  ~TLeaveWatch();
  TLeaveWatch(const TLeaveWatch&) = delete;
  TLeaveWatch& operator=(const TLeaveWatch&) = delete;

 private:
  std::shared_ptr<std::function<bool()>> FAsked;
};
// True when a watch of the calling thread sees a request to leave now.
bool LeaveAsked();

// How much longer than its limit a wait may take before the wait check is told.
constexpr int64_t kWaitMarginMs = 2000;
// Told of a wait of the thread that installs it (the window's thread) without a limit, and of one
// that outlasted its limit by more than kWaitMarginMs of the program's clock (something handled
// during it held the thread), with what happened. The tests fail on it; the program installs
// none. Nullptr removes it.
using TWaitCheck = std::function<void(const std::string& What)>;
void SetWaitCheck(TWaitCheck Check);

// Raised out of a wait of the window's thread when an object whose code the wait would return
// into (inside a THeldRequests::TWalk begun outside that wait) went during it: its form was
// freed, or it was, by what the wait handled. The code of the walk ends there, touching nothing
// of the object (TWalk::Gone tells its cleanup so), and so does every frame up to the loop that
// handled the message which began the walk, since any of them may belong to what went: it is no
// Exception, so that no handler of the program's failures (Exception, EAbort, std::exception)
// takes it on the way, and the application's handler of a failure throws it again
// (TApplication::HandleException). DispatchMessage ends it, silently: the walk begun in the
// message it handled is over, and a wait that dispatched the message looks at its own walks
// right after. A handler that takes anything (catch (...)) lets it through first
// (scripts/check-catches keeps to that).
class EGoneDuringWait final {
 public:
  const char* what() const noexcept { return "What the program waited for went during the wait"; }
};

// What the program asks of one object (a control) while the window's thread waits. A request
// asked while a wait of the calling thread is under way, or while the object is busy (inside a
// TBusy of its own), is held, one per kind (the latest replaces the one before), and runs
// after the outermost wait, once the object is no longer busy, from the thread's loop, in the
// order the kinds were first asked. Otherwise it runs at once, dropping what was held of its
// kind. What is still held when the object goes is dropped with it. Every request runs inside
// a TWalk of its object. Window's thread only.
//
// Objects that show one thing together (a shell list and the combo or tree that names its
// folder) are linked: a kind asked through RunOrHoldLinked is one for all of them, and the
// request asked last of any of them wins. Each request is numbered when asked; what a request
// asks in turn while it runs (outside the waits under way in it) carries its number, so that
// the echo of an older request, coming after a wait, neither replaces nor drops a later one
// held meanwhile: it is dropped itself. An object asked again for what it names already
// (RunOrHoldLinkedAgain) asks only where that changes something.
class THeldRequests {
 public:
  THeldRequests();
  ~THeldRequests();
  THeldRequests(const THeldRequests&) = delete;
  THeldRequests& operator=(const THeldRequests&) = delete;

  // Runs Work now, or holds it under Kind as said; true when it ran now.
  bool RunOrHold(int Kind, std::function<void()> Work);
  // The same for a kind the linked objects share; false too when a later request of the kind,
  // of any linked object, is held (Work is dropped: that one comes after).
  bool RunOrHoldLinked(int Kind, std::function<void()> Work);
  // The object is asked again for what it names already, which changes nothing of its own: Work
  // is asked as by RunOrHoldLinked only where that changes something, else dropped. That is
  // while a request of the kind is held for a linked object (asked before this one, it would
  // show something else after), and within a request of the kind, of a linked object, that
  // this one has not carried out (what it shows is older: the echo of a request dropped in its
  // favour, say). True when Work ran now.
  bool RunOrHoldLinkedAgain(int Kind, std::function<void()> Work);
  // True while a request of Kind is held for this object (of a linked kind: for any linked one).
  bool Holds(int Kind) const;
  // Forgets the request held under Kind (one that a later request makes needless).
  void Drop(int Kind);
  // Links the two objects (and whatever each is linked with), or unlinks them. An object that
  // goes is unlinked from all.
  void Link(THeldRequests& Other);
  void Unlink(THeldRequests& Other);

  // Whether the object is there, and busy: shared with its walks, which may outlive it.
  struct TWalkState;

  // The object's code runs for the scope: when the object goes during a wait begun inside it,
  // the wait raises EGoneDuringWait, and Gone tells the scope's cleanup to touch nothing of it.
  class TWalk {
   public:
    explicit TWalk(THeldRequests& Owner);
    ~TWalk();
    TWalk(const TWalk&) = delete;
    TWalk& operator=(const TWalk&) = delete;
    bool Gone() const;

   protected:
    std::shared_ptr<TWalkState> FState;
  };
  // The object walks what it shows for the scope: what it is asked meanwhile, from any message
  // handled by any loop, waits until the scope is over.
  class TBusy : public TWalk {
   public:
    explicit TBusy(THeldRequests& Owner);
    ~TBusy();
  };
  bool Busy() const;

 private:
  bool Ask(int Kind, std::function<void()> Work, bool Linked);
  // This object or one linked with it, directly or through others.
  bool InGroup(const THeldRequests* Other) const;
  // Whether a request held for Owner is one of this object's.
  bool Matches(const THeldRequests* Owner, bool Linked) const;

  std::shared_ptr<TWalkState> FState;
  std::vector<THeldRequests*> FLinks;
};

// What one change sets going in linked objects (a tree's selection handed to its list and
// combo) is one request: what they are asked within the scope, outside the waits under way in
// it, is numbered as asked when the scope began (THeldRequests).
class TAskedTogether {
 public:
  TAskedTogether();
  ~TAskedTogether();
  TAskedTogether(const TAskedTogether&) = delete;
  TAskedTogether& operator=(const TAskedTogether&) = delete;
};

// Tells a control's own changes from the program's. A control that hands a change to its
// linked controls opens a scope; a change that reaches it meanwhile is its own echo, unless it
// comes from a message handled inside a wait begun since: that one is the program's, and is
// not to be dropped. A scope may outlive its owner (gone during a wait inside it).
class TOwnChanges {
 public:
  class TScope {
   public:
    explicit TScope(TOwnChanges& Owner);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    std::shared_ptr<std::vector<int>> FDepths;
  };
  // True while a scope is open and no wait began since the innermost one was opened.
  bool Echo() const;

 private:
  // The waits under way when each open scope was opened.
  std::shared_ptr<std::vector<int>> FDepths = std::make_shared<std::vector<int>>();
};

}  // namespace os
