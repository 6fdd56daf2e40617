// The length reader: files measured on its threads, taken in the list's order whatever order
// they finish in, a measurement's error raised where it is taken; while the owner waits the
// program runs (timers, posted messages) and input waits; a file that does not answer is given
// up at the limit of the program's clock, its thread held there until it answers, and the
// threads a share that does not answer holds stay within the reader's most; a quit request
// stops the reader at once and stays for the owner's loop.
#include "platform/media/LengthReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/media/FileCalls.h"
#include "platform/os/Input.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Window.h"
#include "tests/platform/media/SlowShare.h"
#include "tests/support/HeadlessLoop.h"
#include "tests/support/SimulatedEngine.h"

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

// The files measured below, and which of them were: those Held do not answer until Answer
// (then AnswerMs more pass, as a slow file's answer comes), the others answer at once. A minute
// after the files were made, every held file answers: a reader that waits for one for ever
// fails the test instead of hanging it.
struct TFiles {
  const std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::mutex Lock;
  std::condition_variable Changed;
  std::set<std::string> Held{"a"};
  int Holding = 0;  // measurements held now
  int AnswerMs = 0;
  std::vector<std::string> Measured;

  void Answer(const std::string& Path) {
    {
      std::lock_guard<std::mutex> lock(Lock);
      Held.erase(Path);
    }
    Changed.notify_all();
  }
  void AnswerAll() {
    {
      std::lock_guard<std::mutex> lock(Lock);
      Held.clear();
    }
    Changed.notify_all();
  }
  // Waits until Count measurements are held, or Path has been measured; the long limit only
  // keeps a broken reader from hanging the test.
  bool AwaitHolding(int Count) { return Await([&] { return Holding == Count; }); }
  bool AwaitMeasured(const std::string& Path) {
    return Await([&] { return std::count(Measured.begin(), Measured.end(), Path) != 0; });
  }

 private:
  bool Await(const std::function<bool()>& Done) {
    std::unique_lock<std::mutex> lock(Lock);
    return Changed.wait_for(lock, std::chrono::seconds(60), Done);
  }
};
std::string Measure(const std::shared_ptr<TFiles>& Files, const std::string& Path) {
  std::unique_lock<std::mutex> lock(Files->Lock);
  if (Files->Held.count(Path)) {
    ++Files->Holding;
    Files->Changed.notify_all();
    const bool answered = Files->Changed.wait_until(lock, Files->Deadline, [&] { return !Files->Held.count(Path); });
    --Files->Holding;
    if (!answered) return "never answered";
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(Files->AnswerMs));
    lock.lock();
  }
  Files->Measured.push_back(Path);
  Files->Changed.notify_all();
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

// The engine the reader asks whether a file may block, for as long as this lives.
struct TEngineInUse {
  explicit TEngineInUse(media::Engine* Engine) { media::SetEngine(Engine); }
  ~TEngineInUse() { media::SetEngine(nullptr); }
  TEngineInUse(const TEngineInUse&) = delete;
  TEngineInUse& operator=(const TEngineInUse&) = delete;
};

