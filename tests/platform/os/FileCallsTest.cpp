// The calls on a file on a thread of its own and the window's thread's wait for them: what
// tells two states of a file apart; what the window handles before and during a wait; an answer
// that wakes the waiting window at once; a file that does not answer costs only itself, and the
// share the window gave up with it is looked at again; a wait for a file said not to block has
// its limit; under a virtual clock a call at work is waited for, not the clock.
#include "platform/os/FileCalls.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/FileLooks.h"
#include "platform/os/FileSystem.h"
#include "tests/platform/os/OsFixture.h"
#include "tests/support/ProgramEnd.h"
#include "tests/support/StalledFiles.h"

namespace {

// Two stats of a file differ by one field each: every field tells the states apart.
TEST(FileMarkTest, EachFieldTellsTwoStatesOfAFileApart) {
  struct stat base{};
  base.st_dev = 1;
  base.st_ino = 2;
  base.st_size = 3;
  base.st_mtim = {4, 5};
  base.st_ctim = {6, 7};
  const std::vector<void (*)(struct stat&)> changes = {
      [](struct stat& s) { s.st_dev = 9; },         [](struct stat& s) { s.st_ino = 9; },
      [](struct stat& s) { s.st_size = 9; },        [](struct stat& s) { s.st_mtim.tv_nsec = 9; },
      [](struct stat& s) { s.st_ctim.tv_nsec = 9; }, [](struct stat& s) { s.st_ctim.tv_sec = 9; }};
  for (size_t i = 0; i < changes.size(); ++i) {
    struct stat changed = base;
    changes[i](changed);
    EXPECT_NE(os::MarkOf(changed), os::MarkOf(base)) << "change " << i;
  }
  EXPECT_EQ(os::MarkOf(base), os::MarkOf(base));
}

class FileCallsTest : public OsTest {
 protected:
  FileCallsTest() { os::SetFileSystem(&Files); }
  ~FileCallsTest() override {
    if (FAnswer.joinable()) FAnswer.join();
    Files.AnswerAll();
    os::WaitForFileCalls(10000);
    os::SetFileSystem(nullptr);
    std::error_code ignored;
    if (!FDir.empty()) std::filesystem::remove_all(FDir, ignored);
  }
  // A call on a file of a share that answers Ms milliseconds of real time from now: 2.
  std::shared_ptr<os::TFileCall<int>> AnsweringAfter(int64_t Ms) {
    Files.Stall("/share");
    FAnswer = std::thread([this, Ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
      Files.Answer("/share");
    });
    return os::CallOnFile<int>(
        "/share/a",
        [] {
          os::CurrentFileSystem().Reach("/share/a", os::TReach::Contents);
          return 2;
        },
        false);
  }
  // A look of the window's thread at Path, giving up its share with it: 0 when it answered
  // (counting in Asked that the file system was asked), else os::kNoAnswer.
  int Look(const std::string& Path) {
    int end = 0;
    os::CallWithinLimit<int>(
        Path,
        [this, Path] {
          ++Asked;
          os::CurrentFileSystem().Reach(Path, os::TReach::Facts);
          return 0;
        },
        &end, os::ShareOf(Path));
    return end;
  }
  // A call on Path that does not hold the window (a player's open), on the file's thread: 0
  // when it answered, else the text of its refusal.
  std::string Aside(const std::string& Path) {
    auto call = os::CallOnFile<int>(
        Path,
        [this, Path] {
          ++Asked;
          os::CurrentFileSystem().Reach(Path, os::TReach::Facts);
          return 0;
        },
        false, os::TWaiter::Aside);
    call->WaitFor(10000);
    try {
      return std::to_string(call->Take());
    } catch (const os::ENoAnswer& e) {
      return e.what();
    }
  }
  int64_t Now() { return Clock.MonotonicMs(); }
  // A folder of the test's own, gone with it.
  const std::string& TempDir() {
    if (FDir.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "ostrovel-calls-XXXXXX").string();
      FDir = mkdtemp(pattern.data());
    }
    return FDir;
  }
  // A recording window whose timer falls due Ms from now.
  void TickAt(UINT Ms) { SetTimer(RecordingWindow(), 1, Ms, nullptr); }

  test::StalledFiles Files;
  std::atomic<int> Asked{0};

 private:
  std::thread FAnswer;
  std::string FDir;
};

