#include "platform/shell/FolderWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/os/FileSystem.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Threads.h"

namespace shell {

namespace {

// Names in the folder only: the watched folder itself renamed or deleted is a change of its
// parent's names, which the parent's watch reports (a deleted folder's watch still ends with
// IN_IGNORED).
constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

void AddOnce(std::vector<int>& List, int Value) {
  if (std::find(List.begin(), List.end(), Value) == List.end()) List.push_back(Value);
}

}  // namespace

FolderWatch::FolderWatch() {
  FNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FNotify < 0) throw Exception(std::string("Cannot watch folders: ") + std::strerror(errno));
  FWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (FWake < 0) {
    int error = errno;
    close(FNotify);
    throw Exception(std::string("Cannot watch folders: ") + std::strerror(error));
  }
}

FolderWatch::~FolderWatch() {
  close(FNotify);
  close(FWake);
}

int FolderWatch::Add(const std::string& Path, DWORD Filter) {
  if (Path.empty() || !(Filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME))) return -1;
  os::CurrentFileSystem().Reach(Path, os::TReach::Contents);  // a watch asks for the folder's changes
  int watch = inotify_add_watch(FNotify, Path.c_str(), kNameEvents | IN_ONLYDIR);
  if (watch < 0) return -1;
  // Which names count is kept beside the watch: folders only, or files too.
  FFilters.resize(std::max(FFilters.size(), static_cast<size_t>(watch) + 1), 0);
  FFilters[static_cast<size_t>(watch)] |= Filter;
  return watch;
}

void FolderWatch::Remove(int Watch) {
  if (Watch < 0) return;
  inotify_rm_watch(FNotify, Watch);
  if (static_cast<size_t>(Watch) < FFilters.size()) FFilters[static_cast<size_t>(Watch)] = 0;
}

