#pragma once
// What became of the announcements due while the program was busy (a dialog held by a share, an
// import): each played on its second, played later once its file answered (before the next task
// fell due), was logged in err.txt (cut short by the next task while its file had not answered
// yet, or missed or failed), or was lost (none of these: the goal is none).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bench/DaySeconds.h"
#include "platform/classes/StringList.h"

namespace bench {

struct TTaskTally {
  int Due = 0;
  int OnSecond = 0;
  int Late = 0;       // played after its second, once its file answered, before the next task's
  int LateMostS = 0;  // how late the latest of those started (s)
  int Logged = 0;     // logged, for whatever reason
  int Cut = 0;        // of those, cut short by the next task before their file had answered
  int Lost = 0;
  int OffSecond = 0;  // plays in no task's time (from its second to the next task's)
};

// Tasks "task0", "task1"... due at First, First + Every... (Count of them); those due after Last
// are not counted. PlayedOf(i) holds the times ("hh:nn:ss") task i's announcement started, its
// file its own; Log is err.txt, where a task is named at the end of its line (a missed one) or
// before the reason.
inline TTaskTally TallyTasks(int First, int Count, int Last,
                             const std::function<std::vector<std::string>(int)>& PlayedOf, const TStringList& Log,
                             int Every = 1) {
  // The line naming task Name, or "".
  auto logged = [&Log](const std::string& Name) -> std::string {
    for (int i = 0; i < Log.Count(); ++i)
      if (Log[i].ends_with(" " + Name) || Log[i].find(" " + Name + " ") != std::string::npos) return Log[i];
    return {};
  };
  TTaskTally t;
  for (int i = 0; i < Count; ++i) {
    const int due = First + i * Every;
    const std::vector<std::string> played = PlayedOf(i);
    int first = -1;  // the second of its first play from its own on
    for (int at = due; at <= Last && first < 0; ++at)
      if (std::count(played.begin(), played.end(), Hms(at))) first = at;
    for (const std::string& p : played)
      if (p < Hms(due) || p > Hms(Last)) ++t.OffSecond;
    if (due > Last) continue;
    ++t.Due;
    if (first == due) {
      ++t.OnSecond;
    } else if (first > due) {
      ++t.Late;
      t.LateMostS = std::max(t.LateMostS, first - due);
    } else if (const std::string line = logged("task" + std::to_string(i)); !line.empty()) {
      ++t.Logged;
      if (line.find("did not answer before the next broadcast") != std::string::npos) ++t.Cut;
    }
  }
  t.Lost = t.Due - t.OnSecond - t.Late - t.Logged;
  return t;
}

// The same with one file for every task, Played holding the times it started: a play counts as
// the task's whose time it falls in (from its second to the next task's, the last one's to Last).
inline TTaskTally TallyTasks(int First, int Count, int Last, const std::vector<std::string>& Played,
                             const TStringList& Log, int Every = 1) {
  auto due = [&](int I) { return First + I * Every; };
  auto until = [&](int I) { return I + 1 < Count ? due(I + 1) : Last + 1; };
  TTaskTally t = TallyTasks(
      First, Count, Last,
      [&](int I) {
        std::vector<std::string> own;
        for (int at = due(I); at < until(I); ++at)
          if (std::count(Played.begin(), Played.end(), Hms(at))) own.push_back(Hms(at));
        return own;
      },
      Log, Every);
  t.OffSecond = static_cast<int>(std::count_if(Played.begin(), Played.end(),
                                               [&](const std::string& p) { return p < Hms(First) || p > Hms(Last); }));
  return t;
}

}  // namespace bench