// Between two calls in a row (the rows of an import) the window handles what fell due; a wait
// for a file that answers within the quick wait handles nothing.
TEST_F(FileCallsTest, WhatFellDueRunsBeforeAWaitAndNothingDuringAQuickAnswer) {
  HWND w = RecordingWindow();
  PostMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(os::AwaitAnswer(*AnsweringAfter(100), true), os::TAwaited::Answered);
  EXPECT_TRUE(Received.empty()) << "the quick wait handles no message";
  auto next = os::CallOnFile<int>("/nowhere", [] { return 1; }, true);
  EXPECT_EQ(os::AwaitOnWindowThread(*next, false), os::TAwaited::Answered);
  EXPECT_EQ(Messages(), std::vector<UINT>{WM_USER}) << "what was due ran before the wait";
}

// A file that answers while the window waits (past the quick wait) wakes it at once, not at the
// limit. (Real time: the file answers on a thread of its own.)
TEST_F(FileCallsTest, AnAnswerDuringTheWaitWakesTheWindowAtOnce) {
  rtl::SetClock(nullptr);
  const auto from = std::chrono::steady_clock::now();
  auto call = AnsweringAfter(os::kQuickAnswerMs + 300);
  EXPECT_EQ(os::AwaitAnswer(*call, true), os::TAwaited::Answered);
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::milliseconds(os::kFileTimeLimitMs))
      << "the answer did not wake the window";
  EXPECT_EQ(call->Take(), 2);
}

// A share of which one file hangs: the window waits for that file once and gives up the share
// with it, which spares it only the wait: its looks there fail at once, the file system unasked,
// while a call that does not hold the window (a player's open) goes on and answers; its answer
// makes the share answer again, and the window's looks there go on. The hung file itself refuses
// every call, whoever waits, while its call still hangs.
TEST_F(FileCallsTest, AFileThatDoesNotAnswerCostsOnlyItselfAndWhatMustWaitForIt) {
  Files.Share("/share");
  Files.Stall("/share/hung.mp3");
  const int64_t from = Now();
  EXPECT_EQ(Look("/share/hung.mp3"), os::kNoAnswer);
  EXPECT_EQ(Now() - from, os::kFileTimeLimitMs);
  Asked = 0;
  EXPECT_EQ(Look("/share/b.mp3"), os::kNoAnswer);
  EXPECT_EQ(Asked, 0) << "the window's look at the given-up share fails at once";
  EXPECT_EQ(Aside("/share/b.mp3"), "0") << "a call that does not hold the window is never refused for its share";
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Look("/share/c.mp3"), 0) << "the share answered with it";
  EXPECT_EQ(Asked, 2);
  EXPECT_EQ(Aside("/share/hung.mp3"), "The file still does not answer: /share/hung.mp3");
  EXPECT_EQ(Look("/share/hung.mp3"), os::kNoAnswer);
  EXPECT_EQ(Asked, 2) << "the hung file is not asked again";
  EXPECT_EQ(Now() - from, os::kFileTimeLimitMs);
}

// A folder's listing that looks at its entries' facts asks the file system for each: one entry
// that does not answer holds the listing, which is given up with the share it lies on.
TEST_F(FileCallsTest, AListingOfAFolderWithAHungEntryHangsWithIt) {
  const std::string dir = TempDir();
  std::ofstream(dir + "/a.mp3") << "a";
  std::ofstream(dir + "/hung.mp3") << "h";
  Files.Share(dir);
  Files.Stall(dir + "/hung.mp3");
  std::vector<os::TFolderEntry> entries;
  EXPECT_EQ(os::ListFolderWithinLimit(dir, entries, {.Facts = false}, os::ShareOf(dir)), 0) << "names only";
  EXPECT_EQ(os::ListFolderWithinLimit(dir, entries, {.Facts = true}, os::ShareOf(dir)), os::kNoAnswer);
  EXPECT_EQ(Look(dir + "/a.mp3"), os::kNoAnswer) << "the share was given up with it";
}

// A share given up is looked at again a while later: the fresh look is waited for a moment only
// (the program's clock does not move) and, unanswered, spares the window another while; the
// first look that answers makes the share answer, though its hung file still hangs.
TEST_F(FileCallsTest, AShareGivenUpIsLookedAtAgainAndAnswersWithItsFirstAnswer) {
  Files.Share("/share");
  Files.Stall("/share/hung.mp3");
  Files.Stall("/share/slow.mp3");
  EXPECT_EQ(Look("/share/hung.mp3"), os::kNoAnswer);
  Asked = 0;
  EXPECT_EQ(Look("/share/slow.mp3"), os::kNoAnswer);
  EXPECT_EQ(Asked, 0);
  Clock.Advance(os::kLookAgainMs);
  const int64_t from = Now();
  EXPECT_EQ(Look("/share/slow.mp3"), os::kNoAnswer);
  EXPECT_EQ(Asked, 1) << "a fresh look went to the share";
  EXPECT_EQ(Now(), from) << "and was waited for a moment only";
  EXPECT_EQ(Look("/share/b.mp3"), os::kNoAnswer);
  EXPECT_EQ(Asked, 1) << "the fresh look that did not answer spares the window another while";
  Clock.Advance(os::kLookAgainMs - 1);
  EXPECT_EQ(Look("/share/b.mp3"), os::kNoAnswer);
  Clock.Advance(1);
  EXPECT_EQ(Look("/share/b.mp3"), 0);
  EXPECT_EQ(Look("/share/c.mp3"), 0);
  EXPECT_EQ(Asked, 3);
  EXPECT_EQ(Look("/share/hung.mp3"), os::kNoAnswer);
  EXPECT_EQ(Asked, 3);
}

