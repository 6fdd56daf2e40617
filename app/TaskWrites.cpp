/*
 * Keeps the scheduler's task-row changes that the database refused, one merged change per task
 * number, and writes them later. Write merges a new change onto the kept one, finds the row and
 * posts the fields that are set. A refusal starts a quiet second in which Write only keeps
 * changes, and FLog gets each row and failure message once. Flush and WriteOrGiveUp retry kept
 * rows in ascending number, and the scheduler reads or trims kept play times through Unwritten,
 * DueBetween and ForgetTimes.
 */
#include "app/TaskWrites.h"

#include <cmath>

#include "platform/data/DBError.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"

namespace app {

namespace {
constexpr int kDaySeconds = 86400;
// After a refusal the database is left alone this long: each try may wait a moment for a
// locked file, and the GUI thread must not wait that moment for every row in turn.
constexpr int64_t kQuietMs = 1000;

// The values of a change, under the titles the task list shows them with.
std::string Described(const TTaskChange& Change) {
  std::string out;
  auto add = [&out](const char* Title, const std::string& Value) {
    // The full-width comma goes only between entries, so the first title has none before it.
    out += (out.empty() ? "" : "，") + std::string(Title) + " " + Value;
  };
  auto time = [](TDateTime Value) { return FormatDateTime("hh:nn:ss", Value); };
  if (Change.BackTime) add("上次播时间", time(*Change.BackTime));
  if (Change.PTime) add("开始播放时间", time(*Change.PTime));
  if (Change.NextTime) add("下次播放时间", time(*Change.NextTime));
  if (Change.Status) add("状态", IntToStr(*Change.Status));
  return out;
}
}  // namespace

int SecondsOf(TDateTime Value) {
  double frac = Value - std::floor(Value);
  // The remainder folds a fraction that rounds up to a whole day back to 0; 0.5 gives 43200, and
  // 23:59:59.6 gives 86400, then 0.
  return static_cast<int>(std::llround(frac * kDaySeconds)) % kDaySeconds;
}

TDateTime TimeOfSeconds(int Seconds) {
  // Folds any integer into 0..86399: -1 gives 86399, and 86400 gives 0.
  int s = ((Seconds % kDaySeconds) + kDaySeconds) % kDaySeconds;
  return static_cast<double>(s) / kDaySeconds;
}

void TTaskChange::Merge(const TTaskChange& Later) {
  if (Later.BackTime) BackTime = Later.BackTime;
  if (Later.PTime) PTime = Later.PTime;
  if (Later.NextTime) NextTime = Later.NextTime;
  if (Later.Status) Status = Later.Status;
}

bool TTaskWrites::Write(TDataSet* Tasks, int No, const TTaskChange& Change) {
  TTaskChange pending;
  if (auto it = FUnwritten.find(No); it != FUnwritten.end()) pending = it->second;
  pending.Merge(Change);
  // The lookup comes before the empty check so that a deleted row loses its kept change even when
  // Flush passes an empty change.
  if (!Tasks->Locate("no", IntToStr(No), loCaseInsensitive)) {
    FUnwritten.erase(No);
    return false;
  }
  if (pending.Empty()) return true;
  if (rtl::CurrentClock().MonotonicMs() < FQuietUntilMs) {
    Keep(Tasks, No, pending, FLastRefusal);
    return false;
  }
  try {
    Tasks->Edit();
    if (pending.BackTime) Tasks->FieldByName("backtime")->SetAsDateTime(*pending.BackTime);
    if (pending.PTime) Tasks->FieldByName("ptime")->SetAsDateTime(*pending.PTime);
    if (pending.NextTime) Tasks->FieldByName("nexttime")->SetAsDateTime(*pending.NextTime);
    if (pending.Status) Tasks->FieldByName("status")->SetAsInteger(*pending.Status);
    Tasks->Post();
  } catch (const EDatabaseError& E) {
    // Discards the fields already set, so the table does not stay in edit with half a change.
    if (Tasks->State() == dsEdit) Tasks->Cancel();
    FQuietUntilMs = rtl::CurrentClock().MonotonicMs() + kQuietMs;
    FLastRefusal = E.Message();
    Keep(Tasks, No, pending, FLastRefusal);
    return false;
  }
  FUnwritten.erase(No);
  // A later failure of this row is news again.
  std::erase_if(FLogged, [No](const auto& Logged) { return Logged.first == No; });
  return true;
}

void TTaskWrites::Keep(TDataSet* Tasks, int No, const TTaskChange& Pending, const std::string& Failure) {
  FUnwritten[No] = Pending;
  // A pair not yet in the set logs; the same row with a new message logs again.
  if (FLogged.insert({No, Failure}).second)
    FLog("任务写入异常！ " + Tasks->FieldByName("filename")->AsString() + " " + Failure);
}

bool TTaskWrites::Flush(TDataSet* Tasks) {
  FQuietUntilMs = 0;
  bool wrote = false;
  while (!FUnwritten.empty()) {
    int no = FUnwritten.begin()->first;
    size_t before = FUnwritten.size();
    bool written = Write(Tasks, no, {});
    // A row that is gone was dropped: that is no refusal.
    if (!written && FUnwritten.size() == before) break;
    wrote = wrote || written;
  }
  return wrote;
}

void TTaskWrites::WriteOrGiveUp(TDataSet* Tasks) {
  if (FUnwritten.empty()) return;
  Flush(Tasks);
  // What is left was refused or never tried after Flush stopped; each gets the last refusal's
  // message, and Locate moves the cursor.
  for (const auto& [no, change] : FUnwritten) {
    // A row deleted meanwhile has nothing left to lose.
    if (!Tasks->Locate("no", IntToStr(no), loCaseInsensitive)) continue;
    FLog("任务写入放弃！ " + Tasks->FieldByName("filename")->AsString() + " " + Described(change) + " " +
         FLastRefusal);
  }
  FUnwritten.clear();
  FLogged.clear();
}

const TTaskChange* TTaskWrites::Unwritten(int No) const {
  auto it = FUnwritten.find(No);
  return it == FUnwritten.end() ? nullptr : &it->second;
}

std::vector<std::pair<int, int>> TTaskWrites::DueBetween(int After, int Now) const {
  std::vector<std::pair<int, int>> due;
  for (const auto& [no, change] : FUnwritten) {
    if (!change.PTime) continue;
    int at = SecondsOf(*change.PTime);
    // The window is open at After and closed at Now: with After 100 and Now 105, 105 is due and
    // 100 is not.
    if (at > After && at <= Now) due.emplace_back(no, at);
  }
  return due;
}

void TTaskWrites::ForgetTimes(int No) {
  auto it = FUnwritten.find(No);
  if (it == FUnwritten.end()) return;
  it->second.PTime.reset();
  it->second.NextTime.reset();
  it->second.Status.reset();
  // BackTime survives, so the entry stays while one is kept.
  if (it->second.Empty()) FUnwritten.erase(it);
}

}  // namespace app
