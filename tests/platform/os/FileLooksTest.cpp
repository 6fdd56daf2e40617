// The window's thread's looks at files: a share that stops answering costs the window the
// limit once, its timers running meanwhile; until it answers, every later look at it, below it
// or on the share a look gave up fails at once, without asking the file system; once it
// answers, it is looked at again. A quit request stops every look; a long run of looks lets
// the timers keep their time. Time is virtual; the tests' file system stands in for the share.
#include "platform/os/FileLooks.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/os/Painting.h"
#include "platform/os/WaitLoop.h"
#include "platform/os/WindowPos.h"
#include "tests/platform/os/OsFixture.h"
#include "tests/platform/os/SlowFiles.h"
#include "tests/support/HeldShare.h"
#include "tests/support/StalledFiles.h"

namespace {

namespace fs = std::filesystem;

class FileLooksTest : public OsTest {
 protected:
  FileLooksTest() {
    std::string pattern = (fs::temp_directory_path() / "ostrovel-looks-XXXXXX").string();
    Dir = mkdtemp(pattern.data());
    Share = Dir + "/share";
    Other = Dir + "/other";
    fs::create_directories(Share + "/sub");
    fs::create_directories(Other);
    std::ofstream(Share + "/a.mp3") << "a";
    os::SetFileSystem(&Files);
  }
  ~FileLooksTest() override {
    Files.AnswerAll();
    os::WaitForFileCalls(10000);
    os::SetFileSystem(nullptr);
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  // A window whose timer ticks every Ms of the program's clock; Ticks counts them.
  void TickEvery(UINT Ms) { SetTimer(RecordingWindow(), 1, Ms, nullptr); }
  int Ticks() const {
    return static_cast<int>(std::count_if(Received.begin(), Received.end(), [](const TReceived& r) { return r.Msg == WM_TIMER; }));
  }
  int64_t Now() { return Clock.MonotonicMs(); }
  // A folder of 20 files beside the share (for a slow share of its own).
  std::string TwentyFiles() {
    const std::string path = Dir + "/slow";
    fs::create_directories(path);
    for (int i = 0; i < 20; ++i) std::ofstream(path + "/" + std::to_string(i) + ".wav") << "w";
    return path;
  }
  static std::vector<std::string> Names(std::vector<os::TFolderEntry> Entries) {
    std::vector<std::string> names;
    for (const auto& e : Entries) names.push_back(e.Name);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Dir, Share, Other;
  test::StalledFiles Files;
};

TEST_F(FileLooksTest, AShareThatDoesNotAnswerCostsTheLimitOnceAndIsLookedAtAgainOnceItAnswers) {
  Files.Stall(Share);
  TickEvery(1000);
  std::vector<os::TFolderEntry> entries;
  const int64_t from = Now();
  EXPECT_EQ(os::ListFolderWithinLimit(Share, entries), os::kNoAnswer);
  EXPECT_EQ(Now() - from, os::kFileTimeLimitMs) << "given up at the limit of the program's clock";
  EXPECT_EQ(Ticks(), 4) << "the timers ticked every second of the wait";

  // Until it answers: the share, and what lies below it, fail at once, the file system unasked.
  const size_t asked = Files.Looks().size();
  struct stat st{};
  EXPECT_EQ(os::ListFolderWithinLimit(Share, entries), os::kNoAnswer);
  EXPECT_EQ(os::StatWithinLimit(Share + "/a.mp3", st), os::kNoAnswer);
  EXPECT_EQ(Now() - from, os::kFileTimeLimitMs);
  EXPECT_EQ(Files.Looks().size(), asked);
  EXPECT_EQ(os::StatWithinLimit(Other, st), 0) << "a folder beside it answers";

  Files.Answer(Share);
  ASSERT_TRUE(os::WaitForFileCalls(10000));
  EXPECT_EQ(os::ListFolderWithinLimit(Share, entries), 0);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"a.mp3", "sub"}));
}

