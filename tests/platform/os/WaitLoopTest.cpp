// The loop a thread runs while it waits for what other threads do: timers, posted messages,
// painting and the desktop's events go on; keyboard and mouse input waits, in its order, for the
// loop after the wait; a quit request ends the wait and stays for the owner; a limit passes on
// the program's clock. Time is virtual unless a test says otherwise.
#include "platform/os/WaitLoop.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/os/WindowFixture.h"

namespace {

class WaitLoopTest : public WmTest {
 protected:
  // A visible window with the keyboard focus.
  HWND Focused() {
    HWND top = Top(WS_POPUP | WS_VISIBLE, Bounds(20, 20, 120, 120));
    SetActiveWindow(top);
    SetFocus(top);
    PumpAll();
    Log.clear();
    return top;
  }
  // The messages of the window that input makes (or posts), in their order.
  std::vector<UINT> InputOf(HWND w) const {
    return MessagesOf(w, {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN,
                          WM_KEYUP, WM_CHAR});
  }
  int64_t Elapsed() { return Clock.MonotonicMs() - FStart; }

 private:
  int64_t FStart = Clock.MonotonicMs();
};

// PeekMessage looks only at the kinds it names: painting; posted messages with the timers;
// input, made from input events or posted. What it does not name stays queued.
TEST_F(WaitLoopTest, PeekLooksOnlyAtTheKindsOfMessageItNames) {
  HWND top = Focused();
  SetTimer(top, 1, 100, nullptr);
  Clock.AdvanceTo(Clock.MonotonicMs() + 100);
  Input.Click(top);
  PostMessage(top, WM_KEYDOWN, 'A', 0);
  PostMessage(top, WM_USER, 0, 0);
  InvalidateRect(top, nullptr, FALSE);
  auto take = [](UINT Kinds) {
    std::vector<UINT> taken;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | Kinds)) {
      taken.push_back(msg.message);
      DispatchMessage(&msg);
    }
    return taken;
  };
  EXPECT_EQ(take(PM_QS_INPUT), (std::vector<UINT>{WM_KEYDOWN, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(take(PM_QS_PAINT), std::vector<UINT>{WM_PAINT});
  EXPECT_EQ(take(PM_QS_POSTMESSAGE), (std::vector<UINT>{WM_USER, WM_TIMER}));
  KillTimer(top, 1);
}

// While the thread waits (here until the third tick of a timer), the timer ticks, a posted message
// and a repaint are handled; a click, a key and a posted character wait and come afterwards, in
// their order, without the click having been hit-tested meanwhile.
TEST_F(WaitLoopTest, TheProgramRunsWhileInputWaitsForAfter) {
  HWND top = Focused();
  int ticks = 0;
  Handlers[top] = [&](UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER) ++ticks;
    return std::nullopt;
  };
  SetTimer(top, 1, 1000, nullptr);
  Input.Click(top);
  Input.Key('A');
  PostMessage(top, WM_CHAR, 'b', 0);
  PostMessage(top, WM_USER, 0, 0);
  InvalidateRect(top, nullptr, FALSE);

  EXPECT_EQ(os::RunWhileWaiting([&] { return ticks == 3; }, 60000), os::TWaitEnd::Done);
  EXPECT_EQ(Elapsed(), 3000);
  EXPECT_EQ(Count(top, WM_USER), 1);
  EXPECT_EQ(Count(top, WM_PAINT), 1);
  EXPECT_TRUE(InputOf(top).empty());

  KillTimer(top, 1);
  PumpAll();
  EXPECT_EQ(MessagesOf(top, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
            (std::vector<UINT>{WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

// The desktop's events are no input of the user's: the session's end, queued behind a click and
// two seconds ahead, is handled at its time while the click still waits.
TEST_F(WaitLoopTest, TheSessionsEndIsHandledAtItsTimePastTheWaitingClick) {
  HWND top = Focused();
  Input.Click(top);
  os::TInputEvent end;
  end.Kind = os::TInputEvent::EndSession;
  end.Time = Clock.MonotonicMs() + 2000;
  os::PostInput(end);
  EXPECT_EQ(os::RunWhileWaiting([&] { return Count(top, WM_ENDSESSION) > 0; }, 10000), os::TWaitEnd::Done);
  EXPECT_EQ(Elapsed(), 2000);
  EXPECT_EQ(Count(top, WM_QUERYENDSESSION), 1);
  EXPECT_TRUE(InputOf(top).empty());
  PumpAll();
  EXPECT_EQ(Count(top, WM_LBUTTONDOWN), 1);
}

// A limit passes on the program's clock, the timers ticking meanwhile; with no time at all only
// what is due now is handled, a bounded number of messages at once, and the clock stays.
TEST_F(WaitLoopTest, ALimitPassesOnTheProgramsClockAndNoTimeTakesOnlyWhatIsDue) {
  HWND top = Focused();
  SetTimer(top, 1, 1500, nullptr);
  EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 5000), os::TWaitEnd::TimedOut);
  EXPECT_EQ(Elapsed(), 5000);
  EXPECT_EQ(Count(top, WM_TIMER), 3);

  KillTimer(top, 1);
  for (int i = 0; i < os::kMessagesAtOnce + 6; ++i) PostMessage(top, WM_USER, 0, 0);
  EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 0), os::TWaitEnd::TimedOut);
  EXPECT_EQ(Count(top, WM_USER), os::kMessagesAtOnce);
  EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 0), os::TWaitEnd::TimedOut);
  EXPECT_EQ(Count(top, WM_USER), os::kMessagesAtOnce + 6);
  EXPECT_EQ(Elapsed(), 5000);
}

