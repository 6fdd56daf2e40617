// The calls on a file on a thread of its own and the window's thread's wait for them: what
// tells two states of a file apart; what the window handles before and during a wait; an answer
// that wakes the waiting window at once.
#include "platform/os/FileCalls.h"

#include <chrono>
#include <thread>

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
  test::StalledFiles Files;

 private:
  std::thread FAnswer;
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
