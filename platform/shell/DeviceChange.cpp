/*
 * Watches a table in the mounts format and posts WM_DEVICECHANGE to a window for each mount point
 * that appears (DBT_DEVICEARRIVAL) or disappears (DBT_DEVICEREMOVECOMPLETE). The constructor opens
 * the table, records its current points and starts a worker. The worker blocks in poll on the
 * table and an eventfd, rereads the whole table on either, and compares it with the last set.
 * Rescan forces a reread through the eventfd. The destructor sets stop, wakes and joins the
 * worker, then closes both descriptors.
 */
#include "platform/shell/DeviceChange.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>
#include <thread>

#include "platform/os/Messages.h"
#include "platform/os/Window.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Threads.h"

namespace shell {

namespace {

// The mount points of a table in the mounts format.
std::set<std::string> ReadPoints(int Fd) {
  std::string text;
  char buffer[8192];
  // Each reread starts at offset 0, since the previous read left the descriptor at the end.
  lseek(Fd, 0, SEEK_SET);
  for (;;) {
    ssize_t got = read(Fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  std::set<std::string> points;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source, point;
    // The second whitespace-separated field is the mount point: "/dev/sdb1 /media/usb vfat rw 0 0"
    // adds "/media/usb", and a line with fewer than two fields adds nothing.
    if (fields >> source >> point) points.insert(point);
  }
  return points;
}

}  // namespace

struct MountPoller::State {
  HWND window = nullptr;
  int file = -1;
  int wake = -1;
  std::atomic<bool> stop{false};
  std::thread worker;
  std::set<std::string> known;  // the worker's after the start

  void Run() {
    while (!stop.load()) {
      pollfd fds[2] = {{file, POLLPRI, 0}, {wake, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      // Reading the eventfd resets its counter, so the next poll blocks again instead of returning
      // at once.
      if (fds[1].revents & POLLIN) {
        uint64_t count;
        ssize_t got = read(wake, &count, sizeof count);
        (void)got;
      }
      if (stop.load()) break;
      std::set<std::string> now = ReadPoints(file);
      for (const std::string& p : now)
        if (!known.count(p)) PostMessage(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
      for (const std::string& p : known)
        if (!now.count(p)) PostMessage(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
      known = std::move(now);
    }
  }
};

MountPoller::MountPoller(HWND Window, std::string MountsFile) : FState(std::make_unique<State>()) {
  FState->window = Window;
  FState->file = open(MountsFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (FState->file < 0) throw Exception("Cannot watch the mount table " + MountsFile + ": " + std::strerror(errno));
  FState->wake = eventfd(0, EFD_CLOEXEC);
  if (FState->wake < 0) {
    close(FState->file);
    throw Exception(std::string("Cannot watch the mount table: ") + std::strerror(errno));
  }
  // The table as it is now: changes from here on are reported, none made before.
  FState->known = ReadPoints(FState->file);
  // The worker keeps a raw pointer to State; it stays valid because the destructor joins the
  // worker before FState is freed.
  FState->worker = std::thread([state = FState.get()] {
    rtl::NameThisThread("mount-watch");
    state->Run();
  });
}

MountPoller::~MountPoller() {
  FState->stop.store(true);
  Rescan();
  FState->worker.join();
  close(FState->file);
  close(FState->wake);
}

void MountPoller::Rescan() {
  uint64_t one = 1;
  ssize_t written = write(FState->wake, &one, sizeof one);
  (void)written;
}

}  // namespace shell