// A quit request, made by a handler the wait runs (as the session's end makes one) or posted to
// the thread, ends the wait at once and is left for the owner's loop with its code.
TEST_F(WaitLoopTest, AQuitRequestEndsTheWaitAndStaysForTheOwner) {
  for (const bool posted : {false, true}) {
    SCOPED_TRACE(posted ? "posted to the thread" : "PostQuitMessage");
    HWND w = RecordingWindow([posted](UINT m, WPARAM, LPARAM) -> LRESULT {
      if (m != WM_TIMER) return 0;
      if (posted) PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 7, 0);
      else PostQuitMessage(7);
      return 0;
    });
    SetTimer(w, 1, 2000, nullptr);
    const int64_t from = Clock.MonotonicMs();
    EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 5000), os::TWaitEnd::Quit);
    EXPECT_EQ(Clock.MonotonicMs() - from, 2000);
    KillTimer(w, 1);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
  }
}

// Another thread that makes the awaited thing come wakes the sleeping thread (real time; the
// limit only keeps a broken wake-up from hanging the test).
TEST_F(WaitLoopTest, AnotherThreadWakesTheWait) {
  rtl::SetClock(nullptr);
  std::atomic<bool> done{false};
  const DWORD me = GetCurrentThreadId();
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    done = true;
    PostThreadMessage(me, WM_NULL, 0, 0);
  });
  const auto from = std::chrono::steady_clock::now();
  EXPECT_EQ(os::RunWhileWaiting([&] { return done.load(); }, 60000), os::TWaitEnd::Done);
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(30));
}

// Input that comes while the thread waits stays queued, but wakes the wait (real time; the limit
// only keeps a broken wake-up from hanging the test): what waits may look for a request of the
// user's there, the key's events and nothing else matching.
TEST_F(WaitLoopTest, InputWakesTheWaitThatLeavesItQueuedAndIsSeenThere) {
  rtl::SetClock(nullptr);
  HWND top = Focused();
  auto escapeQueued = [] {
    return os::QueuedInputMatches([](const MSG& M) { return M.message == WM_KEYDOWN && M.wParam == VK_ESCAPE; },
                                  [](const os::TInputEvent& E) {
                                    return E.Kind == os::TInputEvent::KeyDown && E.Key == VK_ESCAPE;
                                  });
  };
  Input.Key('A');
  EXPECT_FALSE(escapeQueued());
  std::thread user([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    os::TInputEvent key;
    key.Kind = os::TInputEvent::KeyDown;
    key.Key = VK_ESCAPE;
    os::PostInput(key);
  });
  const auto from = std::chrono::steady_clock::now();
  EXPECT_EQ(os::RunWhileWaiting(escapeQueued, 60000), os::TWaitEnd::Done);
  user.join();
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(30));
  EXPECT_TRUE(InputOf(top).empty()) << "the input waits for after";
  PumpAll();
  EXPECT_EQ(MessagesOf(top, {WM_KEYDOWN}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN}));
  EXPECT_FALSE(escapeQueued()) << "taken";
}

