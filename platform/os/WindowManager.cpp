/*
 * Keeps the process-wide table of windows and each thread's message queue. Windows live in slots
 * reached through handles that pack a slot index with a generation, so a handle to a removed
 * window stops resolving once its slot is reused. OwnedBy, CurrentQueue, FindWindowRecord and
 * ProcessSentMessages take the manager's Lock themselves; Find, Add, Remove, Queue, DropQueue,
 * Root and PurgeWindow do not. A message sent to a thread waits in its queue until
 * ProcessSentMessages runs it and FinishSent wakes the sender. When a thread ends, or a window is
 * purged, pending sends are finished so no sender is left blocked.
 */
#include "platform/os/WindowManager.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/os/MessageLoop.h"
#include "platform/os/WaitLoop.h"

namespace os {

// Orders strings by comparing each byte in lower case. The cast to unsigned char keeps bytes above
// 127 valid for tolower. For example, "abc" sorts before "ABD".
bool TNoCaseLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

namespace {

// A handle packs the slot's generation (high half) and index + 1 (low half): a reused slot
// gets a new generation, so an old handle no longer matches.
HWND MakeHandle(uint32_t index, uint32_t generation) {
  // Example: index 2 with generation 5 gives 0x0000000500000003. Adding 1 to the index keeps the
  // low half of every real handle nonzero.
  uint64_t v = (static_cast<uint64_t>(generation) << 32) | (static_cast<uint64_t>(index) + 1);
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(v));
}

bool SplitHandle(HWND wnd, uint32_t& index, uint32_t& generation) {
  uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(wnd));
  uint32_t low = static_cast<uint32_t>(v & 0xFFFFFFFFu);
  // A zero low half is a null handle or one never made by MakeHandle, so it names no slot.
  if (low == 0) return false;
  index = low - 1;
  generation = static_cast<uint32_t>(v >> 32);
  return true;
}

// Drops a thread's queue when the thread ends (not for the main thread, whose queue lives
// until the process ends so that windows freed during static destruction still find it).
pthread_key_t gThreadKey;
pthread_once_t gThreadKeyOnce = PTHREAD_ONCE_INIT;

// Runs as the pthread key's destructor with the thread id that CurrentQueue stored. The pending
// sends are moved out and the queue is dropped in one locked step, so no new send can reach a
// queue that is about to go.
void ThreadEnded(void* value) {
  DWORD tid = static_cast<DWORD>(reinterpret_cast<uintptr_t>(value));
  auto& m = Manager();
  std::deque<std::shared_ptr<TSentMessage>> orphans;
  {
    std::lock_guard<std::mutex> lock(m.Lock);
    if (auto q = m.Queue(tid, false)) orphans.swap(q->Sent);
    m.DropQueue(tid);
    // Senders waiting on this thread get 0 rather than waiting forever.
    for (auto& s : orphans) FinishSent(*s);
  }
}

// Called once through pthread_once. Key destructors run only for threads whose stored value is
// non-null.
void MakeThreadKey() { pthread_key_create(&gThreadKey, ThreadEnded); }

}  // namespace

TWindow* TWindowManager::Find(HWND wnd) {
  uint32_t index = 0, generation = 0;
  // The index check rejects handles whose slot was never made.
  if (!SplitHandle(wnd, index, generation) || index >= FSlots.size()) return nullptr;
  TSlot& slot = FSlots[index];
  // A generation mismatch means the slot was reused since the handle was made. An empty Window
  // means the slot is free.
  if (slot.Generation != generation || !slot.Window) return nullptr;
  return slot.Window.get();
}

