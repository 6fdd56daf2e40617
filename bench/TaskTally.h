#pragma once
// What became of the announcements due once a second while the program was busy (a dialog held
// by a share, an import): each played on its second, was logged in err.txt as missed or failed,
// or was lost (neither: the goal is none).
#include <algorithm>
#include <string>
#include <vector>

#include "bench/DaySeconds.h"
#include "platform/classes/StringList.h"

namespace bench {

struct TTaskTally {
  int Due = 0;
  int OnSecond = 0;
  int Logged = 0;
  int Lost = 0;
  int OffSecond = 0;  // plays on no task's second
};

// Tasks "task0", "task1"... due at First, First + 1... (Count of them); those due after Last are
// not counted. Played holds the times ("hh:nn:ss") the announcement started; Log is err.txt, where
// a task is named at the end of its line (a missed one) or before the reason.
inline TTaskTally TallyTasks(int First, int Count, int Last, const std::vector<std::string>& Played,
                             const TStringList& Log) {
  auto logs = [&Log](const std::string& Name) {
    for (int i = 0; i < Log.Count(); ++i)
      if (Log[i].ends_with(" " + Name) || Log[i].find(" " + Name + " ") != std::string::npos) return true;
    return false;
  };
  TTaskTally t;
  for (int i = 0; i < Count; ++i) {
    const int at = First + i;
    if (at > Last) break;
    ++t.Due;
    if (std::count(Played.begin(), Played.end(), Hms(at))) ++t.OnSecond;
    else if (logs("task" + std::to_string(i))) ++t.Logged;
  }
  t.Lost = t.Due - t.OnSecond - t.Logged;
  t.OffSecond = static_cast<int>(std::count_if(Played.begin(), Played.end(), [&](const std::string& p) {
    for (int i = 0; i < Count; ++i)
      if (p == Hms(First + i)) return false;
    return true;
  }));
  return t;
}

}  // namespace bench
