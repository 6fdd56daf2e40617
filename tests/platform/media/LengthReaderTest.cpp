// The length reader: files measured on its threads, taken in the list's order whatever order
// they finish in, a measurement's error raised where it is taken; while the owner waits the
// program runs (timers, posted messages) and input waits; a file that does not answer is given
// up at the limit of the program's clock and its thread replaced; a quit request stops the
// reader at once and stays for the owner's loop.
#include "platform/media/LengthReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/media/FileCalls.h"
#include "platform/os/Input.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Window.h"
#include "tests/support/HeadlessLoop.h"

namespace {

using TTaken = media::TLengthReader::TTaken;

// A flag one thread raises and others wait for; the long limit only keeps a broken reader from
// hanging the test.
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

// The files measured below, and which of them were: "a" answers once Released is raised (and
// AnswerMs more have passed, as a slow file's answer comes), the others at once.
struct TFiles {
  TSignal Released;
  int AnswerMs = 0;
  std::mutex Lock;
  std::vector<std::string> Measured;
};
std::string Measure(const std::shared_ptr<TFiles>& Files, const std::string& Path) {
  if (Path == "a" && !Files->Released.Wait()) return "never released";
  if (Path == "a") std::this_thread::sleep_for(std::chrono::milliseconds(Files->AnswerMs));
  std::lock_guard<std::mutex> lock(Files->Lock);
  Files->Measured.push_back(Path);
  return Path + " 00:01";
}

// A window that records what it is sent, with a timer of Period (none when 0); OnTick, when
// given, runs on the first tick, which is the last.
class TTimedWindow {
 public:
  explicit TTimedWindow(UINT Period, std::function<void()> OnTick = nullptr)
      : FWnd(AllocateHWnd([this](TMessage& M) {
          Messages.push_back(M.Msg);
          if (M.Msg != WM_TIMER || !FOnTick) return;
          KillTimer(FWnd, 1);
          FOnTick();
        })),
        FOnTick(std::move(OnTick)) {
    if (Period) SetTimer(FWnd, 1, Period, nullptr);
  }
  ~TTimedWindow() { DeallocateHWnd(FWnd); }
  HWND Handle() const { return FWnd; }
  int Count(UINT Msg) const { return static_cast<int>(std::count(Messages.begin(), Messages.end(), Msg)); }
  std::vector<UINT> Messages;

