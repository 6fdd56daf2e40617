#include "tests/support/StalledFiles.h"

#include <chrono>

namespace test {

StalledFiles::~StalledFiles() { AnswerAll(); }

void StalledFiles::AnswerAll() {
  std::unique_lock<std::mutex> lock(FLock);
  FStalled.clear();
  FChanged.notify_all();
  FChanged.wait(lock, [&] { return FHeld == 0; });
}

void StalledFiles::Stall(const std::string& Path) {
  std::lock_guard<std::mutex> lock(FLock);
  FStalled.insert(Path);
}

void StalledFiles::Answer(const std::string& Path) {
  std::unique_lock<std::mutex> lock(FLock);
  FStalled.erase(Path);
  FChanged.notify_all();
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

std::string StalledFiles::StalledRoot(const std::string& Path) const {
  for (const std::string& root : FStalled)
    if (os::PathAtOrBelow(Path, root)) return root;
  return {};
}

std::string StalledFiles::ShareOf(const std::string& Path) {
  std::lock_guard<std::mutex> lock(FLock);
  const std::string root = StalledRoot(Path);
  return root.empty() ? Path : root;
}

void StalledFiles::Reach(const std::string& Path) {
  std::unique_lock<std::mutex> lock(FLock);
  const std::string root = StalledRoot(Path);
  if (root.empty()) return;
  FLooks.insert(Path);
  ++FHeld;
  ++FHeldOn[root];
  FChanged.notify_all();
  FChanged.wait(lock, [&] { return !FStalled.count(root); });
  --FHeld;
  --FHeldOn[root];
  FChanged.notify_all();
}

bool StalledFiles::MayBlock(const std::string& Path) {
  std::lock_guard<std::mutex> lock(FLock);
  return !StalledRoot(Path).empty();
}

}  // namespace test
