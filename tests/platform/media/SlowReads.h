#pragma once
// A share's server, on the real clock, as fanotify lets a test be one: every open and every read
// of the files in a folder waits for the listener's answer, which it gives Delay() ms later, each
// apart from the others; a delay below 0 holds the call until Release (or the listener's end).
// The folder itself answers (its listing is not held). With ReadAhead N, a share's client that
// keeps what it read and reads ahead is stood in for: of the reads of a file since its open,
// only the first of every N waits (each read of 4 KB, N 16: 64 KB fetched at a time), the others
// answer at once. Listening so needs the right to (CAP_SYS_ADMIN): Listening tells whether it
// could.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace mediatest {

class TSlowReads {
 public:
  using TDelay = std::function<int()>;

  TSlowReads(const std::string& Folder, TDelay Delay, int ReadAhead = 1)
      : FNotify(fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC | O_LARGEFILE)),
        FWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        FDelay(std::move(Delay)),
        FReadAhead(std::max(ReadAhead, 1)) {
    if (FNotify < 0 || FWake < 0 ||
        fanotify_mark(FNotify, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ACCESS_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                      Folder.c_str()) != 0)
      return;
    FThread = std::thread([this] { Listen(); });
  }
  ~TSlowReads() {
    FStop = true;
    Wake();
    if (FThread.joinable()) FThread.join();
    if (FNotify >= 0) close(FNotify);
    if (FWake >= 0) close(FWake);
  }
  TSlowReads(const TSlowReads&) = delete;
  TSlowReads& operator=(const TSlowReads&) = delete;

  bool Listening() const { return FThread.joinable(); }
  // The opens and reads answered so far, the opens asked so far, and the calls held now.
  int Answered() const { return FAnswered.load(); }
  int Opens() const { return FOpens.load(); }
  // The opens of the file at Path asked so far.
  int OpensOf(const std::string& Path) const {
    std::lock_guard<std::mutex> lock(FOpensLock);
    const auto it = FOpensOf.find(Path);
    return it == FOpensOf.end() ? 0 : it->second;
  }
  int Held() const { return FHeld.load(); }
  // From now on an open is refused when its delay is over (as a server refuses a file it cannot
  // give); the reads answer as before.
  void RefuseOpens() { FRefuseOpens = true; }
  // Every call held answers, and later ones are answered as their delays say, none held.
  void Release() {
    FReleased = true;
    Wake();
  }

 private:
  using TClock = std::chrono::steady_clock;
  void Wake() {
    const uint64_t one = 1;
    if (FWake >= 0) (void)!write(FWake, &one, sizeof one);
  }
  void Answer(int Fd) {
    fanotify_response response{Fd, FRefused.erase(Fd) ? __u32{FAN_DENY} : __u32{FAN_ALLOW}};
    (void)!write(FNotify, &response, sizeof response);
    close(Fd);
    ++FAnswered;
  }
  void Listen() {
    std::multimap<TClock::time_point, int> due;  // by when each answers
    std::vector<int> held;
    std::map<std::string, int> readsSinceOpen;  // by file
    while (!FStop) {
      int timeout = -1;
      if (!due.empty())
        timeout = static_cast<int>(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(due.begin()->first - TClock::now()).count() + 1));
      pollfd fds[2] = {{FNotify, POLLIN, 0}, {FWake, POLLIN, 0}};
      if (poll(fds, 2, timeout) < 0) continue;
      uint64_t count;
      if (fds[1].revents & POLLIN) (void)!read(FWake, &count, sizeof count);
      alignas(fanotify_event_metadata) char buffer[4096];
      ssize_t got;
      while ((got = read(FNotify, buffer, sizeof buffer)) > 0)
        for (auto* e = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(e, got); e = FAN_EVENT_NEXT(e, got)) {
          if (e->fd < 0) continue;
          char link[4096];
          const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(e->fd)).c_str(), link, sizeof link - 1);
          const std::string path = length > 0 ? std::string(link, static_cast<size_t>(length)) : std::string();
          bool read = false;  // read ahead already
          if (e->mask & FAN_OPEN_PERM) {
            ++FOpens;
            if (FRefuseOpens) FRefused.insert(e->fd);
            std::lock_guard<std::mutex> lock(FOpensLock);
            ++FOpensOf[path];
            readsSinceOpen[path] = 0;
          } else {
            read = readsSinceOpen[path]++ % FReadAhead != 0;
          }
          const int delay = read ? 0 : FDelay();
          if (delay < 0 && !FReleased) held.push_back(e->fd);
          else due.emplace(TClock::now() + std::chrono::milliseconds(std::max(delay, 0)), e->fd);
        }
      if (FReleased) {
        for (int fd : held) Answer(fd);
        held.clear();
      }
      FHeld = static_cast<int>(held.size());
      while (!due.empty() && due.begin()->first <= TClock::now()) {
        Answer(due.begin()->second);
        due.erase(due.begin());
      }
    }
    for (const auto& [when, fd] : due) Answer(fd);
    for (int fd : held) Answer(fd);
  }

  int FNotify;
  int FWake;
  TDelay FDelay;
  const int FReadAhead;
  std::atomic<bool> FStop{false}, FReleased{false}, FRefuseOpens{false};
  std::set<int> FRefused;  // the opens to refuse, by their event's handle (the listener's)
  std::atomic<int> FAnswered{0}, FHeld{0}, FOpens{0};
  mutable std::mutex FOpensLock;
  std::map<std::string, int> FOpensOf;
  std::thread FThread;
};

}  // namespace mediatest