FolderWatch::Batch FolderWatch::Wait() {
  Batch batch;
  pollfd fds[2] = {{FNotify, POLLIN, 0}, {FWake, POLLIN, 0}};
  while (poll(fds, 2, -1) < 0)
    if (errno != EINTR) return batch;
  if (fds[1].revents & POLLIN) {
    uint64_t count;
    if (read(FWake, &count, sizeof count) == sizeof count) batch.woken = true;
  }
  if (!(fds[0].revents & POLLIN)) return batch;
  // Read between the two halves of a rename, one rename would be told as two changes, and an
  // owner that skips the change its own rename makes would take the second half for another's.
  std::vector<uint32_t> unpaired;
  const auto until = std::chrono::steady_clock::now() + kPairWait;
  for (;;) {
    Read(batch, unpaired);
    if (OnRead) OnRead();
    if (unpaired.empty()) break;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd more{FNotify, POLLIN, 0};
    if (poll(&more, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
  }
  return batch;
}

void FolderWatch::Read(Batch& Into, std::vector<uint32_t>& Unpaired) {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t got = read(FNotify, buffer, sizeof buffer);
    if (got <= 0) break;
    for (char* p = buffer; p < buffer + got;) {
      auto* e = reinterpret_cast<inotify_event*>(p);
      p += sizeof(inotify_event) + e->len;
      if (e->mask & IN_MOVED_FROM) Unpaired.push_back(e->cookie);
      if (e->mask & IN_MOVED_TO)
        Unpaired.erase(std::remove(Unpaired.begin(), Unpaired.end(), e->cookie), Unpaired.end());
      if (e->mask & IN_IGNORED) {
        AddOnce(Into.ended, e->wd);
        if (static_cast<size_t>(e->wd) < FFilters.size()) FFilters[static_cast<size_t>(e->wd)] = 0;
        continue;
      }
      DWORD filter = static_cast<size_t>(e->wd) < FFilters.size() ? FFilters[static_cast<size_t>(e->wd)] : 0;
      bool dir = e->mask & IN_ISDIR;
      if ((dir && (filter & FILE_NOTIFY_CHANGE_DIR_NAME)) || (!dir && (filter & FILE_NOTIFY_CHANGE_FILE_NAME)))
        AddOnce(Into.changed, e->wd);
    }
  }
}

void FolderWatch::Wake() {
  uint64_t one = 1;
  ssize_t written = write(FWake, &one, sizeof one);
  (void)written;
}

// ---- the watching thread ----

struct FolderWatcher::TShared {
  enum TKind { Add, RemoveAll };
  struct TRequest {
    TKind Kind = Add;
    std::string Path;
    DWORD Filter = 0;
    uint64_t Ticket = 0;
  };

  TShared(HWND Window, UINT Message) : Window(Window), Message(Message) {}

  std::atomic<HWND> Window;
  const UINT Message;
  FolderWatch Watch;  // the thread's; Wake from any

  // Never held across a call on a folder.
  std::mutex Lock;
  std::condition_variable Answered;
  std::optional<TRequest> Pending;  // handed over, not taken yet
  uint64_t Tickets = 0;
  uint64_t Carrying = 0;   // the request under way (0: none)
  uint64_t Abandoned = 0;  // a request under way the owner gave up on
  uint64_t Done = 0;       // the latest request carried out
  int NewSlot = -1;        // Done's answer
  int Armed = 0;
  bool Quit = false;
  bool Ended = false;  // the thread has returned

  // The thread's own.
  std::vector<int> Slots;  // the watch of each slot (-1: free)
  bool ToldLimit = false;

  void Post(int Slot) {
    if (HWND to = Window.load()) PostMessage(to, Message, static_cast<WPARAM>(Slot), 0);
  }

  int CountArmed() const {
    return static_cast<int>(std::count_if(Slots.begin(), Slots.end(), [](int s) { return s >= 0; }));
  }

  // The slots whose watches changed or ended in Batch (an ended one is freed).
  std::vector<int> SlotsOf(const FolderWatch::Batch& Batch) {
    std::vector<int> posts;
    for (int changed : Batch.changed)
      for (size_t i = 0; i < Slots.size(); ++i)
        if (Slots[i] == changed) posts.push_back(static_cast<int>(i));
    // A folder that went (deleted, unmounted) is a change its owner must see.
    for (int ended : Batch.ended)
      for (size_t i = 0; i < Slots.size(); ++i)
        if (Slots[i] == ended) {
          if (std::find(Batch.changed.begin(), Batch.changed.end(), ended) == Batch.changed.end())
            posts.push_back(static_cast<int>(i));
          Slots[i] = -1;
        }
    return posts;
  }

  // Carries a request out, making the calls on its folder: an Add's slot (Added: a slot of its
  // own, not a folder watched already), else -1.
  int Carry(const TRequest& Request, bool& Added) {
    Added = false;
    if (Request.Kind == RemoveAll) {
      for (int s : Slots)
        if (s >= 0) Watch.Remove(s);
      Slots.clear();
      return -1;
    }
    const int w = Watch.Add(Request.Path, Request.Filter);
    if (w < 0) {
      if (errno == ENOSPC && !ToldLimit) {
        // The only limit left is the kernel's: say so once, the folders past it are not watched.
        ToldLimit = true;
        std::cerr << "Folder watch: the system's limit of folder watches is reached "
                     "(fs.inotify.max_user_watches); \"" << Request.Path << "\" and further folders are not watched\n";
      }
      return -1;
    }
    auto same = std::find(Slots.begin(), Slots.end(), w);
    Added = same == Slots.end();
    auto free = !Added ? same : std::find(Slots.begin(), Slots.end(), -1);
    if (free == Slots.end()) free = Slots.insert(Slots.end(), -1);
    *free = w;
    return static_cast<int>(free - Slots.begin());
  }

  void Run() {
    for (;;) {
      const std::vector<int> posts = SlotsOf(Watch.Wait());
      std::optional<TRequest> request;
      {
        // The slots are counted before the owner hears of their changes.
        std::lock_guard<std::mutex> lock(Lock);
        Armed = CountArmed();
        if (Quit) return;
        request.swap(Pending);
        if (request) Carrying = request->Ticket;
      }
      for (int slot : posts) Post(slot);
      if (!request) continue;
      bool added = false;
      int slot = Carry(*request, added);
      bool abandoned = false;
      {
        std::lock_guard<std::mutex> lock(Lock);
        abandoned = Abandoned == request->Ticket;
      }
      // The owner was told the folder is not watched.
      if (abandoned && added) {
        Watch.Remove(Slots[static_cast<size_t>(slot)]);
        Slots[static_cast<size_t>(slot)] = -1;
        slot = -1;
      }
      {
        std::lock_guard<std::mutex> lock(Lock);
        Armed = CountArmed();
        Carrying = 0;
        Done = request->Ticket;
        NewSlot = slot;
      }
      Answered.notify_all();
    }
  }

  // Hands a request to the thread and waits for its answer: the slot (-1 for none) of an Add,
  // -1 for a RemoveAll; nullopt when the thread did not answer in time, or is still held by a
  // request given up before.
  std::optional<int> Request(TRequest Asked) {
    std::unique_lock<std::mutex> lock(Lock);
    if (Carrying != 0 || Ended) return std::nullopt;
    const uint64_t ticket = Asked.Ticket = ++Tickets;
    Pending = std::move(Asked);
    Watch.Wake();
    if (Answered.wait_for(lock, kRequestTimeLimit, [&] { return Done >= ticket; })) return NewSlot;
    if (Pending && Pending->Ticket == ticket) Pending.reset();  // never taken: nothing was done
    else Abandoned = ticket;
    return std::nullopt;
  }
};

FolderWatcher::FolderWatcher(HWND Window, UINT Message)
    : FShared(std::make_shared<TShared>(Window, Message)), FThread([shared = FShared] {
        rtl::NameThisThread("folder-watch");
        shared->Run();
        {
          std::lock_guard<std::mutex> lock(shared->Lock);
          shared->Ended = true;
        }
        shared->Answered.notify_all();
      }) {}

FolderWatcher::~FolderWatcher() {
  std::unique_lock<std::mutex> lock(FShared->Lock);
  FShared->Quit = true;
  FShared->Window = nullptr;  // nothing is posted any more
  FShared->Watch.Wake();
  // The watch descriptor holds every watch; closing it (with the thread's share) ends them all.
  // A thread still held by a request given up is not waited for again.
  const bool held = FShared->Carrying != 0 && FShared->Carrying == FShared->Abandoned;
  const bool ended =
      !held && FShared->Answered.wait_for(lock, kRequestTimeLimit, [this] { return FShared->Ended; });
  lock.unlock();
  // A thread that has ended is only returning: joined, it has let go of the share at once.
  if (ended) FThread.join();
  else FThread.detach();
}

bool FolderWatcher::Add(const std::string& Path, DWORD Filter, int& Slot) {
  Slot = -1;
  const std::optional<int> slot = FShared->Request({TShared::Add, Path, Filter});
  if (slot) Slot = *slot;
  return Slot >= 0;
}

bool FolderWatcher::RemoveAll() { return FShared->Request({TShared::RemoveAll, {}, 0}).has_value(); }

int FolderWatcher::Count() {
  std::lock_guard<std::mutex> lock(FShared->Lock);
  return FShared->Armed;
}

}  // namespace shell