// Waits nest: a wait begun by a handler inside another ends at that one's limit at the latest
// (Cut), so the outer ends within its own; a shorter inner wait ends at its own limit.
TEST_F(WaitLoopTest, AWaitInsideAnotherEndsByThatOnesLimit) {
  std::vector<std::pair<os::TWaitEnd, int64_t>> inner;
  HWND w = nullptr;
  w = RecordingWindow([&](UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    KillTimer(w, id);
    EXPECT_EQ(os::WaitsUnderWay(), 1);
    const int64_t limit = id == 1 ? 60000 : 500;
    const os::TWaitEnd end = os::RunWhileWaiting([] { return false; }, limit);
    inner.emplace_back(end, Elapsed());
    return 0;
  });
  SetTimer(w, 2, 1000, nullptr);
  SetTimer(w, 1, 2000, nullptr);
  EXPECT_EQ(os::WaitsUnderWay(), 0);
  EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 5000), os::TWaitEnd::TimedOut);
  EXPECT_EQ(Elapsed(), 5000);
  EXPECT_EQ(inner, (std::vector<std::pair<os::TWaitEnd, int64_t>>{{os::TWaitEnd::TimedOut, 1500},
                                                                   {os::TWaitEnd::Cut, 5000}}));
}

// The wait check hears of a wait without a limit, and of a wait that something handled during
// it held past its limit by more than the margin; a wait within its limit says nothing.
TEST_F(WaitLoopTest, TheWaitCheckHearsOfAWaitWithoutLimitAndOfOneHeldPastIt) {
  std::vector<std::string> told;
  os::SetWaitCheck([&](const std::string& What) { told.push_back(What); });
  HWND w = RecordingWindow([&](UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER) Clock.AdvanceTo(Clock.MonotonicMs() + os::kWaitMarginMs + 1);  // a handler that held the thread
    return 0;
  });
  EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 1000), os::TWaitEnd::TimedOut);
  EXPECT_EQ(os::RunWhileWaiting([] { return true; }), os::TWaitEnd::Done);
  PostMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 0), os::TWaitEnd::TimedOut);
  std::thread([] { os::RunWhileWaiting([] { return true; }); }).join();  // another thread's
  os::SetWaitCheck(nullptr);
  EXPECT_EQ(told, (std::vector<std::string>{"A wait of the window's thread has no limit",
                                            "A wait of the window's thread with a limit of 0 ms took " +
                                                std::to_string(os::kWaitMarginMs + 1) + " ms"}));
}

// What is asked of an object during a wait is held, the latest of each kind, and runs after the
// outermost wait from the loop, kinds in the order first asked; outside a wait it runs at once.
// While the object is busy its requests wait for the end of that too. An object's requests go
// with it.
TEST_F(WaitLoopTest, RequestsAskedDuringAWaitRunAfterItTheLatestOfEachKind) {
  std::vector<std::string> ran;
  auto requests = std::make_unique<os::THeldRequests>();
  auto ask = [&](int Kind, const std::string& What) {
    return requests->RunOrHold(Kind, [&ran, What] { ran.push_back(What); });
  };
  EXPECT_TRUE(ask(1, "at once"));
  HWND w = nullptr;
  w = RecordingWindow([&](UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    KillTimer(w, id);
    if (id == 1) {
      EXPECT_FALSE(ask(1, "fill A"));
      EXPECT_FALSE(ask(2, "refresh"));
    } else {
      EXPECT_FALSE(ask(1, "fill B"));
      EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 100), os::TWaitEnd::TimedOut);
    }
    return 0;
  });
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 2, 200, nullptr);
  EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 1000), os::TWaitEnd::TimedOut);
  EXPECT_EQ(ran, std::vector<std::string>{"at once"});
  EXPECT_TRUE(requests->Holds(1));
  PumpAll();
  EXPECT_EQ(ran, (std::vector<std::string>{"at once", "fill B", "refresh"}));
  EXPECT_FALSE(requests->Holds(1));

  ran.clear();
  {
    os::THeldRequests::TBusy busy(*requests);
    EXPECT_FALSE(ask(3, "after the busy spell"));
    PumpAll();
    EXPECT_TRUE(ran.empty());
  }
  PumpAll();
  EXPECT_EQ(ran, std::vector<std::string>{"after the busy spell"});

  ran.clear();
  os::THeldRequests other;
  {
    os::THeldRequests::TBusy busy(*requests);
    ask(4, "never");
  }
  requests.reset();
  PumpAll();
  EXPECT_TRUE(ran.empty());
}

