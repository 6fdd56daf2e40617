#pragma once
// The looks of the window's thread at files (a folder's listing, a file's facts, a link's
// target, a small file's bytes): each one a call on a thread of the file's own (FileCalls.h)
// that the window's thread waits for within kFileTimeLimitMs, the program running meanwhile, so
// that a file on a share that stops answering holds the window only for that limit, and only
// once: while its call hangs, every later look at it fails at once, and the file and the
// folder its not answering tells of (the look's cover) are given up for a while (FileCalls.h:
// later looks there fail at once, then one fresh look goes, and the first answer there ends it).
//
// A look at a file that cannot block (the file system in force says so) is made at once on
// the window's thread. A long run of looks (a folder of thousands of files, or a few on a share
// that answers each within the quick wait, looks that begin within kDueEveryMs of the end of the
// one before) lets the window's thread handle the timers and posted messages that fell due
// every kDueEveryMs, so that the timers keep their time (its windows repaint after it); a short
// one handles nothing, so that what calls the looks is not entered anew while it works. A quit
// request waiting for the program's loop stops every look before it starts.
//
// Looks do not nest: a look that may block, asked by a message handled inside a wait of the
// window's thread (another look's, or any other), does not start but answers kDeferred at once,
// so that no wait queues behind another; what the program asks of a control meanwhile is held
// for after the outermost wait (THeldRequests, WaitLoop.h).
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/FileCalls.h"
#include "platform/os/FileSystem.h"

namespace os {

// The errno a look answers with when it gave up: the file did not answer within the limit, or
// a look given up on it (or on its cover) still hangs.
constexpr int kNoAnswer = ETIMEDOUT;
// The errno of a look that the program's end stopped.
constexpr int kStopped = ECANCELED;
// The errno of a look asked during a wait of the window's thread, which did not start.
constexpr int kDeferred = EAGAIN;
// True for each of them.
inline bool GaveUp(int Error) { return Error == kNoAnswer || Error == kStopped || Error == kDeferred; }

// How often a long run of looks handles what fell due.
constexpr int64_t kDueEveryMs = 100;

// The folder whose files are given up with a file that does not answer (TFileCallState::SetCover).
using TCover = std::function<std::string()>;
// The cover that gives up the share holding Path (ShareCover) with a look at it that does not
// answer: what every look of the shell and the player uses.
inline TCover ShareOf(const std::string& Path) {
  return [Path] { return ShareCover(Path); };
}

// Starts Call (at once, on this thread, when its file cannot block) and waits for it on the
// window's thread: 0 when it answered, else kNoAnswer or kStopped (the call is then given up),
// or kDeferred (asked during a wait, the call was not started).
int CarryOutLook(const std::shared_ptr<TFileCallState>& Call);

// Work carried out as a look at the file at Path: its value, or nullopt when the look gave up
// (Error, when given, gets 0, kNoAnswer, kStopped or kDeferred). An exception of Work comes through.
template <class T>
std::optional<T> CallWithinLimit(const std::string& Path, std::function<T()> Work, int* Error = nullptr,
                                 TCover Cover = {}) {
  auto call = std::make_shared<TFileCall<T>>(Path, std::move(Work));
  call->SetCover(std::move(Cover));
  int end = CarryOutLook(call);
  std::optional<T> value;
  if (end == 0) {
    try {
      value.emplace(call->Take());
    } catch (const ENoAnswer&) {
      end = kNoAnswer;
    }
  }
  if (Error) *Error = end;
  return value;
}

// stat (lstat without FollowLinks) of Path as a look: 0 with St filled, else the errno (also
// kNoAnswer, kStopped or kDeferred).
int StatWithinLimit(const std::string& Path, struct stat& St, bool FollowLinks = true, TCover Cover = {});
// The listing of the folder at Path as a look (ListFolder): 0 with Entries filled, else the
// errno of the failure (also kNoAnswer, kStopped or kDeferred).
int ListFolderWithinLimit(const std::string& Path, std::vector<TFolderEntry>& Entries, const TListing& How = {},
                          TCover Cover = {});
// The target of the link at Path as a look (ReadLink).
int ReadLinkWithinLimit(const std::string& Path, std::string& Target, TCover Cover = {});
// The bytes of the (small) file at Path as a look (ReadFileBytes).
int ReadFileWithinLimit(const std::string& Path, std::string& Bytes, TCover Cover = {});

}  // namespace os
