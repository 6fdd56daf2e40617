#pragma once
// What the scheduler writes into a task row after a firing, a miss, a clash or a recompute
// (when the task last played, its next time, its clash mark), and what of it the database
// refused (locked by another program, read-only, full). A refused change is kept and stands
// for the row's values until a later write takes it, so that announcements go on playing on
// time from memory while the file cannot be written, and nothing is lost once it can.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/DataSet.h"

namespace app {

// Values for some of a task row's fields; a field left empty is not changed.
struct TTaskChange {
  std::optional<TDateTime> BackTime;
  std::optional<TDateTime> PTime;
  std::optional<TDateTime> NextTime;
  std::optional<int> Status;

  // The fields Later gives replace these.
  void Merge(const TTaskChange& Later);
  bool Empty() const { return !BackTime && !PTime && !NextTime && !Status; }
};

class TTaskWrites {
 public:
  // Log is given one line for each row and kind of failure (not one for every retry).
  explicit TTaskWrites(std::function<void(const std::string&)> Log) : FLog(std::move(Log)) {}

  // Writes Change, with what earlier writes of the row left unwritten, into the task No of
  // Tasks (the table of all tasks, left on that row); true when the database took it. A row
  // that is gone drops its change. For a second after a refusal the change is kept without a
  // try.
  bool Write(TDataSet* Tasks, int No, const TTaskChange& Change);
  // Writes the rows left unwritten, in order, until the database refuses one (tried at once,
  // however recent the last refusal); true when at least one was written.
  bool Flush(TDataSet* Tasks);
  // Keeps Change for the row No without trying the database (nothing refused it, so nothing
  // is logged); the row's next Write or a Flush writes it.
  void Hold(int No, const TTaskChange& Change) {
    if (!Change.Empty()) FUnwritten[No].Merge(Change);
  }
  // At the end of the run: the rows left unwritten are tried once more, as Flush tries them;
  // each the database still refuses is logged as given up, with its file and the values lost,
  // and nothing is kept after it.
  void WriteOrGiveUp(TDataSet* Tasks);
  bool Empty() const { return FUnwritten.empty(); }

  // The change of the row No still unwritten (nullptr when none).
  const TTaskChange* Unwritten(int No) const;
  // The rows whose unwritten play time falls after After and at or before Now (seconds of the
  // day): due, though the pending list, read from the file, does not know their time.
  std::vector<std::pair<int, int>> DueBetween(int After, int Now) const;
  // The user saved the row: the times the scheduler could not write give way to the user's.
  void ForgetTimes(int No);

 private:
  // Keeps a refused change, logging the row's failure the first time.
  void Keep(TDataSet* Tasks, int No, const TTaskChange& Pending, const std::string& Failure);

  std::function<void(const std::string&)> FLog;
  std::map<int, TTaskChange> FUnwritten;
  std::set<std::pair<int, std::string>> FLogged;  // rows and failures already in the log
  int64_t FQuietUntilMs = 0;  // the clock's monotonic time until which no write is tried
  std::string FLastRefusal;
};

// Times of day as whole seconds since midnight, and back.
int SecondsOf(TDateTime Value);
TDateTime TimeOfSeconds(int Seconds);

}  // namespace app
