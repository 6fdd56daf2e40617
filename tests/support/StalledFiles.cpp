/*
 * Hangs file looks for tests. Each look goes through Reach, which, under FLock, holds its thread
 * on FChanged while the path lies at or below a stalled root; Answer and AnswerAll release such
 * looks and wait until they have gone on. A stall starts by Stall or, for a counted path, at its
 * StallFromCall-th look. Each stall keeps a span by the program's clock, which StalledSinceMs and
 * StalledMsBetween read back.
 */
#include "tests/support/StalledFiles.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/os/FileCalls.h"
#include "platform/rtl/Clock.h"

namespace test {

StalledFiles::~StalledFiles() { AnswerAll(); }

void StalledFiles::AnswerAll() {
  std::unique_lock<std::mutex> lock(FLock);
  // Every open span ends before the stalls clear. FStallAt 0 keeps a counted path counted but
  // never stalling again. The wait releases FLock, so held looks can take it to leave.
  for (const std::string& root : FStalled) EndSpan(root);
  FStalled.clear();
  FStallAt = 0;
  FFactsAnswer.clear();
  FChanged.notify_all();
  FChanged.wait(lock, [&] { return FHeld == 0; });
}

void StalledFiles::Stall(const std::string& Path, bool Facts) {
  std::lock_guard<std::mutex> lock(FLock);
  StallNow(Path, Facts);
}

void StalledFiles::StallNow(const std::string& Path, bool Facts) {
  // Stalling a path again keeps its first open span and only resets whether its facts answer.
  if (FStalled.insert(Path).second) FSpans.push_back({Path, rtl::CurrentClock().MonotonicMs(), INT64_MAX});
  if (Facts) FFactsAnswer.erase(Path);
  else FFactsAnswer.insert(Path);
}

void StalledFiles::StallFromCall(const std::string& Path, int Call) {
  std::lock_guard<std::mutex> lock(FLock);
  FCounted = Path;
  FCalls = 0;
  FStallAt = Call;
}

int StalledFiles::Calls() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FCalls;
}

void StalledFiles::Answer(const std::string& Path) {
  std::unique_lock<std::mutex> lock(FLock);
  if (FStalled.erase(Path)) EndSpan(Path);
  FFactsAnswer.erase(Path);
  FChanged.notify_all();
  // FHeldOn[Path] makes a zero entry for a path never held, so the wait then returns at once; only
  // this exact path is released, not a stalled folder above it.
  FChanged.wait(lock, [&] { return FHeldOn[Path] == 0; });
}

int StalledFiles::Held() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FHeld;
}

bool StalledFiles::AwaitHeld(int Count) const {
  std::unique_lock<std::mutex> lock(FLock);
  return FChanged.wait_for(lock, std::chrono::seconds(10), [&] { return FHeld == Count; });
}

std::multiset<std::string> StalledFiles::Looks() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FLooks;
}

void StalledFiles::EndSpan(const std::string& Root) {
  const int64_t now = rtl::CurrentClock().MonotonicMs();
  for (TSpan& span : FSpans)
    if (span.Root == Root && span.To == INT64_MAX) span.To = now;
}

std::optional<int64_t> StalledFiles::StalledSinceMs(const std::string& Path) const {
  std::lock_guard<std::mutex> lock(FLock);
  std::optional<int64_t> since;
  for (const TSpan& span : FSpans)
    if (span.To == INT64_MAX && os::PathAtOrBelow(Path, span.Root)) since = std::min(since.value_or(span.From), span.From);
  return since;
}

int64_t StalledFiles::StalledMsBetween(const std::string& Path, int64_t FromMs, int64_t ToMs) const {
  std::lock_guard<std::mutex> lock(FLock);
  // The spans of the stalls that hold Path, merged where they overlap (a file and its folder).
  std::vector<std::pair<int64_t, int64_t>> held;
  for (const TSpan& span : FSpans) {
    const int64_t from = std::max(span.From, FromMs), to = std::min(span.To, ToMs);
    if (from < to && os::PathAtOrBelow(Path, span.Root)) held.emplace_back(from, to);
  }
  // Example: spans 100–300 on a folder and 200–400 on its file, asked for 0–1000. The first adds
  // 200 and reaches 300; the second adds only 400−300, for 300 in all.
  std::sort(held.begin(), held.end());
  int64_t total = 0, reached = FromMs;
  for (const auto& [from, to] : held) {
    if (to <= reached) continue;
    total += to - std::max(from, reached);
    reached = to;
  }
  return total;
}

std::set<std::string> StalledFiles::Roots() const {
  std::set<std::string> roots = FStalled;
  if (!FCounted.empty()) roots.insert(FCounted);
  return roots;
}

bool StalledFiles::MayStall(const std::string& Path) const {
  return !StalledRoot(Path).empty() || (!FCounted.empty() && os::PathAtOrBelow(Path, FCounted));
}

std::string StalledFiles::StalledRoot(const std::string& Path) const {
  for (const std::string& root : FStalled)
    if (os::PathAtOrBelow(Path, root)) return root;
  return {};
}

void StalledFiles::Share(const std::string& Path) {
  std::lock_guard<std::mutex> lock(FLock);
  FShares.insert(Path);
}

std::vector<std::string> StalledFiles::Shares() {
  std::lock_guard<std::mutex> lock(FLock);
  std::vector<std::string> shares{"/"};
  shares.insert(shares.end(), FShares.begin(), FShares.end());
  for (const std::string& stalled : Roots())
    if (std::none_of(FShares.begin(), FShares.end(), [&](const std::string& s) { return os::PathAtOrBelow(stalled, s); }))
      shares.push_back(stalled);
  return shares;
}

void StalledFiles::Reach(const std::string& Path, os::TReach What) {
  std::unique_lock<std::mutex> lock(FLock);
  // Counting starts at 1, so FStallAt 0 never matches. With Call 3, the first two looks pass; the
  // third stalls the counted path and is held itself below.
  if (!FCounted.empty() && os::PathAtOrBelow(Path, FCounted) && ++FCalls == FStallAt) StallNow(FCounted, true);
  const std::string root = StalledRoot(Path);
  // A look at facts passes while its root is one whose facts still answer.
  if (root.empty() || (What == os::TReach::Facts && FFactsAnswer.count(root))) return;
  FLooks.insert(Path);
  ++FHeld;
  ++FHeldOn[root];
  FChanged.notify_all();
  {
    // Held until answered; at work again before Answer returns, so that a virtual clock moved on
    // right after it waits for what the look does next.
    os::TCallHeld held;
    FChanged.wait(lock, [&] { return !FStalled.count(root); });
  }
  --FHeld;
  --FHeldOn[root];
  FChanged.notify_all();
}

void StalledFiles::SetMayBlock(TMayBlock Rule) {
  std::lock_guard<std::mutex> lock(FLock);
  FRule = Rule;
}

bool StalledFiles::MayBlock(const std::string& Path) {
  std::lock_guard<std::mutex> lock(FLock);
  if (FRule == TMayBlock::Every || MayStall(Path)) return true;
  // The folder directly holding a path that is or may be stalled: its listing may look at it.
  for (const std::string& root : Roots())
    if (const size_t slash = root.find_last_of('/'); slash != std::string::npos && root.substr(0, std::max<size_t>(slash, 1)) == Path)
      return true;
  return false;
}

}  // namespace test
