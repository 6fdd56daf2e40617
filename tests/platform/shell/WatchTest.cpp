#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ShellTestDir.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Messages.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Window.h"
#include "platform/shell/DeviceChange.h"
#include "platform/shell/FolderWatch.h"
#include "platform/rtl/System.h"
#include "tests/support/StalledFiles.h"
#include "tests/support/Threads.h"

namespace {

namespace fs = std::filesystem;

// The inotify watches of this process, as the kernel lists them.
int KernelWatches() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fdinfo")) {
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) count += line.rfind("inotify wd:", 0) == 0;
  }
  return count;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

TEST(FolderWatch, ReportsNamesByFilterAndTheEndOfAWatchedFolder) {
  shelltest::TempHome tmp;
  fs::create_directories(tmp / "files");
  fs::create_directories(tmp / "dirs");
  int before = OpenDescriptors();
  {
    shell::FolderWatch watch;
    int files = watch.Add(tmp / "files", FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
    int dirs = watch.Add(tmp / "dirs", FILE_NOTIFY_CHANGE_DIR_NAME);
    ASSERT_GE(files, 0);
    ASSERT_GE(dirs, 0);
    EXPECT_EQ(watch.Add(tmp / "absent", FILE_NOTIFY_CHANGE_DIR_NAME), -1);
    shelltest::Write(tmp / "dirs/a.txt", "x");  // a file: not a folder watch's business
    fs::create_directory(tmp / "dirs/sub");
    shelltest::Write(tmp / "files/a.txt", "x");
    shelltest::Write(tmp / "files/b.txt", "x");
    shell::FolderWatch::Batch batch = watch.Wait();
    // Changes that arrived together make one batch with each watch once.
    for (int i = 0; i < 20 && batch.changed.size() < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      shell::FolderWatch::Batch more = watch.Wait();
      for (int w : more.changed)
        if (std::find(batch.changed.begin(), batch.changed.end(), w) == batch.changed.end()) batch.changed.push_back(w);
    }
    std::sort(batch.changed.begin(), batch.changed.end());
    EXPECT_EQ(batch.changed, (std::vector<int>{std::min(files, dirs), std::max(files, dirs)}));
    fs::remove_all(tmp / "dirs");
    batch = watch.Wait();
    while (batch.ended.empty()) batch = watch.Wait();
    EXPECT_EQ(batch.ended, std::vector<int>{dirs});
    std::thread waker([&] { watch.Wake(); });
    EXPECT_TRUE(watch.Wait().woken);
    waker.join();
    EXPECT_EQ(OpenDescriptors(), before + 2);
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// A rename is two events the kernel queues one after the other. A read that finds the first
// half alone waits a moment for the second, and what arrives meanwhile joins its batch; a name
// moved out of the watched folders has no second half, and its batch comes all the same.
TEST(FolderWatch, AReadThatFindsHalfARenameWaitsForTheOtherHalf) {
  shelltest::TempHome tmp;
  for (const char* folder : {"from", "to", "away"}) fs::create_directories(tmp / folder);
  shelltest::Write(tmp / "from/a.mp3", "x");
  shell::FolderWatch watch;
  const DWORD names = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;
  const int from = watch.Add(tmp / "from", names);
  const int to = watch.Add(tmp / "to", names);
  fs::rename(tmp / "from/a.mp3", tmp / "away/a.mp3");
  int reads = 0;
  // A change that comes after the first read, as the second half of a rename may.
  watch.OnRead = [&] {
    if (++reads == 1) shelltest::Write(tmp / "to/b.mp3", "x");
  };
  shell::FolderWatch::Batch batch = watch.Wait();
  std::sort(batch.changed.begin(), batch.changed.end());
  EXPECT_EQ(batch.changed, (std::vector<int>{std::min(from, to), std::max(from, to)}));
}

// A share that stops answering holds the kernel's look-up of a folder that a watch asks for,
// while the folder's facts still answer. The test's file layer holds it so; its guard answers
// after a while, so that a watcher that waited for it without limit fails the test rather than
// hanging it.
class FolderWatcherOnAShare : public ::testing::Test {
 protected:
  FolderWatcherOnAShare() {
    fs::create_directories(tmp / "free");
    fs::create_directories(tmp / "free2");
    fs::create_directories(tmp / "held");
    os::SetFileSystem(&Files);
    Files.Stall(tmp / "held", false);
    Guard = std::thread([this] {
      std::unique_lock<std::mutex> lock(GuardLock);
      GuardWake.wait_for(lock, std::chrono::seconds(20), [this] { return GuardDone; });
      Files.AnswerAll();
    });
  }
  ~FolderWatcherOnAShare() override {
    {
      std::lock_guard<std::mutex> lock(GuardLock);
      GuardDone = true;
    }
    GuardWake.notify_all();
    Guard.join();
    os::SetFileSystem(nullptr);
  }
  // Seconds since Since, on the real clock.
  static double Took(std::chrono::steady_clock::time_point Since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Since).count();
  }
  static constexpr double kLimit = std::chrono::duration<double>(shell::FolderWatcher::kRequestTimeLimit).count();

  shelltest::TempHome tmp;
  test::StalledFiles Files;
  std::mutex GuardLock;
  std::condition_variable GuardWake;
  bool GuardDone = false;
  std::thread Guard;
};

// The request is given up within its limit; meanwhile and after, the count answers at once and
// the requests are refused at once while the thread is held. Once the folder answers, its watch
// (which the owner was told it does not have) is ended again and the watcher takes requests.
TEST_F(FolderWatcherOnAShare, AFolderWhoseWatchDoesNotAnswerHoldsTheThreadNeverItsOwner) {
  shell::FolderWatcher watcher(nullptr, WM_USER);
  int slot = -1;
  ASSERT_TRUE(watcher.Add(tmp / "free", FILE_NOTIFY_CHANGE_DIR_NAME, slot));
  EXPECT_EQ(slot, 0);
  auto from = std::chrono::steady_clock::now();
  EXPECT_FALSE(watcher.Add(tmp / "held", FILE_NOTIFY_CHANGE_DIR_NAME, slot));
  EXPECT_EQ(slot, -1);
  EXPECT_LT(Took(from), kLimit + 1) << "the owner waited past the limit";
  EXPECT_EQ(Files.Held(), 1);
  from = std::chrono::steady_clock::now();
  EXPECT_EQ(watcher.Count(), 1);
  EXPECT_FALSE(watcher.Add(tmp / "free2", FILE_NOTIFY_CHANGE_DIR_NAME, slot));
  EXPECT_FALSE(watcher.RemoveAll());
  EXPECT_LT(Took(from), kLimit) << "a request waited for a thread known to be held";
  Files.Answer(tmp / "held");
  // The thread is free once it has ended the watch the owner gave up on.
  from = std::chrono::steady_clock::now();
  while (!watcher.Add(tmp / "free2", FILE_NOTIFY_CHANGE_DIR_NAME, slot) && Took(from) < 20) {
  }
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(watcher.Count(), 2);
  EXPECT_EQ(KernelWatches(), 2);
}

// A watcher that goes while its thread is held by a request given up does not wait for it again;
// the thread ends by itself once the folder answers.
TEST_F(FolderWatcherOnAShare, AWatcherGoesWithinItsLimitWhileItsThreadIsHeld) {
  const int before = test::ProcessThreads("folder-watch");
  auto from = std::chrono::steady_clock::now();
  {
    shell::FolderWatcher watcher(nullptr, WM_USER);
    int slot = -1;
    EXPECT_FALSE(watcher.Add(tmp / "held", FILE_NOTIFY_CHANGE_DIR_NAME, slot));
  }
  EXPECT_LT(Took(from), kLimit + 1) << "the owner waited for the held thread again";
  EXPECT_EQ(test::ProcessThreads("folder-watch"), before + 1);
  Files.Answer(tmp / "held");
  from = std::chrono::steady_clock::now();
  while (test::ProcessThreads("folder-watch") > before && Took(from) < 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(test::ProcessThreads("folder-watch"), before);
}

TEST(MountPoller, PostsArrivalAndRemovalForTheTableChanges) {
  shelltest::TempHome tmp;
  std::string table = tmp / "mounts";
  shelltest::Write(table, "/dev/sda1 / ext4 rw 0 0\n");
  std::vector<WPARAM> events;
  HWND wnd = AllocateHWnd([&](TMessage& Message) {
    if (Message.Msg == WM_DEVICECHANGE) events.push_back(Message.WParam);
  });
  // Handles what the poller's thread posts until Count notices have come (or a generous limit).
  auto pump = [&](size_t Count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (events.size() < Count && std::chrono::steady_clock::now() < limit) {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  {
    shell::MountPoller poller(wnd, table);
    shelltest::Write(table, "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/u/STICK vfat rw 0 0\n");
    poller.Rescan();
    pump(1);
    shelltest::Write(table, "/dev/sdc1 /mnt/x ext4 rw 0 0\n");
    poller.Rescan();
    pump(4);
  }
  DeallocateHWnd(wnd);
  // The stick arrived; then "/" and the stick went and /mnt/x arrived.
  std::sort(events.begin() + 1, events.end());
  EXPECT_EQ(events, (std::vector<WPARAM>{DBT_DEVICEARRIVAL, DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE,
                                         DBT_DEVICEREMOVECOMPLETE}));
  EXPECT_THROW(shell::MountPoller poller(nullptr, tmp / "absent"), Exception);
}

}  // namespace
