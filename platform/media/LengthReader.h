#pragma once
// Measuring the lengths of many audio files at once, for an import of a whole folder: a few
// threads of the reader's own measure the files ahead, in the list's order, while the window's
// thread takes the lengths one by one in that same order. While it waits for a length the
// program runs on (AwaitOnWindowThread, FileCalls.h): its timers tick, posted messages are
// handled and its windows repaint; keyboard and mouse input waits for after the import.
//
// Measuring a file takes several calls on it (a look, an open, reads); the engine notes each
// that answers (TFileProgress). A file is waited for as long as its calls keep answering, however
// slow its share: it is given up only once kFileTimeLimitMs of the program's clock have passed
// with no call answering, and the thread that measures it is held there until the file answers;
// then it measures on. Nothing else is
// started for it while other threads measure: a thread is added only when a file is to be
// taken and every thread is held, and never past kMaxThreads. So a folder on a share that
// stops answering holds no more than kMaxThreads threads, however many files it has; once
// all of them are held, a file no thread reaches within the limit is given up as well.
// Nothing waits for a thread, the reader's end included: the threads share (hold) all they use.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

class TFileCallUnderWay;

class TLengthReader {
 public:
  // Measures a file's length as its text ("" when it cannot be measured); called on the
  // reader's threads, several at once. It may still be called, by a thread finishing its file,
  // after the reader has gone: it must hold what it uses.
  using TMeasure = std::function<std::string(const std::string& Path)>;

  // The threads that measure from the start; 0 takes as many as the machine has cores, at most
  // kMaxThreads.
  TLengthReader(std::vector<std::string> Paths, TMeasure Measure, unsigned Threads = 0);
  // Stops early: the threads finish the file each one measures and measure no more.
  ~TLengthReader();
  TLengthReader(const TLengthReader&) = delete;
  TLengthReader& operator=(const TLengthReader&) = delete;

  size_t Count() const;
  const std::string& Path(size_t Index) const;

  // What taking a length found.
  struct TTaken {
    enum TKind {
      Measured,  // Text: the length ("" when it cannot be measured)
      NoAnswer,  // a call on the file did not answer in time, or no thread was free for it
                 // (Text: why); it was given up
      Stopped,   // the program was asked to end: no length is taken any more
    };
    TKind Kind = Measured;
    std::string Text;
  };
  // The length of Path(Index), waiting for it with the program running (the limit runs from
  // the latest call on the file that answered). A measurement that
  // raised an exception raises it here. Once one has found Stopped, every later one does, at once.
  TTaken Take(size_t Index);

  // The most threads a reader runs at once, those held by files that do not answer included.
  static constexpr unsigned kMaxThreads = 4;
  // The threads of every reader alive now, those held by files that do not answer included.
  static int ThreadsAlive();

 private:
  struct TShared;
  // A thread of the reader: measures the next file not taken, one after the other, until there
  // is none or the reader stops. It counts as a call under way on files (WaitForFileCalls) for
  // as long as it lives.
  static void Work(const std::shared_ptr<TShared>& Shared, std::unique_ptr<TFileCallUnderWay> UnderWay);
  // Starts a thread (Shared's lock held).
  static void StartThread(TShared& Shared, const std::shared_ptr<TShared>& Owner);
  // Before waiting for Path(Index): when no thread will come to it (every one is held by a file
  // given up), starts one if the reader may; true when none can be had, so the wait is limited.
  bool NoThreadFor(size_t Index);
  // Gives up Path(Index) after the time limit; why, for the file's line.
  std::string GiveUp(size_t Index);
  void Stop();

  std::shared_ptr<TShared> FShared;
  bool FStopped = false;
};

}  // namespace media
