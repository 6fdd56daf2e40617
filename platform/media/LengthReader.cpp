#include "platform/media/LengthReader.h"

#include <pthread.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/media/Engine.h"
#include "platform/media/FileCalls.h"

namespace media {

struct TLengthReader::TShared {
  std::vector<std::string> Paths;
  // One call a file, carried out by whichever thread takes the file.
  std::vector<std::shared_ptr<TFileCall<std::string>>> Calls;
  std::mutex Lock;
  size_t Next = 0;
  bool Stopping = false;
  // The thread that took each file (-1: none yet), and the threads given up, by number.
  std::vector<int> TakenBy;
  std::vector<bool> GivenUp;
};

void TLengthReader::StartThread(const std::shared_ptr<TShared>& Shared) {
  const int number = static_cast<int>(Shared->GivenUp.size());
  Shared->GivenUp.push_back(false);
  std::thread(Work, Shared, number, std::make_unique<TFileCallUnderWay>()).detach();
}

void TLengthReader::Work(const std::shared_ptr<TShared>& Shared, int Number, std::unique_ptr<TFileCallUnderWay>) {
  pthread_setname_np(pthread_self(), "lengths");
  TProbeSession session;  // one discoverer for all the files this thread measures
  for (;;) {
    std::shared_ptr<TFileCallState> call;
    {
      std::lock_guard<std::mutex> lock(Shared->Lock);
      if (Shared->Stopping || Shared->GivenUp[static_cast<size_t>(Number)] || Shared->Next == Shared->Paths.size())
        return;
      const size_t index = Shared->Next++;
      Shared->TakenBy[index] = Number;
      call = Shared->Calls[index];
    }
    call->Run();  // wakes the window's thread when it waits for this file
  }
}

TLengthReader::TLengthReader(std::vector<std::string> Paths, TMeasure Measure, unsigned Threads)
    : FShared(std::make_shared<TShared>()) {
  TShared& s = *FShared;
  s.Paths = std::move(Paths);
  s.TakenBy.assign(s.Paths.size(), -1);
  auto measure = std::make_shared<const TMeasure>(std::move(Measure));
  s.Calls.reserve(s.Paths.size());
  for (const std::string& path : s.Paths)
    s.Calls.push_back(std::make_shared<TFileCall<std::string>>(path, [measure, path] { return (*measure)(path); }));
  if (Threads == 0) Threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  Threads = static_cast<unsigned>(std::min<size_t>(Threads, s.Paths.size()));
  std::lock_guard<std::mutex> lock(s.Lock);
  try {
    for (unsigned i = 0; i < Threads; ++i) StartThread(FShared);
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
  switch (AwaitOnWindowThread(call, CurrentEngine().MayBlock(Path(Index)))) {
    case TAwaited::Answered:
      return {TTaken::Measured, call.Take()};
    case TAwaited::NoAnswer:
      Replace(Index);
      return {TTaken::NoAnswer, NoAnswerReason("file")};
    case TAwaited::Stopped:
      break;
  }
  Stop();
  return {TTaken::Stopped, {}};
}

void TLengthReader::Replace(size_t Index) {
  std::lock_guard<std::mutex> lock(FShared->Lock);
  const int number = FShared->TakenBy[Index];
  // A file no thread took yet is passed over by the one that takes it (its call was given up).
  if (number < 0) return;
  FShared->GivenUp[static_cast<size_t>(number)] = true;
  StartThread(FShared);
}

void TLengthReader::Stop() {
  FStopped = true;
  std::lock_guard<std::mutex> lock(FShared->Lock);
  FShared->Stopping = true;
}

}  // namespace media