// Looks do not nest: one asked by what a wait handles (a timer's handler, here during the wait
// for a share's listing) does not start but answers kDeferred at once, asking nothing of the file
// system, so that the wait it runs in keeps its limit; a file that cannot block is looked at.
TEST_F(FileLooksTest, ALookAskedDuringAWaitDoesNotStart) {
  Files.Stall(Share);
  int nested = -1, beside = -1;
  int64_t askedAt = -1;
  HWND w = nullptr;
  w = RecordingWindow([&](UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    KillTimer(w, 1);
    struct stat st{};
    nested = os::StatWithinLimit(Share + "/a.mp3", st);
    beside = os::StatWithinLimit(Other, st);
    askedAt = Now();
    return 0;
  });
  SetTimer(w, 1, 1000, nullptr);
  const int64_t from = Now();
  std::vector<os::TFolderEntry> entries;
  EXPECT_EQ(os::ListFolderWithinLimit(Share, entries), os::kNoAnswer);
  EXPECT_EQ(Now() - from, os::kFileTimeLimitMs);
  EXPECT_EQ(askedAt - from, 1000);
  EXPECT_EQ(nested, os::kDeferred);
  EXPECT_TRUE(os::GaveUp(nested));
  EXPECT_EQ(beside, 0);
  EXPECT_EQ(Files.Looks(), std::multiset<std::string>{Share});
}

// The same on a real share: a fanotify listener holds every listing of a folder unanswered, on
// the real clock and the disk's own file system. A timer (the schedule's tick, every second)
// looks at the held folder while the window's thread waits for it: none of those looks starts,
// the ticks keep coming, and the wait ends at its limit.
TEST_F(FileLooksTest, ALookAskedDuringAWaitForAHeldShareDoesNotStart) {
  const std::string held = Dir + "/held";
  fs::create_directories(held + "/sub");
  test::THeldShare hold(held);
  if (!hold.Holding()) GTEST_SKIP() << "fanotify's permission events need CAP_SYS_ADMIN";
  rtl::SetClock(nullptr);
  os::SetFileSystem(nullptr);
  std::vector<std::string> told;
  os::SetWaitCheck([&](const std::string& What) { told.push_back(What); });
  std::vector<int> nested;
  HWND w = RecordingWindow([&](UINT m, WPARAM, LPARAM) -> LRESULT {
    std::vector<os::TFolderEntry> entries;
    if (m == WM_TIMER) nested.push_back(os::ListFolderWithinLimit(held + "/sub", entries));
    return 0;
  });
  SetTimer(w, 1, 1000, nullptr);
  std::vector<os::TFolderEntry> entries;
  EXPECT_EQ(os::ListFolderWithinLimit(held, entries), os::kNoAnswer);
  KillTimer(w, 1);
  os::SetWaitCheck(nullptr);
  EXPECT_FALSE(nested.empty()) << "the timer ticked while the thread waited";
  EXPECT_EQ(nested, std::vector<int>(nested.size(), os::kDeferred));
  EXPECT_EQ(told, std::vector<std::string>{});
  EXPECT_EQ(hold.Held(), 1) << "one listing held, the waiting one";
  hold.Release();
  EXPECT_TRUE(os::WaitForFileCalls(10000));
}

// A look that names its cover gives up the whole share with it: a file deep in the share that
// does not answer makes its siblings fail at once; the files beside the share still answer.
TEST_F(FileLooksTest, ALookGivenUpGivesUpItsCoverWithIt) {
  Files.Stall(Share);
  struct stat st{};
  const std::string deep = Share + "/sub/b.mp3";
  EXPECT_EQ(os::StatWithinLimit(deep, st, false, [deep] { return os::ShareCover(deep); }), os::kNoAnswer);
  const int64_t from = Now();
  EXPECT_EQ(os::StatWithinLimit(Share + "/a.mp3", st), os::kNoAnswer);
  EXPECT_EQ(Now(), from) << "the share was given up with the file";
  EXPECT_EQ(os::StatWithinLimit(Other, st), 0);
  // Without a cover only the file itself (and what lies below it) is given up.
  Files.Answer(Share);
  ASSERT_TRUE(os::WaitForFileCalls(10000));
  Files.Stall(Share);
  EXPECT_EQ(os::StatWithinLimit(deep, st), os::kNoAnswer);
  EXPECT_EQ(os::StatWithinLimit(Share + "/a.mp3", st), os::kNoAnswer);
  EXPECT_EQ(Now() - from, 2 * os::kFileTimeLimitMs);
}

