/*
 * Holds opens of a folder with a fanotify permission listener running on its own thread. The
 * constructor checks leaks, then makes the fanotify descriptor and an eventfd for waking, and
 * marks the folder; only if all of these succeed does it start Listen. Listen polls both
 * descriptors and keeps each open's descriptor unanswered while holding, or allows it at once
 * otherwise. Release and the destructor clear holding and write to the eventfd. The destructor
 * then sets stop, joins the thread and closes both descriptors.
 */
#include "tests/support/HeldShare.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace test {

void CheckLeaksNowNotAtExit() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
}

namespace {

// The listener's descriptor, made once the leaks are checked.
int Listener() {
  CheckLeaksNowNotAtExit();
  // Permission events need the content class. Nonblocking makes the read loop end once the queue
  // is drained.
  return fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);
}

}  // namespace

THeldShare::THeldShare(const std::string& Folder)
    : FNotify(Listener()), FWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  // Any failure here leaves the thread unstarted, so Holding() stays false.
  if (FNotify < 0 || FWake < 0 ||
      fanotify_mark(FNotify, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR | FAN_EVENT_ON_CHILD, AT_FDCWD, Folder.c_str()) != 0)
    return;
  FHolding = true;
  FThread = std::thread([this] { Listen(); });
}

THeldShare::~THeldShare() {
  Release();
  FStop = true;
  Wake();
  if (FThread.joinable()) FThread.join();
  if (FNotify >= 0) close(FNotify);
  if (FWake >= 0) close(FWake);
}

void THeldShare::Release() {
  FHolding = false;
  Wake();
}

void THeldShare::Wake() {
  const uint64_t one = 1;
  if (FWake >= 0) (void)!write(FWake, &one, sizeof one);
}

void THeldShare::Answer(int Fd) {
  fanotify_response response{Fd, FAN_ALLOW};
  (void)!write(FNotify, &response, sizeof response);
  close(Fd);
}

void THeldShare::Listen() {
  std::vector<int> held;
  while (!FStop) {
    pollfd fds[2] = {{FNotify, POLLIN, 0}, {FWake, POLLIN, 0}};
    // A failed poll, such as one cut short by a signal, is retried.
    if (poll(fds, 2, -1) < 0) continue;
    uint64_t count;
    // Reading the eventfd drains its counter, so the next poll blocks again.
    if (fds[1].revents & POLLIN) (void)!read(FWake, &count, sizeof count);
    alignas(fanotify_event_metadata) char buffer[4096];
    ssize_t got;
    while ((got = read(FNotify, buffer, sizeof buffer)) > 0) {
      for (auto* e = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(e, got); e = FAN_EVENT_NEXT(e, got)) {
        if (e->fd < 0) continue;
        if (FHolding) {
          held.push_back(e->fd);
          ++FHeldCount;
        } else {
          Answer(e->fd);
        }
      }
    }
    // After a Release, the opens held so far are allowed in the same pass.
    if (!FHolding) {
      for (int fd : held) Answer(fd);
      held.clear();
    }
  }
  // On stop, every open still held is allowed, so no opener is left blocked.
  for (int fd : held) Answer(fd);
}

}  // namespace test