class LengthReaderTest : public ::testing::Test {
 protected:
  ~LengthReaderTest() override {
    Files->AnswerAll();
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
  TTimedWindow window(media::kQuickAnswerMs + 100, [this] { Files->AnswerAll(); });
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
// by that file, measures the next one on another that it starts then. Neither the reader's end nor the owner waits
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
  Files->AnswerAll();
  EXPECT_TRUE(media::WaitForFileCalls(60000)) << "the held thread ends once its file answers";
}

// A file on a slow share whose calls keep answering, each within the limit, is waited for however
// long its measurement takes (four calls, 13 s in all); one whose call stops answering is given up
// 5 s after its last call answered, not 5 s after the owner began to wait for it.
TEST_F(LengthReaderTest, AFileWhoseCallsKeepAnsweringIsWaitedForAndOneIsGivenUpAtTheLimitFromItsLastAnswer) {
  test::THeadlessLoop loop;
  test::SimulatedEngine inner;
  inner.AddFile("share/a", 61000);
  inner.AddFile("share/b", 62000);
  const std::map<std::string, std::vector<int64_t>> delays{{"share/a", {3000, 4000, 2000, 4000}},
                                                           {"share/b", {2000, -1, 0, 0}}};
  mediatest::TSlowShare share(
      inner, "share", 4, [&delays](const std::string& Path, int Call) { return delays.at(Path).at(Call); }, 2);
  TEngineInUse inUse(&share);
  media::TLengthReader reader(
      {"share/a", "share/b"}, [&share](const std::string& Path) { return std::to_string(*share.ProbeLengthMs(Path)); },
      1);
  const TTaken a = reader.Take(0);
  EXPECT_EQ(a.Kind, TTaken::Measured);
  EXPECT_EQ(a.Text, "61000");
  EXPECT_EQ(loop.ElapsedMs(), 13000);
  const TTaken b = reader.Take(1);
  EXPECT_EQ(b.Kind, TTaken::NoAnswer);
  EXPECT_EQ(b.Text, "The file did not answer within 5 s");
  EXPECT_EQ(loop.ElapsedMs(), 15000 + media::kFileTimeLimitMs);
}

// A share that answers no file holds no more of the reader's threads than kMaxThreads however
// many files it has: with every thread held, the files after are given up at the limit without
// another thread, saying why (s5 too, which the engine takes for a file that cannot block: no
// thread will come to it). A held thread measures on once its file answers, passing over the
// files given up meanwhile.
TEST_F(LengthReaderTest, FilesThatDoNotAnswerHoldNoMoreThanTheReadersThreadsAndAHeldOneMeasuresOnOnceItsFileAnswers) {
  test::THeadlessLoop loop;
  test::SimulatedEngine engine;  // says which files may block: s0 to s4
  TEngineInUse inUse(&engine);
  const size_t threads = media::TLengthReader::kMaxThreads;
  std::vector<std::string> paths;
  for (size_t i = 0; i < threads + 2; ++i) {
    paths.push_back("s" + std::to_string(i));
    if (i <= threads) engine.StallFile(paths.back());
  }
  paths.push_back("x");
  {
    std::lock_guard<std::mutex> lock(Files->Lock);
    Files->Held = {paths.begin(), paths.end() - 1};
  }
  media::TLengthReader reader(paths, Measuring(), threads);
  ASSERT_TRUE(Files->AwaitHolding(static_cast<int>(threads)));
  for (size_t i = 0; i < threads + 2; ++i) {
    SCOPED_TRACE(paths[i]);
    const TTaken taken = reader.Take(i);
    ASSERT_EQ(taken.Kind, TTaken::NoAnswer);
    ASSERT_EQ(taken.Text, i < threads ? "The file did not answer within 5 s"
                                      : "No thread was free to measure the file within 5 s: the files before it "
                                        "that do not answer hold them all");
    EXPECT_EQ(loop.ElapsedMs(), static_cast<int64_t>(i + 1) * media::kFileTimeLimitMs);
  }
  EXPECT_EQ(media::FileCallsUnderWay(), static_cast<int>(threads));
  EXPECT_EQ(media::TLengthReader::ThreadsAlive(), static_cast<int>(threads));
  Files->Answer("s0");
  ASSERT_TRUE(Files->AwaitMeasured("x"));
  EXPECT_EQ(reader.Take(threads + 2).Text, "x 00:01");
  std::lock_guard<std::mutex> lock(Files->Lock);
  EXPECT_EQ(Files->Measured, (std::vector<std::string>{"s0", "x"}));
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
    Files->AnswerAll();
    ASSERT_TRUE(media::WaitForFileCalls(60000));
    std::lock_guard<std::mutex> lock(Files->Lock);
    EXPECT_EQ(std::count(Files->Measured.begin(), Files->Measured.end(), "c"), 0) << "measured after the stop";
  }
}

}  // namespace