// A quit request stops a look that waits, at once, and every look after it before it starts;
// the request stays for the owner's loop.
TEST_F(FileLooksTest, AQuitRequestStopsTheLooksAndStaysForTheOwner) {
  Files.Stall(Share);
  HWND quitter = RecordingWindow([](UINT Msg, WPARAM, LPARAM) {
    if (Msg == WM_TIMER) PostQuitMessage(3);
    return LRESULT{0};
  });
  SetTimer(quitter, 1, 1500, nullptr);
  struct stat st{};
  const int64_t from = Now();
  EXPECT_EQ(os::StatWithinLimit(Share, st), os::kStopped);
  EXPECT_EQ(Now() - from, 1500);
  KillTimer(quitter, 1);
  const size_t asked = Files.Looks().size();
  Clock.Advance(1000);  // a run of looks of its own, which handles nothing first
  EXPECT_EQ(os::StatWithinLimit(Other, st), os::kStopped);
  EXPECT_EQ(Files.Looks().size(), asked);
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

// A share whose every call answers, each only 4-4.9 s after it was made (the folder's open and
// read, then each entry's look): the listing of its 20 files takes some 100 s, and is waited for,
// as its calls keep answering. One whose entries' looks stop answering is given up 5 s after the
// latest answer (the folder's read, at 9 s), not 5 s after the listing began.
TEST_F(FileLooksTest, AListingIsJudgedByTheLatestAnswerOfItsLooks) {
  const std::string slowPath = TwentyFiles();
  {
    ostest::TSlowFiles slow(Files, slowPath, ostest::TSlowFiles::Between(4000, 4900));
    os::SetFileSystem(&slow);
    std::vector<os::TFolderEntry> entries;
    EXPECT_EQ(os::ListFolderWithinLimit(slowPath, entries, {.Facts = true}), 0);
    EXPECT_EQ(entries.size(), 20u);
    EXPECT_TRUE(std::all_of(entries.begin(), entries.end(), [](const os::TFolderEntry& e) { return e.Stated; }));
    EXPECT_EQ(slow.Calls(), 22) << "the folder's open and read, and each entry's look";
    os::SetFileSystem(&Files);
  }
  ASSERT_TRUE(os::WaitForFileCalls(10000));
  {
    ostest::TSlowFiles hanging(Files, slowPath, [&](const std::string& Path, int) -> int64_t {
      return Path == slowPath ? 4500 : -1;
    });
    os::SetFileSystem(&hanging);
    std::vector<os::TFolderEntry> entries;
    const int64_t from = Now();
    EXPECT_EQ(os::ListFolderWithinLimit(slowPath, entries, {.Facts = true}), os::kNoAnswer);
    EXPECT_EQ(Now() - from, 2 * 4500 + os::kFileTimeLimitMs);
    os::SetFileSystem(&Files);
  }
  ASSERT_TRUE(os::WaitForFileCalls(10000));
}

// The user asks to leave 20 s into the listing of a share whose every call answers 4-4.9 s late
// (a watch sees it): the wait ends at the share's next answer, stopped, and the listing stops
// there too, asking the share nothing more; while leaving is asked, no look starts. Once it is
// no longer asked, the share is listed whole.
TEST_F(FileLooksTest, ALeaveAskedDuringAListingEndsItAtItsNextAnswer) {
  const std::string slowPath = TwentyFiles();
  ostest::TSlowFiles slow(Files, slowPath, ostest::TSlowFiles::Between(4000, 4900));
  os::SetFileSystem(&slow);
  bool leave = false;
  int64_t leaveAt = -1;
  os::TLeaveWatch watch([&] { return leave; });
  HWND user = RecordingWindow([&](UINT Msg, WPARAM, LPARAM) {
    if (Msg == WM_TIMER && leaveAt < 0) {
      leave = true;
      leaveAt = Now();
    }
    return LRESULT{0};
  });
  SetTimer(user, 1, 20000, nullptr);
  std::vector<os::TFolderEntry> entries;
  EXPECT_EQ(os::ListFolderWithinLimit(slowPath, entries, {.Facts = true}), os::kStopped);
  KillTimer(user, 1);
  ASSERT_GE(leaveAt, 0);
  EXPECT_GT(Now(), leaveAt);
  EXPECT_LE(Now() - leaveAt, 4900);
  const int calls = slow.Calls();
  EXPECT_LT(calls, 22);
  EXPECT_TRUE(entries.empty());
  struct stat st{};
  EXPECT_EQ(os::StatWithinLimit(slowPath, st), os::kStopped);
  ASSERT_TRUE(os::WaitForFileCalls(10000));
  EXPECT_EQ(slow.Calls(), calls) << "the listing stopped at its answer";

  leave = false;
  EXPECT_EQ(os::ListFolderWithinLimit(slowPath, entries, {.Facts = true}), 0);
  EXPECT_EQ(entries.size(), 20u);
  os::SetFileSystem(&Files);
  ASSERT_TRUE(os::WaitForFileCalls(10000));
}

// A share that answers, each look taking 30 ms (then 300 ms, each longer than kDueEveryMs): a
// run of looks longer than kDueEveryMs lets the window handle the timer that fell due meanwhile,
// not its painting; a short run handles nothing.
TEST_F(FileLooksTest, ALongRunOfLooksLetsTheTimersKeepTheirTime) {
  struct TSlowShare : os::FileSystem {
    explicit TSlowShare(rtl::VirtualClock& Clock) : FClock(Clock) {}
    void Reach(const std::string&, os::TReach) override { FClock.Advance(LookMs); }
    bool MayBlock(const std::string&) override { return false; }
    rtl::VirtualClock& FClock;
    int64_t LookMs = 30;
  } slow(Clock);
  os::SetFileSystem(&slow);
  TickEvery(50);
  int paints = 0;
  HWND shown = nullptr;
  shown = AllocateHWnd([&](TMessage& M) {
    if (M.Msg != WM_PAINT) {
      M.Result = DefWindowProc(shown, M.Msg, M.WParam, M.LParam);
      return;
    }
    ++paints;
    ValidateRect(shown, nullptr);
  });
  SetWindowPos(shown, nullptr, 0, 0, 50, 50, SWP_NOZORDER | SWP_SHOWWINDOW);
  Pump();
  paints = 0;
  InvalidateRect(shown, nullptr, FALSE);
  struct stat st{};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(os::StatWithinLimit(Other, st), 0);
  EXPECT_EQ(Ticks(), 0) << "90 ms of looks: nothing handled in between";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(os::StatWithinLimit(Other, st), 0);
  EXPECT_EQ(Ticks(), 1) << "the run went past 100 ms: the timer due at 50 ms ticked";
  EXPECT_EQ(paints, 0) << "the window repaints after the run";
  Pump();
  EXPECT_EQ(paints, 1);

  // Looks of 300 ms each, one right after the other, are one run too: the timer ticks between
  // them, not only once they are all over.
  slow.LookMs = 300;
  Clock.Advance(1000);
  Pump();
  const int before = Ticks();
  EXPECT_EQ(os::StatWithinLimit(Other, st), 0);
  EXPECT_EQ(Ticks(), before);
  EXPECT_EQ(os::StatWithinLimit(Other, st), 0);
  EXPECT_EQ(Ticks(), before + 1) << "the second look of the run began 300 ms after the first";
  EXPECT_EQ(os::StatWithinLimit(Other, st), 0);
  EXPECT_EQ(Ticks(), before + 2);
  DeallocateHWnd(shown);
  os::SetFileSystem(&Files);
}

}  // namespace