// A change that reaches an object while it hands on its own is its echo, unless a message
// handled in a wait begun since brought it.
TEST_F(WaitLoopTest, AnOwnChangeIsAnEchoUnlessAWaitBroughtIt) {
  os::TOwnChanges own;
  EXPECT_FALSE(own.Echo());
  std::vector<bool> echoes;
  HWND w = RecordingWindow([&](UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER) echoes.push_back(own.Echo());
    return 0;
  });
  {
    os::TOwnChanges::TScope scope(own);
    echoes.push_back(own.Echo());
    PostMessage(w, WM_USER, 0, 0);
    os::RunWhileWaiting([] { return false; }, 0);
  }
  EXPECT_FALSE(own.Echo());
  EXPECT_EQ(echoes, (std::vector<bool>{true, false}));
}

// Linked objects share a linked kind: the request asked last of any of them is the one that
// runs, and one run at once drops an older one held; own kinds stay each object's, and an
// object unlinked asks for itself again.
TEST_F(WaitLoopTest, LinkedObjectsShareTheLatestRequestOfALinkedKind) {
  std::vector<std::string> ran;
  os::THeldRequests a, b, c;
  a.Link(b);
  b.Link(c);
  auto linked = [&](os::THeldRequests& Who, const std::string& What) {
    return Who.RunOrHoldLinked(7, [&ran, What] { ran.push_back(What); });
  };
  HWND w = nullptr;
  w = RecordingWindow([&](UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    KillTimer(w, id);
    EXPECT_FALSE(linked(a, "a"));
    EXPECT_FALSE(linked(c, "c"));  // linked to a through b
    EXPECT_FALSE(a.RunOrHold(7, [&ran] { ran.push_back("a's own"); }));
    EXPECT_FALSE(c.RunOrHold(7, [&ran] { ran.push_back("c's own"); }));
    return 0;
  });
  SetTimer(w, 1, 100, nullptr);
  EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 1000), os::TWaitEnd::TimedOut);
  EXPECT_TRUE(a.Holds(7) && b.Holds(7));
  PumpAll();
  EXPECT_EQ(ran, (std::vector<std::string>{"c", "a's own", "c's own"}));

  ran.clear();
  {
    os::THeldRequests::TBusy busy(a);
    EXPECT_FALSE(linked(a, "held while a is busy"));
    EXPECT_TRUE(linked(b, "b at once"));  // later: the held one is needless
  }
  PumpAll();
  EXPECT_EQ(ran, std::vector<std::string>{"b at once"});

  ran.clear();
  b.Unlink(c);
  {
    os::THeldRequests::TBusy busy(a);
    EXPECT_FALSE(linked(a, "a after the busy spell"));
    EXPECT_TRUE(linked(c, "c unlinked"));
  }
  PumpAll();
  EXPECT_EQ(ran, (std::vector<std::string>{"c unlinked", "a after the busy spell"}));
}

// What a request asks in turn, after a wait begun inside it, is as old as the request: the
// echo neither runs nor drops the later request asked during that wait, which runs after. The
// same holds for what one change hands on in a TAskedTogether scope.
TEST_F(WaitLoopTest, TheEchoOfAnOlderRequestGivesWayToALaterOne) {
  std::vector<std::string> ran;
  os::THeldRequests list, combo;
  list.Link(combo);
  HWND w = nullptr;
  w = RecordingWindow([&](UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    KillTimer(w, id);
    EXPECT_FALSE(combo.RunOrHoldLinked(1, [&ran] { ran.push_back("later"); }));
    return 0;
  });
  auto waitForTheShare = [&] {
    SetTimer(w, 1, 100, nullptr);
    os::RunWhileWaiting([] { return false; }, 1000);
  };
  EXPECT_TRUE(list.RunOrHoldLinked(1, [&] {
    ran.push_back("first");
    waitForTheShare();
    EXPECT_FALSE(combo.RunOrHoldLinked(1, [&ran] { ran.push_back("echo"); }));
    os::TAskedTogether handedOn;
    EXPECT_FALSE(list.RunOrHoldLinked(1, [&ran] { ran.push_back("echo handed on"); }));
  }));
  PumpAll();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "later"}));

  ran.clear();
  {
    os::TAskedTogether one;
    waitForTheShare();
    EXPECT_FALSE(list.RunOrHoldLinked(1, [&ran] { ran.push_back("handed on"); }));
  }
  EXPECT_TRUE(list.RunOrHoldLinked(1, [&ran] { ran.push_back("asked anew"); }));
  PumpAll();
  EXPECT_EQ(ran, std::vector<std::string>{"asked anew"});
}

