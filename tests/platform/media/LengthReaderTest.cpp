// The length reader: files measured on its threads, taken in the list's order whatever order
// they finish in, a measurement's error raised where it is taken, the windows repainted (and
// nothing else handled) while the owner waits, and a quit request kept for the owner's loop.
#include "platform/media/LengthReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "platform/os/MessageLoop.h"
#include "platform/os/Painting.h"
#include "platform/os/WindowDC.h"
#include "tests/support/HeadlessLoop.h"

namespace {

// A flag one thread raises and another waits for; the long limit only keeps a broken reader
// from hanging the test.
class TSignal {
 public:
  void Raise() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FRaised = true;
    }
    FChanged.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> lock(FLock);
    return FChanged.wait_for(lock, std::chrono::seconds(60), [this] { return FRaised; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FRaised = false;
};

class LengthReaderTest : public ::testing::Test {
 protected:
  test::THeadlessLoop Loop;
};

// "a" is measured last: it waits until "c" is done; yet the lengths come in the list's order,
// and "b", whose measurement fails, raises its error where it is taken.
TEST_F(LengthReaderTest, LengthsComeInTheListsOrderAndErrorsWhereTheyAreTaken) {
  TSignal cDone;
  media::TLengthReader reader(
      {"a", "b", "c"},
      [&cDone](const std::string& Path) -> std::string {
        if (Path == "a") cDone.Wait();
        if (Path == "b") throw std::runtime_error("unreadable");
        if (Path == "c") cDone.Raise();
        return Path + " 00:01";
      },
      3);
  EXPECT_EQ(reader.Count(), 3u);
  EXPECT_EQ(reader.Take(0), "a 00:01");
  EXPECT_THROW(reader.Take(1), std::runtime_error);
  EXPECT_EQ(reader.Take(2), "c 00:01");
}

// The first length is measured only once the window has repainted: it can only come while the
// owner, waiting for it, paints its windows. A message posted meanwhile waits for the loop.
TEST_F(LengthReaderTest, TheWindowsRepaintWhileTheOwnerWaitsAndNothingElseRuns) {
  TSignal painted;
  int paints = 0;
  int posted = 0;
  WNDCLASS wc;
  wc.lpszClassName = "LengthReaderTestWindow";
  wc.lpfnWndProc = MakeWndProc([&](HWND Wnd, UINT Msg, WPARAM W, LPARAM L) -> LRESULT {
    if (Msg == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(Wnd, &ps);
      EndPaint(Wnd, &ps);
      ++paints;
      painted.Raise();
      return 0;
    }
    if (Msg == WM_USER + 1) ++posted;
    return DefWindowProc(Wnd, Msg, W, L);
  });
  RegisterClass(wc);
  HWND window = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  Loop.RunFor(0);
  const int paintsBefore = paints;
  PostMessage(window, WM_USER + 1, 0, 0);
  InvalidateRect(window, nullptr, FALSE);
  {
    media::TLengthReader reader({"a"}, [&painted](const std::string&) {
      return std::string(painted.Wait() ? "00:03" : "never painted");
    });
    EXPECT_EQ(reader.Take(0), "00:03");
  }
  EXPECT_EQ(paints, paintsBefore + 1);
  EXPECT_EQ(posted, 0);
  Loop.RunFor(0);
  EXPECT_EQ(posted, 1);
  DestroyWindow(window);
  UnregisterClass(wc.lpszClassName);
}

// A quit request that comes while the owner waits is left for the owner's own loop, and the
// lengths still come.
TEST_F(LengthReaderTest, AQuitRequestIsKeptForTheOwnersLoop) {
  PostQuitMessage(3);
  media::TLengthReader reader({"a", "b"}, [](const std::string& Path) { return Path; }, 1);
  EXPECT_EQ(reader.Take(0), "a");
  EXPECT_EQ(reader.Take(1), "b");
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
