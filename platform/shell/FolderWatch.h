#pragma once
// Folder-change notification over inotify: one descriptor holds every watch, and a second one
// (an eventfd) wakes a waiting thread. A watch reports names created, deleted and moved in one
// folder; of directories only (FILE_NOTIFY_CHANGE_DIR_NAME) or of files too
// (FILE_NOTIFY_CHANGE_FILE_NAME). inotify does not descend: a watch covers one folder. The
// kernel bounds the watches of a user (fs.inotify.max_user_watches); past it Add fails with
// errno ENOSPC.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/Window.h"
#include "platform/rtl/Types.h"

constexpr DWORD FILE_NOTIFY_CHANGE_FILE_NAME = 0x0001;
constexpr DWORD FILE_NOTIFY_CHANGE_DIR_NAME = 0x0002;

namespace shell {

class FolderWatch {
 public:
  // How long a read waits for the other half of a rename (see Wait).
  static constexpr std::chrono::milliseconds kPairWait{100};

  // Raises Exception when the descriptors cannot be made.
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // A watch of Path with the FILE_NOTIFY_CHANGE_* Filter: its number (>= 0), or -1 when the
  // folder cannot be watched. Adding a folder watched already answers the same number. The
  // kernel looks the folder up: a folder on a share that stops answering holds the caller (the
  // look begins at the file system in force, os::FileSystem::Reach).
  int Add(const std::string& Path, DWORD Filter);
  void Remove(int Watch);

  struct Batch {
    bool woken = false;           // Wake() was called
    std::vector<int> changed;     // watches with changes (each once, in the order first seen)
    std::vector<int> ended;       // watches the kernel dropped (folder deleted, unmounted)
  };
  // Blocks until changes arrive or Wake() is called, and reads what is there. A rename is two
  // events the kernel queues one after the other (the name moved from, the name moved to): a
  // read that finds the first waits for the second, kPairWait at most (a name moved out of the
  // watched folders has none), so that one rename is one batch.
  Batch Wait();
  // Ends a Wait() from any thread (the only call another thread may make; Add, Remove and
  // Wait belong to one thread at a time).
  void Wake();

  // For tests: called on the waiting thread after each read of what the kernel queued.
  std::function<void()> OnRead;

 private:
  // Reads what the kernel queued into Into; Unpaired keeps the cookies of renames whose second
  // half has not come yet.
  void Read(Batch& Into, std::vector<uint32_t>& Unpaired);

  int FNotify = -1;
  int FWake = -1;
  // The filter of each watch, by its number (0: none).
  std::vector<DWORD> FFilters;
};

// A thread that watches folders for an owner on the window's thread: it waits on the watches and
// posts Message (wParam the slot, lParam 0) to Window once per read batch and slot with changes,
// and once when a watched folder goes (deleted, moved, unmounted), which also frees its slot.
// There are as many slots as watches asked for: only the kernel's limit of watches per user
// bounds them (a refusal is written once to the standard error).
//
// The thread makes every call on the folders (a watch's add looks the folder up, and a folder on
// a share that stops answering holds it); the owner hands it one request at a time and waits for
// its answer kRequestTimeLimit at most. No lock the owner takes is held across a call on a
// folder. A request the owner gave up on is withdrawn when the thread has not taken it yet; a
// watch added for one after all is ended again at once; while the thread is still held by it,
// later requests are refused at once.
class FolderWatcher {
 public:
  static constexpr std::chrono::milliseconds kRequestTimeLimit{2000};

  // Raises Exception when the descriptors cannot be made (std::system_error for the thread).
  FolderWatcher(HWND Window, UINT Message);
  // Ends the thread, and with it every watch and descriptor. A thread held by a folder that does
  // not answer is waited for kRequestTimeLimit at most, and not at all when a request given up
  // holds it: it ends by itself once the folder answers, keeping what it uses.
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Watches Path (FolderWatch::Add's Filter): true with its Slot; false (Slot -1) for a folder
  // that cannot be watched or when the thread did not answer in time. A folder watched already
  // keeps its slot.
  bool Add(const std::string& Path, DWORD Filter, int& Slot);
  // Ends every watch; true when done, false when the thread did not answer in time (it ends
  // them once it is free, unless it is still held by an earlier request then).
  bool RemoveAll();
  // The slots armed now.
  int Count();

 private:
  struct TShared;
  std::shared_ptr<TShared> FShared;
  std::thread FThread;
};

}  // namespace shell