// An object asked again for what it names already (nothing of its own changes by it) asks only
// where that changes something: while a linked object's request of the kind is held (asked
// later, this one wins), and within a linked request of the kind, or what it hands on together,
// that the object has not carried out (it shows something older). Outside any request with
// nothing held, within one it carried out itself, of another kind, not linked, or of objects
// it is not linked with, nothing is asked.
TEST_F(WaitLoopTest, AnObjectAskedAgainForWhatItNamesAsksOnlyWhereThatChangesSomething) {
  std::vector<std::string> ran;
  os::THeldRequests list, combo, other;
  list.Link(combo);
  auto again = [&](os::THeldRequests& Who, const std::string& What, int Kind = 1) {
    return Who.RunOrHoldLinkedAgain(Kind, [&ran, What] { ran.push_back(What); });
  };
  EXPECT_FALSE(again(list, "nothing held"));
  PumpAll();
  EXPECT_TRUE(ran.empty());

  HWND w = nullptr;
  w = RecordingWindow([&](UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    KillTimer(w, id);
    EXPECT_FALSE(combo.RunOrHoldLinked(1, [&ran] { ran.push_back("combo's"); }));
    EXPECT_FALSE(again(other, "not linked"));
    EXPECT_FALSE(again(list, "list's, asked later"));
    return 0;
  });
  SetTimer(w, 1, 100, nullptr);
  EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 1000), os::TWaitEnd::TimedOut);
  PumpAll();
  EXPECT_EQ(ran, std::vector<std::string>{"list's, asked later"});

  ran.clear();
  EXPECT_TRUE(combo.RunOrHoldLinked(1, [&] {
    ran.push_back("combo's");
    EXPECT_FALSE(again(combo, "combo carried it out"));
    EXPECT_FALSE(again(other, "not linked"));
    EXPECT_FALSE(again(list, "another kind", 2));
    EXPECT_TRUE(again(list, "list behind"));
    EXPECT_FALSE(again(list, "list carried it out"));
  }));
  EXPECT_TRUE(combo.RunOrHoldLinked(1, [&] {
    os::TAskedTogether handedOn;
    EXPECT_TRUE(again(list, "handed on together"));
  }));
  EXPECT_TRUE(combo.RunOrHold(1, [&] { EXPECT_FALSE(again(list, "within a request not linked")); }));
  PumpAll();
  EXPECT_EQ(ran, (std::vector<std::string>{"combo's", "list behind", "handed on together"}));
}