 private:
  HWND FWnd;
  std::function<void()> FOnTick;
};

class LengthReaderTest : public ::testing::Test {
 protected:
  ~LengthReaderTest() override {
    Files->Released.Raise();
    media::WaitForFileCalls(60000);
  }
  media::TLengthReader::TMeasure Measuring() {
    return [files = Files](const std::string& Path) { return Measure(files, Path); };
  }
  std::shared_ptr<TFiles> Files = std::make_shared<TFiles>();
};

// "a" is measured last: it waits until "c" is done; yet the lengths come in the list's order,
// and "b", whose measurement fails, raises its error where it is taken.
TEST_F(LengthReaderTest, LengthsComeInTheListsOrderAndErrorsWhereTheyAreTaken) {
  test::THeadlessLoop loop;
  auto cDone = std::make_shared<TSignal>();
  media::TLengthReader reader(
      {"a", "b", "c"},
      [cDone](const std::string& Path) -> std::string {
        if (Path == "a") cDone->Wait();
        if (Path == "b") throw std::runtime_error("unreadable");
        if (Path == "c") cDone->Raise();
        return Path + " 00:01";
      },
      3);
  EXPECT_EQ(reader.Count(), 3u);
  EXPECT_EQ(reader.Take(0).Text, "a 00:01");
  EXPECT_THROW(reader.Take(1), std::runtime_error);
  const TTaken c = reader.Take(2);
  EXPECT_EQ(c.Kind, TTaken::Measured);
  EXPECT_EQ(c.Text, "c 00:01");
}

// While the owner waits for "a" the program runs: a posted message is handled, and the timer's
// one tick, which is what lets "a" answer, comes once the owner's quick wait is over; the answer,
// a moment later, wakes the owner at once. A press waits for the owner's loop. (Real time: the
// file answers on a thread of its own.)
TEST_F(LengthReaderTest, WhileTheOwnerWaitsTheProgramRunsAndInputWaits) {
  test::THeadlessLoop loop(test::LocalDateTime(2026, 1, 5, 8, 0, 0), test::THeadlessLoop::RealTime);
  Files->AnswerMs = 50;
  TTimedWindow window(media::kQuickAnswerMs + 100, [this] { Files->Released.Raise(); });
  PostMessage(window.Handle(), WM_USER, 0, 0);
  os::TInputEvent press;
  press.Kind = os::TInputEvent::ButtonDown;
  os::PostInput(press);
  media::TLengthReader reader({"a"}, Measuring());
  const TTaken a = reader.Take(0);
  EXPECT_EQ(a.Kind, TTaken::Measured);
  EXPECT_EQ(a.Text, "a 00:01");
  EXPECT_EQ(window.Count(WM_USER), 1);
  EXPECT_EQ(window.Count(WM_TIMER), 1);
  EXPECT_TRUE(os::NextInputDeadline()) << "the press still waits";
  EXPECT_LT(loop.ElapsedMs(), media::kFileTimeLimitMs) << "the answer did not wake the owner";
}

// A file that does not answer is given up once 5 s of the program's clock have passed since the
// owner began to wait for it (a timer ticking meanwhile), and the reader, its only thread held
// by that file, measures the next one on another. Neither the reader's end nor the owner waits
// for the held thread.
TEST_F(LengthReaderTest, AFileThatDoesNotAnswerIsGivenUpAtTheLimitAndItsThreadReplaced) {
  test::THeadlessLoop loop;
  TTimedWindow window(1500);
  {
    media::TLengthReader reader({"a", "b"}, Measuring(), 1);
    const TTaken a = reader.Take(0);
    EXPECT_EQ(a.Kind, TTaken::NoAnswer);
    EXPECT_EQ(a.Text, "The file did not answer within 5 s");
    EXPECT_EQ(loop.ElapsedMs(), media::kFileTimeLimitMs);
    EXPECT_EQ(window.Count(WM_TIMER), 3);
    const TTaken b = reader.Take(1);
    EXPECT_EQ(b.Kind, TTaken::Measured);
    EXPECT_EQ(b.Text, "b 00:01");
  }
  EXPECT_GE(media::FileCallsUnderWay(), 1) << "the thread still held by the file";
  Files->Released.Raise();
  EXPECT_TRUE(media::WaitForFileCalls(60000)) << "the held thread ends once its file answers";
}

// A quit request stops the reader at once, whether it was there before a length that has come
// already or comes while the owner waits (from a timer): no length is taken any more, the thread
// measures no more files, and the request stays for the owner's loop.
TEST_F(LengthReaderTest, AQuitRequestStopsTheReaderAtOnceAndStaysForTheOwner) {
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "quit before the wait" : "quit during the wait");
    Files = std::make_shared<TFiles>();
    test::THeadlessLoop loop;
    TTimedWindow window(before ? 0 : 2000, [] { PostQuitMessage(3); });
    media::TLengthReader reader({"b", "a", "c"}, Measuring(), 1);
    if (before) {
      PostQuitMessage(3);
    } else {
      EXPECT_EQ(reader.Take(0).Text, "b 00:01");
    }
    EXPECT_EQ(reader.Take(before ? 0 : 1).Kind, TTaken::Stopped);
    EXPECT_EQ(loop.ElapsedMs(), before ? 0 : 2000);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(reader.Take(2).Kind, TTaken::Stopped);
    EXPECT_EQ(loop.ElapsedMs(), before ? 0 : 2000);
    Files->Released.Raise();
    ASSERT_TRUE(media::WaitForFileCalls(60000));
    std::lock_guard<std::mutex> lock(Files->Lock);
    EXPECT_EQ(std::count(Files->Measured.begin(), Files->Measured.end(), "c"), 0) << "measured after the stop";
  }
}

}  // namespace