TWindow* TWindowManager::FindOrFail(HWND wnd) {
  TWindow* w = Find(wnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Reuses the most recently freed index first. Remove already bumped that slot's generation, so the
// new handle differs from every earlier one for that slot.
HWND TWindowManager::Add(std::unique_ptr<TWindow> window) {
  uint32_t index;
  if (!FFree.empty()) {
    index = FFree.back();
    FFree.pop_back();
  } else {
    index = static_cast<uint32_t>(FSlots.size());
    FSlots.emplace_back();
  }
  TSlot& slot = FSlots[index];
  HWND h = MakeHandle(index, slot.Generation);
  window->Handle = h;
  slot.Window = std::move(window);
  return h;
}

std::unique_ptr<TWindow> TWindowManager::Remove(HWND wnd) {
  uint32_t index = 0, generation = 0;
  // Find validates the handle first, so SplitHandle is known to succeed and the index is in range.
  if (!Find(wnd)) return nullptr;
  SplitHandle(wnd, index, generation);
  TSlot& slot = FSlots[index];
  std::unique_ptr<TWindow> w = std::move(slot.Window);
  // Generation 0 never occurs, so every handle value stays distinct from a null low part.
  if (++slot.Generation == 0) slot.Generation = 1;
  FFree.push_back(index);
  return w;
}

// Windows being destroyed are left out, so callers walking the result skip them.
std::vector<HWND> TWindowManager::OwnedBy(HWND owner) {
  std::lock_guard<std::mutex> lock(Lock);
  std::vector<HWND> result;
  for (const TSlot& slot : FSlots)
    if (slot.Window && slot.Window->Owner == owner && !slot.Window->Destroying) result.push_back(slot.Window->Handle);
  return result;
}

// With create false, a thread without a queue gets nullptr instead of a new one.
std::shared_ptr<TThreadQueue> TWindowManager::Queue(DWORD threadId, bool create) {
  auto it = FQueues.find(threadId);
  if (it != FQueues.end()) return it->second;
  if (!create) return nullptr;
  auto q = std::make_shared<TThreadQueue>();
  q->ThreadId = threadId;
  FQueues.emplace(threadId, q);
  return q;
}

void TWindowManager::DropQueue(DWORD threadId) { FQueues.erase(threadId); }

// Stops at a parent handle that no longer resolves and returns the topmost window it reached.
TWindow* TWindowManager::Root(TWindow* w) {
  while (w && w->Parent) {
    TWindow* parent = Find(w->Parent);
    if (!parent) break;
    w = parent;
  }
  return w;
}

// Example: a child at (10,5) inside a parent whose client area starts at (2,20) gives (12,25).
// Each further parent adds its own offsets.
TPoint TWindowManager::OriginInRoot(TWindow* w) {
  TPoint p;
  while (w && w->Parent) {
    TWindow* parent = Find(w->Parent);
    if (!parent) break;
    p.X += w->WindowRect.Left + parent->Client.Left;
    p.Y += w->WindowRect.Top + parent->Client.Top;
    w = parent;
  }
  return p;
}

TPoint TWindowManager::ScreenOrigin(TWindow* w) {
  TPoint p = OriginInRoot(w);
  if (TWindow* root = Root(w)) {
    p.X += root->WindowRect.Left;
    p.Y += root->WindowRect.Top;
  }
  return p;
}

// If a parent handle no longer resolves, the loop ends with null and the window counts as not
// shown.
bool TWindowManager::IsShown(TWindow* w) {
  for (; w; w = Find(w->Parent)) {
    if (!(w->Style & WS_VISIBLE) || w->MessageOnly) return false;
    if (!w->Parent) return true;
  }
  return false;
}

// The window itself counts as within ancestor.
bool TWindowManager::IsWithin(TWindow* w, HWND ancestor) {
  for (; w; w = Find(w->Parent))
    if (w->Handle == ancestor) return true;
  return false;
}

namespace {
bool IsKeyMessage(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }
// The pointer's messages, of the client and the non-client area (the extra buttons' 0xAB-0xAD
// and the hover and leave notices included).
bool IsMouseMessage(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= 0x00AD) ||
         (msg >= 0x02A0 && msg <= WM_MOUSELEAVE);
}
}  // namespace

bool TMessageFilter::Matches(HWND target, UINT msg) const {
  // HWND_THREAD_ONLY accepts only messages with no window. A null Wnd accepts any target.
  if (Wnd == HWND_THREAD_ONLY) {
    if (target) return false;
  } else if (Wnd && target != Wnd) {
    return false;
  }
  if ((IsKeyMessage(msg) && !Takes(QS_KEY)) || (IsMouseMessage(msg) && !Takes(QS_MOUSE))) return false;
  // Min and Max both 0 mean every message number.
  return (Min == 0 && Max == 0) || (msg >= Min && msg <= Max);
}

bool TMessageFilter::MatchesPosted(HWND target, UINT msg) const {
  // A posted message that is neither key nor mouse input passes only when the filter takes
  // QS_POSTMESSAGE.
  return Matches(target, msg) && (IsKeyMessage(msg) || IsMouseMessage(msg) || Takes(QS_POSTMESSAGE));
}

bool TMessageFilter::TakesAllInput() const { return (Kinds & QS_INPUT) == QS_INPUT; }

TWindowManager& Manager() {
  // Never destroyed: windows and timers may be released by other objects' static destructors.
  static TWindowManager* manager = new TWindowManager;
  return *manager;
}

// Looking up and creating happen under one lock, so two calls on a thread make one queue. A thread
// whose id equals the process id registers no key.
std::shared_ptr<TThreadQueue> CurrentQueue() {
  DWORD tid = GetCurrentThreadId();
  auto& m = Manager();
  std::shared_ptr<TThreadQueue> q;
  bool made = false;
  {
    std::lock_guard<std::mutex> lock(m.Lock);
    q = m.Queue(tid, false);
    if (!q) {
      q = m.Queue(tid, true);
      made = true;
    }
  }
  if (made && static_cast<pid_t>(tid) != getpid()) {
    pthread_once(&gThreadKeyOnce, MakeThreadKey);
    pthread_setspecific(gThreadKey, reinterpret_cast<void*>(static_cast<uintptr_t>(tid)));
  }
  return q;
}

TWindow* FindWindowRecord(HWND wnd) {
  auto& m = Manager();
  std::lock_guard<std::mutex> lock(m.Lock);
  TWindow* w = m.Find(wnd);
  // A window of another thread yields nullptr, the same as an unknown handle.
  return w && w->ThreadId == GetCurrentThreadId() ? w : nullptr;
}

void ProcessSentMessages() {
  auto q = CurrentQueue();
  auto& m = Manager();
  for (;;) {
    std::shared_ptr<TSentMessage> s;
    WNDPROC proc;
    {
      std::lock_guard<std::mutex> lock(m.Lock);
      if (q->Sent.empty()) return;
      s = q->Sent.front();
      q->Sent.pop_front();
      // The procedure is read under the lock but called without it, so it may send or post in
      // turn.
      if (TWindow* w = m.Find(s->Wnd)) proc = w->Proc;
    }
    LRESULT result = 0;
    std::exception_ptr error;
    try {
      if (proc) result = (*proc)(s->Wnd, s->Msg, s->WParam, s->LParam);
    } catch (const EGoneDuringWait&) {
      // A walk begun in the sent message ended where its object went: over here, as for a
      // dispatched one; the sender has its answer.
    } catch (...) {
      // Any other failure is kept in the message for the sender instead of ending this loop.
      error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(m.Lock);
    s->Result = result;
    s->Error = error;
    FinishSent(*s);
  }
}

void FinishSent(TSentMessage& sent) {
  sent.Done = true;
  if (sent.Sender) sent.Sender->Wake.notify_all();
}

// Removes every trace of wnd: its queued posts, timers, input and paint requests, and the
// manager's references to it. Pending sends to it are finished, so their senders wake.
void PurgeWindow(TWindowManager& m, HWND wnd, DWORD threadId) {
  auto q = m.Queue(threadId, false);
  if (!q) return;
  std::erase_if(q->Posted, [wnd](const MSG& msg) { return msg.hwnd == wnd; });
  std::erase_if(q->Timers, [wnd](const TTimerEntry& t) { return t.Wnd == wnd; });
  std::erase_if(q->Sent, [wnd](const std::shared_ptr<TSentMessage>& s) {
    if (s->Wnd != wnd) return false;
    FinishSent(*s);
    return true;
  });
  std::erase_if(q->Cooked, [wnd](const TCookedInput& c) { return c.Msg.hwnd == wnd; });
  std::erase(q->PaintPending, wnd);
  std::erase(m.TopLevels, wnd);
  m.ToPresent.erase(wnd);
  for (HWND* ref : {&m.Active, &m.Focus, &m.Capture, &m.Tracking, &m.LastClick.Wnd, &m.LastKey.Msg.hwnd})
    if (*ref == wnd) *ref = nullptr;
}

}  // namespace os
