#pragma once
// A file system for tests that stands in for a share that stops answering: a stalled path, and
// every path below it, holds each look at it (os::FileSystem::Reach) until the test lets it
// answer, or only each look at its contents while its facts still answer, as a share's do from
// what the kernel keeps of it; every other path is the disk's and answers at once. A stalled
// path is a share of its own, unless it lies in a folder the test made a share (Share): then it
// is one file or folder of that share that hangs while the rest answers. Each hold is reported
// (os::TCallHeld), so that a virtual clock waits for the looks it does not hold. Installed with
// os::SetFileSystem (TSystemServices does), it is what every look of the program goes through.
// Each stall is kept with its time by the program's clock, so that a stream reading a file that
// stalls while it plays (the simulated engine's) stands still for as long as it is held.
//
// Which paths may block is the test's choice (TMayBlock): by default only the stalled ones, so
// that a local file is looked at at once on the window's thread, as a test wants it; or, as the
// disk says of its files in the program, every path, so that every look goes to a file's thread
// and one asked during a wait of the window's thread does not start, even on a local disk.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>
#include <string>

#include "platform/os/FileSystem.h"

namespace test {

// Which paths a StalledFiles says may block.
enum class TMayBlock {
  Stalled,  // the stalled paths and the folders directly holding one: the tests' rule
  Every,    // every path, as the disk says: the program's rule
};

class StalledFiles : public os::FileSystem {
 public:
  StalledFiles() = default;
  // The looks still held answer (AnswerAll), so that no thread is left holding what they share.
  ~StalledFiles() override;
  StalledFiles(const StalledFiles&) = delete;
  StalledFiles& operator=(const StalledFiles&) = delete;

  // From now on every look at Path, or at a path below it, hangs until Answer; with Facts
  // false only the looks at contents do (listings, reads, changes).
  void Stall(const std::string& Path, bool Facts = true);
  // From now on the folder at Path is a share of its own (a mount point) whose files answer
  // unless stalled.
  void Share(const std::string& Path);
  // From now on the calls on Path, or on a path below it, are counted (Calls), each look the
  // file system is asked for (a listing, the facts of one entry, a link's target); Path may
  // block, as a stalled path may, and is a share of its own unless it lies in one. With Call
  // above 0 the share answers its first Call - 1 calls and then stops: the Call-th one and every
  // later one hang (Stall(Path)) until Answer or AnswerAll. Replaces the count before.
  void StallFromCall(const std::string& Path, int Call);
  // The calls counted since StallFromCall (the one that began the stall among them).
  int Calls() const;
  // The stalled path answers: the looks it held go on, later ones do not wait. Waits until the
  // looks it held have gone on.
  void Answer(const std::string& Path);
  // Every stalled path answers, a stall still to come (StallFromCall) no longer comes; waits
  // until no look is held.
  void AnswerAll();
  // Looks held now; AwaitHeld waits (up to 10 s) until there are Count.
  int Held() const;
  bool AwaitHeld(int Count) const;
  // Every look held so far, by the path looked at.
  std::multiset<std::string> Looks() const;
  // When the stall that holds the contents of Path now began, by the program's clock; nullopt
  // while they answer.
  std::optional<int64_t> StalledSinceMs(const std::string& Path) const;
  // How long, by the program's clock, the contents of Path were held between FromMs and ToMs.
  int64_t StalledMsBetween(const std::string& Path, int64_t FromMs, int64_t ToMs) const;

  void Reach(const std::string& Path, os::TReach What) override;
  // Which paths may block (the tests' rule until told otherwise).
  void SetMayBlock(TMayBlock Rule);
  // By the rule: every path, or only a stalled path (or one below it) and the folder directly
  // holding one.
  bool MayBlock(const std::string& Path) override;
  // The root, the shares made, and each stalled path outside them.
  std::vector<std::string> Shares() override;
  bool ReportsHolds() override { return true; }

 private:
  // The stalled path Path lies at or below; "" for none (under FLock).
  std::string StalledRoot(const std::string& Path) const;
  // The stall of Root under way ends now (under FLock).
  void EndSpan(const std::string& Root);
  // Path is stalled, or may be: a stalled path or one below it, or the counted one (under FLock).
  bool MayStall(const std::string& Path) const;
  // The stalled paths and the counted one (under FLock).
  std::set<std::string> Roots() const;
  // Starts the stall of Path (under FLock).
  void StallNow(const std::string& Path, bool Facts);

  // One stall of a path, by the program's clock (To INT64_MAX while under way).
  struct TSpan {
    std::string Root;
    int64_t From;
    int64_t To;
  };

  mutable std::mutex FLock;
  mutable std::condition_variable FChanged;
  std::set<std::string> FStalled;
  std::set<std::string> FShares;
  std::set<std::string> FFactsAnswer;  // stalled paths whose facts still answer
  std::map<std::string, int> FHeldOn;  // by stalled path
  std::multiset<std::string> FLooks;
  std::vector<TSpan> FSpans;
  int FHeld = 0;
  std::string FCounted;  // the path whose calls are counted ("" for none)
  int FCalls = 0;
  int FStallAt = 0;      // the call from which FCounted stalls (0: it does not)
  TMayBlock FRule = TMayBlock::Stalled;
};

}  // namespace test
