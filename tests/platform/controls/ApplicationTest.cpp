/*
 * Checks the application's message loop from a headless fixture. Terminate ends Run, OnMessage
 * filters posted messages, OnIdle runs when the queue is empty, and HandleException picks where an
 * exception goes. Each test that makes a window with AllocateHWnd frees it with DeallocateHWnd at
 * the end.
 */
#include "tests/support/HeadlessApp.h"

#include "platform/os/WaitLoop.h"

namespace {

using test::HeadlessTest;

TEST_F(HeadlessTest, TerminateEndsRunAfterThePendingMessages) {
  int handled = 0;
  HWND w = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER) ++handled;
  });
  PostMessage(w, WM_USER, 0, 0);
  Application->Terminate();
  EXPECT_FALSE(Application->Terminated()) << "terminated once the quit request is handled";
  // This message is posted after Terminate and still reaches the window; the count of 2 shows Run
  // handles both before it ends.
  PostMessage(w, WM_USER, 0, 0);
  Application->Run();
  EXPECT_EQ(handled, 2);
  EXPECT_TRUE(Application->Terminated());
  DeallocateHWnd(w);
}

TEST_F(HeadlessTest, OnMessageSeesMessagesFirstAndCanHandleThem) {
  int reachedWindow = 0;
  HWND w = AllocateHWnd([&](TMessage& m) {
    if (m.Msg >= WM_USER) ++reachedWindow;
  });
  std::vector<UINT> seen;
  Application->OnMessage = [&](MSG& msg, bool& handled) {
    seen.push_back(msg.message);
    // Only WM_USER + 1 is marked handled, so it never reaches the window: seen lists both
    // messages, and reachedWindow counts just WM_USER.
    handled = msg.message == WM_USER + 1;
  };
  PostMessage(w, WM_USER, 0, 0);
  PostMessage(w, WM_USER + 1, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER, WM_USER + 1}));
  EXPECT_EQ(reachedWindow, 1);
  DeallocateHWnd(w);
}

TEST_F(HeadlessTest, OnIdleRunsWhenTheQueueIsEmpty) {
  int idle = 0;
  Application->OnIdle = [&](TObject* sender, bool& done) {
    EXPECT_EQ(sender, Application);
    ++idle;
    done = true;
  };
  // How often the queue empties in 10 units varies, so the test asks for at least one idle call,
  // not an exact count.
  App.RunFor(10);
  EXPECT_GE(idle, 1);
}

TEST_F(HeadlessTest, HandleExceptionGoesToOnExceptionAndEAbortIsSilent) {
  std::vector<std::string> reported;
  Application->OnException = [&](TObject*, const Exception& e) { reported.push_back(e.Message()); };
  auto raise = [](auto exception) {
    try {
      throw exception;
    } catch (...) {
      // HandleException gets no exception argument, so it is called inside the catch block that
      // holds the one being handled.
      Application->HandleException(Application);
    }
  };
  raise(EConvertError("bad number"));
  raise(EAbort("quiet"));
  // A type that is not an Exception still reaches OnException with its text, so "plain" shows up
  // in reported.
  raise(std::runtime_error("plain"));
  EXPECT_EQ(reported, (std::vector<std::string>{"bad number", "plain"}));
  // The end of a walk whose object went during a wait is no failure: it goes on, to the loop of
  // the message that began the walk.
  EXPECT_THROW(raise(os::EGoneDuringWait()), os::EGoneDuringWait);
  // Still 2: neither EAbort nor the rethrown exception was reported.
  EXPECT_EQ(reported.size(), 2u);
}

TEST_F(HeadlessTest, WithoutOnExceptionTheMessageGoesToStandardError) {
  testing::internal::CaptureStderr();
  try {
    throw EInOutError("File not found");
  } catch (...) {
    Application->HandleException(nullptr);
  }
  std::string written = testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("File not found"), std::string::npos);
}

TEST_F(HeadlessTest, AnExceptionEscapingAMessageDoesNotEndRun) {
  std::vector<std::string> reported;
  Application->OnException = [&](TObject*, const Exception& e) { reported.push_back(e.Message()); };
  HWND w = AllocateHWnd([&](TMessage& m) {
    // The exception from WM_USER goes to OnException, and Run goes on to WM_USER + 1, which ends
    // it.
    if (m.Msg == WM_USER) throw EInvalidOperation("broken handler");
    if (m.Msg == WM_USER + 1) Application->Terminate();
  });
  PostMessage(w, WM_USER, 0, 0);
  PostMessage(w, WM_USER + 1, 0, 0);
  Application->Run();
  EXPECT_EQ(reported, std::vector<std::string>{"broken handler"});
  DeallocateHWnd(w);
}

TEST_F(HeadlessTest, ExeNameIsTheExecutablePathTheTestChose) {
  EXPECT_EQ(Application->ExeName(), App.ExePath());
}

}  // namespace
