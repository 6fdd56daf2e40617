#pragma once
// Measuring the lengths of many audio files at once, for an import of a whole folder: a few
// threads of the reader's own measure the files ahead, in the list's order, while the GUI
// thread takes the lengths one by one in that same order. While it waits for the next length
// the GUI thread repaints its windows and handles nothing else of its queue, so that an import
// is never interrupted by a click or a timer of its own program.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/Window.h"

namespace media {

class TLengthReader {
 public:
  // Measures a file's length as its text ("" when it cannot be measured); called on the
  // reader's threads, several at once.
  using TMeasure = std::function<std::string(const std::string& Path)>;

  // Threads 0 takes as many as the machine has cores, at most kMaxThreads.
  TLengthReader(std::vector<std::string> Paths, TMeasure Measure, unsigned Threads = 0);
  // Stops early: the threads finish the file each one measures and measure no more.
  ~TLengthReader();
  TLengthReader(const TLengthReader&) = delete;
  TLengthReader& operator=(const TLengthReader&) = delete;

  size_t Count() const { return FPaths.size(); }
  const std::string& Path(size_t Index) const { return FPaths.at(Index); }
  // The length of Path(Index), waiting for it with the windows repainting. A measurement
  // that raised an exception raises it here.
  std::string Take(size_t Index);

  static constexpr unsigned kMaxThreads = 4;
  static constexpr int kMessagesPerLook = 64;

 private:
  struct TResult {
    bool Done = false;
    std::string Text;
    std::exception_ptr Error;
  };
  void Work();
  // Paints what waits to be painted; with Wait, first sleeps until there is something to paint
  // or a thread has measured a file.
  void HandleMessages(bool Wait);

  const std::vector<std::string> FPaths;
  const TMeasure FMeasure;
  const DWORD FOwner;
  std::mutex FLock;
  std::condition_variable FMeasured;
  std::vector<TResult> FResults;
  size_t FNext = 0;
  bool FStopping = false;
  bool FQuitSeen = false;  // the owner's own
  std::vector<std::thread> FThreads;
};

}  // namespace media
