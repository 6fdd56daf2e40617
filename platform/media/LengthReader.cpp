#include "platform/media/LengthReader.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/media/Engine.h"
#include "platform/media/FileCalls.h"
#include "platform/os/Kernel.h"
#include "platform/os/WaitLoop.h"

namespace media {

namespace {

// Waits for a file's measurement (AwaitWhileAnswering), the messages due now handled first: between
// two rows of an import the timers keep their time.
TAwaited AwaitMeasurement(TFileCallState& Call, const TFileProgress& Progress, bool MayBlock) {
  if (os::RunWhileWaiting([] { return false; }, 0) == os::TWaitEnd::Quit) {
    Call.GiveUp(false);
    return TAwaited::Stopped;
  }
  return AwaitWhileAnswering(Call, Progress, MayBlock);
}

// Where a file stands with the reader's threads.
enum class TFileState {
  Waiting,    // no thread has taken it yet
  Measuring,  // a thread measures it
  Held,       // given up while a thread still measures it: that thread is held there
  Back,       // its thread came back from it
};

std::atomic<int> gThreadsAlive{0};
}  // namespace

struct TLengthReader::TShared {
  std::vector<std::string> Paths;
  // One call a file, carried out by whichever thread takes the file, and how far it has come.
  std::vector<std::shared_ptr<TFileCall<std::string>>> Calls;
  std::vector<std::shared_ptr<TFileProgress>> Progress;
  std::mutex Lock;
  size_t Next = 0;
  bool Stopping = false;
  std::vector<TFileState> States;
  // The threads alive, and how many of them a file given up holds.
  unsigned Threads = 0;
  unsigned Held = 0;
};

void TLengthReader::StartThread(TShared& Shared, const std::shared_ptr<TShared>& Owner) {
  std::thread(Work, Owner, std::make_unique<TFileCallUnderWay>()).detach();
  ++Shared.Threads;
  ++gThreadsAlive;
}

int TLengthReader::ThreadsAlive() { return gThreadsAlive; }

void TLengthReader::Work(const std::shared_ptr<TShared>& Shared, std::unique_ptr<TFileCallUnderWay>) {
  pthread_setname_np(pthread_self(), "lengths");
  TProbeSession session;  // one discoverer for all the files this thread measures
  for (;;) {
    std::shared_ptr<TFileCallState> call;
    std::shared_ptr<TFileProgress> progress;
    size_t index = 0;
    {
      std::lock_guard<std::mutex> lock(Shared->Lock);
      if (Shared->Stopping || Shared->Next == Shared->Paths.size()) {
        --Shared->Threads;
        --gThreadsAlive;
        return;
      }
      index = Shared->Next++;
      Shared->States[index] = TFileState::Measuring;
      call = Shared->Calls[index];
      progress = Shared->Progress[index];
    }
    {
      TProgressScope measuring(std::move(progress));  // the engine notes each call that answers
      call->Run();  // wakes the window's thread when it waits for this file; nothing if given up
    }
    std::lock_guard<std::mutex> lock(Shared->Lock);
    if (Shared->States[index] == TFileState::Held) --Shared->Held;  // back: it measures on
    Shared->States[index] = TFileState::Back;
  }
}

TLengthReader::TLengthReader(std::vector<std::string> Paths, TMeasure Measure, unsigned Threads)
    : FShared(std::make_shared<TShared>()) {
  TShared& s = *FShared;
  s.Paths = std::move(Paths);
  s.States.assign(s.Paths.size(), TFileState::Waiting);
  auto measure = std::make_shared<const TMeasure>(std::move(Measure));
  s.Calls.reserve(s.Paths.size());
  s.Progress.reserve(s.Paths.size());
  for (const std::string& path : s.Paths) {
    s.Calls.push_back(std::make_shared<TFileCall<std::string>>(path, [measure, path] { return (*measure)(path); }));
    s.Progress.push_back(std::make_shared<TFileProgress>());
  }
  if (Threads == 0) Threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  Threads = static_cast<unsigned>(std::min<size_t>(std::min(Threads, kMaxThreads), s.Paths.size()));
  std::lock_guard<std::mutex> lock(s.Lock);
  try {
    for (unsigned i = 0; i < Threads; ++i) StartThread(s, FShared);
  } catch (...) {
    s.Stopping = true;  // the threads already started measure nothing for no one
    throw;
  }
}

TLengthReader::~TLengthReader() { Stop(); }

size_t TLengthReader::Count() const { return FShared->Paths.size(); }

const std::string& TLengthReader::Path(size_t Index) const { return FShared->Paths.at(Index); }

TLengthReader::TTaken TLengthReader::Take(size_t Index) {
  if (FStopped) return {TTaken::Stopped, {}};
  TFileCall<std::string>& call = *FShared->Calls.at(Index);
  // A file that cannot block is waited for without limit, but only while a thread will come to it.
  const bool mayBlock = NoThreadFor(Index) || CurrentEngine().MayBlock(Path(Index));
  switch (AwaitMeasurement(call, *FShared->Progress.at(Index), mayBlock)) {
    case TAwaited::Answered:
      return {TTaken::Measured, call.Take()};
    case TAwaited::NoAnswer:
      return {TTaken::NoAnswer, GiveUp(Index)};
    case TAwaited::Stopped:
      break;
  }
  Stop();
  return {TTaken::Stopped, {}};
}

bool TLengthReader::NoThreadFor(size_t Index) {
  TShared& s = *FShared;
  std::lock_guard<std::mutex> lock(s.Lock);
  if (s.States.at(Index) != TFileState::Waiting || s.Held < s.Threads) return false;
  if (s.Threads >= kMaxThreads) return true;
  StartThread(s, FShared);
  return false;
}

std::string TLengthReader::GiveUp(size_t Index) {
  TShared& s = *FShared;
  std::lock_guard<std::mutex> lock(s.Lock);
  switch (s.States[Index]) {
    case TFileState::Waiting:
      // Its call was given up: the thread that takes it passes it over.
      if (s.Held < s.Threads) break;
      return "No thread was free to measure the file within " + std::to_string(kFileTimeLimitMs / 1000) +
             " s: the files before it that do not answer hold them all";
    case TFileState::Measuring:
      s.States[Index] = TFileState::Held;
      ++s.Held;
      break;
    case TFileState::Held:
    case TFileState::Back:
      break;
  }
  return NoAnswerReason("file");
}

void TLengthReader::Stop() {
  FStopped = true;
  std::lock_guard<std::mutex> lock(FShared->Lock);
  FShared->Stopping = true;
}

}  // namespace media