// An object that goes during a wait its walk (or busy spell) runs in ends that wait at once:
// the wait raises EGoneDuringWait, and the walk knows its object is gone. Another
// object's end, or the end of one that does not walk here, ends nothing, nor does a wait that
// the code which freed it begins; a request runs in a walk of its object.
TEST_F(WaitLoopTest, AnObjectThatGoesDuringTheWaitOfItsWalkEndsTheWait) {
  auto walker = std::make_unique<os::THeldRequests>();
  auto bystander = std::make_unique<os::THeldRequests>();
  std::vector<os::TWaitEnd> nested;
  HWND w = nullptr;
  w = RecordingWindow([&](UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    KillTimer(w, id);
    if (id == 1) bystander.reset();
    if (id != 2) return 0;
    walker.reset();
    nested.push_back(os::RunWhileWaiting([] { return false; }, 0));
    return 0;
  });
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 2, 200, nullptr);
  const int64_t from = Elapsed();
  {
    os::THeldRequests::TWalk walk(*walker);
    EXPECT_THROW(os::RunWhileWaiting([] { return false; }, 5000), os::EGoneDuringWait);
    EXPECT_TRUE(walk.Gone());
  }
  EXPECT_EQ(Elapsed() - from, 200);
  EXPECT_EQ(bystander, nullptr);
  EXPECT_EQ(nested, std::vector<os::TWaitEnd>{os::TWaitEnd::TimedOut});

  // Freed by the very message that brings what the wait is for: the walk still ends there.
  walker = std::make_unique<os::THeldRequests>();
  SetTimer(w, 2, 100, nullptr);
  {
    os::THeldRequests::TWalk walk(*walker);
    EXPECT_THROW(os::RunWhileWaiting([&] { return walker == nullptr; }, 5000), os::EGoneDuringWait);
  }

  walker = std::make_unique<os::THeldRequests>();
  SetTimer(w, 2, 100, nullptr);
  bool after = false;
  EXPECT_THROW(walker->RunOrHold(1, [&] {
    os::RunWhileWaiting([] { return false; }, 5000);
    after = true;
  }),
               os::EGoneDuringWait);
  EXPECT_FALSE(after);
  EXPECT_EQ(os::RunWhileWaiting([] { return false; }, 100), os::TWaitEnd::TimedOut) << "no walk is left";

  // A request held until its object was no longer busy runs in a walk of it too, from the
  // message that carries it: the walk's end is the message's.
  walker = std::make_unique<os::THeldRequests>();
  {
    os::THeldRequests::TBusy busy(*walker);
    walker->RunOrHold(1, [&] {
      SetTimer(w, 2, 100, nullptr);
      os::RunWhileWaiting([] { return false; }, 5000);
      after = true;
    });
  }
  PumpAll();
  EXPECT_EQ(walker, nullptr) << "the request ran, and waited";
  EXPECT_FALSE(after);
}

// The end of a walk is no failure of the program: a handler of its failures (Exception, EAbort,
// std::exception) on the way lets it pass, so that nothing of the walk runs on; it ends with the
// message that began the walk. A wait that handled that message goes on, its own walk's object
// being there, and ends as it would have.
TEST_F(WaitLoopTest, TheEndOfAWalkPassesTheProgramsHandlersAndEndsWithItsMessage) {
  auto outer = std::make_unique<os::THeldRequests>();
  auto inner = std::make_unique<os::THeldRequests>();
  std::vector<std::string> seen;
  bool done = false;
  HWND w = nullptr;
  w = RecordingWindow([&](UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    KillTimer(w, id);
    if (id == 2) inner.reset();
    if (id == 3) done = true;
    if (id != 1) return 0;
    // The message begins a walk of inner, which waits; a handler of every failure is on the way.
    os::THeldRequests::TWalk walk(*inner);
    try {
      try {
        os::RunWhileWaiting([] { return false; }, 5000);
      } catch (const EAbort&) {
        seen.push_back("EAbort");
      }
      seen.push_back("went on");
    } catch (const Exception&) {
      seen.push_back("Exception");
    } catch (const std::exception&) {
      seen.push_back("std::exception");
    }
    seen.push_back("went on after the handlers");
    return 0;
  });
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 2, 200, nullptr);
  SetTimer(w, 3, 400, nullptr);
  const int64_t from = Elapsed();
  os::TWaitEnd end;
  {
    os::THeldRequests::TWalk walk(*outer);
    end = os::RunWhileWaiting([&] { return done; }, 5000);
    EXPECT_FALSE(walk.Gone());
  }
  EXPECT_EQ(end, os::TWaitEnd::Done);
  EXPECT_EQ(Elapsed() - from, 400) << "the outer wait ran on to its own end";
  EXPECT_EQ(inner, nullptr);
  EXPECT_TRUE(seen.empty()) << seen.front();

  // Its own object gone in the message's walk, the outer wait ends there too.
  inner = std::make_unique<os::THeldRequests>();
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 2, 200, nullptr);
  {
    os::THeldRequests::TWalk walk(*inner);
    EXPECT_THROW(os::RunWhileWaiting([] { return false; }, 5000), os::EGoneDuringWait);
  }
  EXPECT_TRUE(seen.empty());
}

}  // namespace