// The fresh look is given the quick wait only, even when it is at work (not held): a share that
// answers it two seconds later is given up again meanwhile.
TEST_F(FileCallsTest, AFreshLookIsWaitedForAMomentOnly) {
  Files.Share("/share");
  Files.Stall("/share/hung.mp3");
  EXPECT_EQ(Look("/share/hung.mp3"), os::kNoAnswer);
  Clock.Advance(os::kLookAgainMs);
  Files.Stall("/share/late.mp3", false);  // on a thread of its own; its facts are not held
  int end = 0;
  std::shared_future<void> late =
      std::async(std::launch::async, [] { std::this_thread::sleep_for(std::chrono::seconds(2)); }).share();
  os::CallWithinLimit<int>(
      "/share/late.mp3",
      [late] {
        late.wait();
        return 0;
      },
      &end, os::ShareOf("/share/late.mp3"));
  EXPECT_EQ(end, os::kNoAnswer);
}

// Waits in real time up to a long safety limit for Released, then lets the share answer: a wait
// that never ends fails the test instead of hanging it.
class TSafetyAnswer {
 public:
  explicit TSafetyAnswer(test::StalledFiles& Files)
      : FThread([this, &Files] {
          std::unique_lock<std::mutex> lock(FLock);
          FChanged.wait_for(lock, std::chrono::seconds(30), [this] { return FReleased; });
          lock.unlock();
          Files.AnswerAll();
        }) {}
  ~TSafetyAnswer() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FReleased = true;
    }
    FChanged.notify_all();
    FThread.join();
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FReleased = false;
  std::thread FThread;
};

// A call on a file its caller said cannot block that blocks after all is not waited for without
// end: it is given up as a file that does not answer, and the file refuses the next call at once.
// Nothing runs during such a wait (its caller expects none), and the program's time stands.
TEST_F(FileCallsTest, AFileSaidNotToBlockThatBlocksIsGivenUp) {
  Files.Stall("/share");
  TSafetyAnswer safety(Files);
  TickAt(1000);
  const int64_t from = Now();
  auto call = os::CallOnFile<int>(
      "/share/a",
      [] {
        os::CurrentFileSystem().Reach("/share/a", os::TReach::Contents);
        return 2;
      },
      false);
  EXPECT_EQ(os::AwaitAnswer(*call, false), os::TAwaited::NoAnswer);
  EXPECT_EQ(Now(), from);
  EXPECT_TRUE(Received.empty());
  auto next = os::CallOnFile<int>("/share/a", [] { return 3; }, false);
  EXPECT_TRUE(next->Failed());
}

// Under the virtual clock, a call at work that the file system does not hold (a slow real call)
// is waited for, not the clock: it answers with no time of the program's passed, and the timer
// due meanwhile has not ticked.
TEST_F(FileCallsTest, UnderAVirtualClockACallAtWorkIsWaitedForNotTheClock) {
  TickAt(1000);
  const int64_t from = Now();
  auto call = os::CallOnFile<int>(
      "/share/a",
      [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(os::kQuickAnswerMs + 300));
        return 2;
      },
      false);
  EXPECT_EQ(os::AwaitAnswer(*call, true), os::TAwaited::Answered);
  EXPECT_EQ(Now(), from);
  EXPECT_TRUE(Received.empty());
  EXPECT_EQ(call->Take(), 2);
}

// A call on a file given up for not answering comes back only when the file answers, which may
// be while the process ends: the file system it looks through is still there then.
void LookAsALateCallDoes() {
  struct stat st{};
  os::StatFile("/", st);
}

TEST(FileCallsEndTest, ACallThatAnswersWhileTheProcessEndsFindsTheFileSystem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(test::EndWhileAThreadReaches(LookAsALateCallDoes), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
