// The main window's scheduler: the pending list, the due tasks and their firing, the clock's
// steps and the repeats.
#include "app/Unit1.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/Pictures.h"
#include "app/Unit1Internal.h"
#include "app/Volume.h"
#include "app/musicset.h"
#include "app/option.h"
#include "app/week.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/media/FileCalls.h"
#include "platform/os/Input.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Strings.h"
#include "platform/shell/ShellApi.h"

using namespace unit1;

// ================================================================ the pending list

void TForm1::Requery(TADOQuery* Query, const std::string& Sql, const std::string& Param, const Variant& Value) {
  Query->Close();
  Query->SQL()->Clear();
  Query->SQL()->Add(Sql);
  if (!Param.empty()) Query->ParamByName(Param)->SetValue(Value);
  Query->Open();
}

void TForm1::ReloadTasks() {
  TKeepTaskRow keep(this);
  // The new list holds only rows due later than now: the rows that fell due since the last
  // load are taken first, so none is dropped unplayed and unlogged.
  TakeDueTasks(NowSeconds());
  LoadTodayTasks();
  // In manual mode the scheduler stays off whatever reloads the list. A running tick is left
  // as it is: switched off and on, it would skip a tick due in this very second when another
  // timer reloads the list first (the options window's check finding a new day at 00:00:00).
  Timer2->SetEnabled(AutoMode);
}

bool TForm1::RanIntoANewDay() const { return AutoMode && FListDate != 0 && FListDate < Date(); }

void TForm1::LoadTodayTasks() {
  std::string today = "%" + GetWeekDayDigit() + "%";
  // The first read of a new day the program ran into takes the day's rows from midnight on:
  // a task of 00:00:00 is due on the tick that reads it, and the rows that fell due before the
  // read (the machine asleep or busy over midnight) are taken as a late tick takes them, played
  // or logged as missed, where "later than now" would drop them unseen. In manual mode nothing
  // is taken, and the list holds what is still to come.
  const bool fromMidnight = RanIntoANewDay();
  Requery(ADOQuery1, fromMidnight ? kPendingFromMidnightSql : kPendingSql, "v", today);
  FListLoadedAt = fromMidnight ? -1 : NowSeconds();
  FListDate = Date();
  FTakenTasks.clear();
  if (ADOQuery1->RecordCount() >= 2) {
    ADOQuery1->First();
    std::string first = HMS(ADOQuery1->FieldByName("ptime")->AsDateTime());
    for (ADOQuery1->Next(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
      if (HMS(ADOQuery1->FieldByName("ptime")->AsDateTime()) != first) break;
      int no = ADOQuery1->FieldByName("no")->AsInteger();
      if (!LocateTask(no)) continue;
      int ptime = SecondsOf(TaskTime("ptime").value_or(0));
      int interval = IntervalSeconds(ADOTable1);
      app::TTaskChange change;
      if (interval == 0) {
        // A task shifted again before it played keeps its own time; status stays 1 once a
        // task has been shifted, so it is its time differing from nexttime that tells.
        std::optional<TDateTime> own = TaskTime("nexttime");
        bool shifted = TaskStatus() == 1 && own && SecondsOf(*own) != ptime;
        if (!shifted) change.NextTime = TimeOfSeconds(ptime);
        change.Status = 1;
        change.PTime = TimeOfSeconds(ptime + kClashShiftSeconds);
      } else {
        int t = (ptime + interval) % kDaySeconds;
        int start = SecondsOf(ADOTable1->FieldByName("startime")->AsDateTime());
        int end = SecondsOf(ADOTable1->FieldByName("endtime")->AsDateTime());
        if (start <= t && t <= end) change.NextTime = TimeOfSeconds(t);
        change.PTime = TimeOfSeconds(start <= t && t <= end ? t : start);
      }
      WriteTask(no, change);
    }
    ADOQuery1->First();
  }
  if (ADOQuery1->IsEmpty())
    FcPanel5->SetCaption(" 没有任务");
  else
    FcPanel5->SetCaption(" " + TimeToStr(ADOQuery1->FieldByName("ptime")->AsDateTime()) + "  播出  " +
                         ADOQuery1->FieldByName("filename")->AsString());
  Requery(ADOQuery2, kPendingShownSql, "a", today);
}

void TForm1::OpenRepeatTasks() { Requery(moreplay2, kRepeatingSql, "v", "%" + GetWeekDayDigit() + "%"); }

void TForm1::RecalcRepeatTasks() { RecalcRepeatTasks(NowSeconds()); }

void TForm1::RecalcRepeatTasks(int After) {
  // The task table is read again below: an edit open in the parameter box would be dropped.
  // The recompute waits for the edit's end (CheckClock runs it then).
  if (TaskEditOpen()) {
    FRecalcPending = true;
    return;
  }
  FRecalcPending = false;
  TKeepTaskRow keep(this);
  // Taken before any time moves, so that a row due now is fired or logged at the time it had.
  TakeDueTasks(NowSeconds());
  OpenRepeatTasks();
  if (moreplay2->IsEmpty()) {
    ADOTable1->Close();
    ADOTable1->Open();
    return;
  }
  for (moreplay2->First(); !moreplay2->Eof(); moreplay2->Next()) {
    int interval = IntervalSeconds(moreplay2);
    if (interval == 0) continue;  // no interval: the task is taken as not repeating
    // A task that fell due and waits for its tick keeps the time it fell due at; its firing
    // moves it on.
    if (IsDueTask(moreplay2->FieldByName("no")->AsInteger())) continue;
    app::TTaskChange change;
    change.PTime = TimeOfSeconds(NextRepetitionAfter(moreplay2, interval, After));
    FTaskWrites.Write(moreplay2, moreplay2->FieldByName("no")->AsInteger(), change);
  }
  ADOTable1->Close();
  ADOTable1->Open();
  ReloadTasks();
}

void TForm1::moreplaydoinTimer(TObject*) {
  moreplaydoin->SetEnabled(false);
  RecalcRepeatTasks();
}

void TForm1::ADOTable1CalcFields(TDataSet* DataSet) {
  int n = DataSet->RecNo();
  DataSet->FieldByName("noer")->SetAsInteger(n > 0 ? n : 1);
}

// ================================================================ the scheduler

app::TTaskChange TForm1::MoveOnAfterPlay() {
  app::TTaskChange change;
  int interval = IntervalSeconds(ADOTable1);
  if (interval != 0) {
    int t = (SecondsOf(TaskTime("ptime").value_or(0)) + interval) % kDaySeconds;
    int start = SecondsOf(ADOTable1->FieldByName("startime")->AsDateTime());
    int end = SecondsOf(ADOTable1->FieldByName("endtime")->AsDateTime());
    change.PTime = change.NextTime = TimeOfSeconds((start <= t && t <= end) ? t : start);
  } else if (TaskStatus() == 1) {
    // Back at its own time for the next day; status keeps telling that it was shifted.
    change.PTime = TimeOfSeconds(OwnSeconds());
  }
  return change;
}

bool TForm1::WriteTask(int No, const app::TTaskChange& Change) {
  // A write moves the task table to the row and posts: it would post the user's edit too. The
  // change waits for the edit's end; the retry in CheckClock writes it then.
  if (TaskEditOpen()) {
    FTaskWrites.Hold(No, Change);
    return false;
  }
  return FTaskWrites.Write(ADOTable1, No, Change);
}

std::optional<TDateTime> TForm1::TaskTime(const char* Field) {
  if (const app::TTaskChange* unwritten = FTaskWrites.Unwritten(ADOTable1->FieldByName("no")->AsInteger())) {
    const std::optional<TDateTime>& value = std::string(Field) == "ptime" ? unwritten->PTime : unwritten->NextTime;
    if (value) return value;
  }
  TField* field = ADOTable1->FieldByName(Field);
  if (field->IsNull()) return std::nullopt;
  return field->AsDateTime();
}

int TForm1::TaskStatus() {
  const app::TTaskChange* unwritten = FTaskWrites.Unwritten(ADOTable1->FieldByName("no")->AsInteger());
  if (unwritten && unwritten->Status) return *unwritten->Status;
  return ADOTable1->FieldByName("status")->AsInteger();
}

int TForm1::OwnSeconds() {
  std::optional<TDateTime> own = TaskStatus() == 1 ? TaskTime("nexttime") : std::nullopt;
  return SecondsOf(own ? *own : TaskTime("ptime").value_or(0));
}

void TForm1::Timer2Timer(TObject*) {
  // The task table's grid and parameter box follow its cursor once the tick is done: a task
  // due now sounds first, and the window catches up with the rows it moved over after.
  ADOTable1->DisableControls();
  try {
    FireDueTasks();
  } catch (...) {
    ADOTable1->EnableControls();
    throw;
  }
  ADOTable1->EnableControls();
  PrepareNextTask();
}

void TForm1::ToFirstPendingRow() {
  // Going to the first row reads its buffers again; the once-a-second tick, which finds the
  // cursor there nearly always, skips that.
  if (!ADOQuery1->Bof()) ADOQuery1->First();
}

void TForm1::PrepareNextTask() {
  if (!AutoMode || !ADOQuery1->Active() || ADOQuery1->IsEmpty()) return;
  ToFirstPendingRow();
  const int ahead = SecondsOf(ADOQuery1->FieldByName("ptime")->AsDateTime()) - NowSeconds();
  if (ahead <= 0 || ahead > kPrepareAheadSeconds) return;
  RememberTaskRow(ADOQuery1->FieldByName("no")->AsInteger());
  MediaPlayer1->Prepare(ADOQuery1->FieldByName("filenameall")->AsString());
  if (Form2->FcCheckBox6->Checked() && ADOQuery1->FieldByName("befrom")->AsBoolean()) {
    const bool own = ADOQuery1->FieldByName("befromy")->AsBoolean();
    Form2->MediaPlayer1->Prepare(Form2->PreludeFile(own ? ADOQuery1->FieldByName("befrompath")->AsString() : ""));
  }
}

bool TForm1::LocateTask(int No) {
  ADOTable1->CheckBrowseMode();
  TBookmark was = ADOTable1->GetBookmark();
  auto known = FTaskRows.find(No);
  if (known != FTaskRows.end() && ADOTable1->BookmarkValid(known->second)) {
    // The row may since hold another task (a table read again): its number tells.
    ADOTable1->GotoBookmark(known->second);
    if (ADOTable1->FieldByName("no")->AsInteger() == No) return true;
  }
  if (!ADOTable1->Locate("no", IntToStr(No), loCaseInsensitive)) {
    FTaskRows.erase(No);
    if (ADOTable1->BookmarkValid(was)) ADOTable1->GotoBookmark(was);
    return false;
  }
  FTaskRows[No] = ADOTable1->GetBookmark();
  return true;
}

TForm1::TKeepTaskRow::TKeepTaskRow(TForm1* Form) : FForm(Form) {
  TADOTable* table = Form->ADOTable1;
  if (table->Active() && table->State() == dsBrowse && !table->IsEmpty()) FNo = table->FieldByName("no")->AsInteger();
}

TForm1::TKeepTaskRow::~TKeepTaskRow() {
  if (FNo == 0) return;
  try {
    TADOTable* table = FForm->ADOTable1;
    if (!table->Active() || table->State() != dsBrowse || table->IsEmpty()) return;
    if (table->FieldByName("no")->AsInteger() != FNo) FForm->LocateTask(FNo);
  } catch (const Exception&) {
    // The table cannot be read now: the cursor stays where the work left it.
  }
}

void TForm1::RememberTaskRow(int No) {
  // Looking a row up ends an open edit; the one the staff have open stays theirs.
  if (ADOTable1->State() != dsBrowse) return;
  auto known = FTaskRows.find(No);
  if (known != FTaskRows.end() && ADOTable1->BookmarkValid(known->second)) return;
  TBookmark row = ADOTable1->FindBookmark("no", IntToStr(No), loCaseInsensitive);
  if (row.empty()) FTaskRows.erase(No);
  else FTaskRows[No] = row;
}

void TForm1::FireDueTasks() {
  CheckClock();
  TKeepTaskRow keep(this);
  if (FDueTasks.empty()) {
    int now = NowSeconds();
    bool due = !FTaskWrites.Empty() && !FTaskWrites.DueBetween(FListLoadedAt, now).empty();
    if (ADOQuery1->Active() && !ADOQuery1->IsEmpty()) {
      ToFirstPendingRow();
      due = due || now >= SecondsOf(ADOQuery1->FieldByName("ptime")->AsDateTime());
    }
    if (!due) return;
    TakeDueTasks(now);
    if (FDueTasks.empty()) {
      // Every row that fell due was missed (or had played): the list moves on past them.
      ReloadTasks();
      return;
    }
  }
  while (!FDueTasks.empty()) {
    TDueTask task = FDueTasks.front();
    FDueTasks.pop_front();
    if (FireTask(task)) {
      // The task that plays is the current row, as the play routine plays the current row.
      keep.Release();
      return;
    }
  }
}

void TForm1::TakeDueTasks(int Now) {
  // A list read on a day after today (the wall clock went back over midnight) has nothing due.
  if (!AutoMode || FListDate > Date()) return;
  const int day = static_cast<int>(std::floor(FListDate));
  const std::set<std::pair<int, int>>& played = FPlayedSingles[day];
  std::vector<TDueTask> due;
  std::set<int> seen;
  // A row is due when its time now (which a clash may have moved) lies after From and not
  // after Now. A single task played on the list's day at the time it is meant for is not
  // taken again.
  auto consider = [&](int No, int From) {
    if (!seen.insert(No).second || FTakenTasks.count(No) || !LocateTask(No))
      return;
    int at = SecondsOf(TaskTime("ptime").value_or(0));
    if (at < From || at > Now) return;
    if (IntervalSeconds(ADOTable1) == 0 && played.count({No, OwnSeconds()})) {
      FTakenTasks.insert(No);
      if (at != OwnSeconds()) {
        app::TTaskChange back;
        back.PTime = TimeOfSeconds(OwnSeconds());
        WriteTask(No, back);
      }
      return;
    }
    due.push_back({No, at, day});
  };
  if (ADOQuery1->Active() && !ADOQuery1->IsEmpty()) {
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
      // The list is ordered by the times it was read with, and a clash only moves a row later:
      // the first row read for later than now ends the walk. A repeating row that a clash set
      // back to its window's start is not due today.
      int listed = SecondsOf(ADOQuery1->FieldByName("ptime")->AsDateTime());
      if (listed > Now) break;
      consider(ADOQuery1->FieldByName("no")->AsInteger(), listed);
    }
    ADOQuery1->First();
  }
  // A row whose new time the database has not taken is not in the list read from it.
  for (auto [no, at] : FTaskWrites.DueBetween(FListLoadedAt, Now)) consider(no, FListLoadedAt + 1);
  std::stable_sort(due.begin(), due.end(), [](const TDueTask& a, const TDueTask& b) { return a.Due < b.Due; });
  for (const TDueTask& task : due) {
    FTakenTasks.insert(task.No);
    if (Now - task.Due <= kLateTickSeconds)
      FDueTasks.push_back(task);
    else
      SkipMissedTask(task.No, Now);
  }
}

bool TForm1::IsDueTask(int No) const {
  return std::any_of(FDueTasks.begin(), FDueTasks.end(), [No](const TDueTask& t) { return t.No == No; });
}

bool TForm1::BroadcastStarted() { return IsPlaying(MediaPlayer1) || PreludeMark == "1"; }

bool TForm1::FireTask(const TDueTask& Task) {
  if (!LocateTask(Task.No)) return false;
  if (IntervalSeconds(ADOTable1) == 0) FPlayedSingles[Task.Day].insert({Task.No, OwnSeconds()});
  if (ADOTable1->FieldByName("num")->AsInteger() != 0) {
    // There is one repeat counter, and this firing's repeats take it: those it still counts for
    // an earlier firing (of another task, or of this one) will not play, and each is logged.
    GiveUpRepeats();
    RepeatsLeft = ADOTable1->FieldByName("num")->AsInteger();
    num1->SetEnabled(true);
    RepeatTaskNo = Task.No;
    FTakenRow = 0;
  } else if (RepeatsLeft != 0 && RepeatTaskNo != Task.No) {
    // The repeats of the task this one cuts short play after it: the firing, not the user,
    // moves the row away from their task.
    FTakenRow = Task.No;
  }
  PreludeMark.clear();
  PlayingTaskNo = Task.No;
  DBGridGd1->Invalidate();
  // The sound first: playing needs no write, so a database that cannot be written now keeps
  // no announcement from playing.
  FcRapidFireButton1Click(this);
  // Then the row: when it played (only when it did), and its next time.
  LocateTask(Task.No);
  app::TTaskChange change = MoveOnAfterPlay();
  if (BroadcastStarted()) change.BackTime = TimeOfDayNow();
  WriteTask(Task.No, change);
  // The fired task is no longer pending: its time is not later than now.
  ReloadTasks();
  LocateTask(Task.No);
  return true;
}

void TForm1::SkipMissedTask(int No, int Now) {
  if (!LocateTask(No)) return;
  WriteErrorLog("错过播放时间 " + ADOTable1->FieldByName("filename")->AsString());
  app::TTaskChange change;
  if (int interval = IntervalSeconds(ADOTable1); interval != 0)
    change.PTime = change.NextTime = TimeOfSeconds(NextRepetitionAfter(ADOTable1, interval, Now));
  else if (TaskStatus() == 1)
    change.PTime = TimeOfSeconds(OwnSeconds());
  WriteTask(No, change);
}

void TForm1::DropDueTasks() {
  // Logging them moves over their rows; the row the user chose stays current ("修改" ends
  // automatic mode before it opens that row).
  TKeepTaskRow keep(this);
  int now = NowSeconds();
  std::deque<TDueTask> dropped;
  dropped.swap(FDueTasks);
  for (const TDueTask& task : dropped) SkipMissedTask(task.No, now);
}

bool TForm1::TaskEditOpen() const {
  return FcGroupBox1->Enabled() || ADOTable1->State() == dsEdit || ADOTable1->State() == dsInsert;
}

void TForm1::CheckClock() {
  // What follows reads the task table again, which would drop an edit open in the parameter
  // box: it all waits for the edit's end.
  if (TaskEditOpen()) return;
  TKeepTaskRow keep(this);
  TDateTime now = Now();
  if (std::floor(now) != FToday)
    NewDay();
  else if ((FLastLook - now) * kDaySeconds > kClockStepBackSeconds)
    ClockWentBack();
  FLastLook = Now();
  if (FRecalcPending) RecalcRepeatTasks();
  // The writes the database refused, once a second at the most: each try may wait a moment
  // for a locked file.
  int64_t ms = rtl::CurrentClock().MonotonicMs();
  if (!FTaskWrites.Empty() && (FLastFlushMs < 0 || ms - FLastFlushMs >= kRetryWritesMs)) {
    FLastFlushMs = ms;
    // The rows' new times are in the file now: the list is read with them.
    if (FTaskWrites.Flush(ADOTable1)) ReloadTasks();
  }
}

void TForm1::NewDay() {
  TDateTime today = Date();
  FToday = today;
  FcLabel14->SetCaption(FormatDateTime("dddd", today));
  // Rows still in a list read on the day that ended fell due then (the machine was busy or
  // asleep over midnight): they are taken as a late tick takes them, counted from that day.
  const bool ranIntoToday = RanIntoANewDay();
  if (ranIntoToday) TakeDueTasks(NowSeconds() + kDaySeconds);
  // What played on the days either side of today is kept: the clock may go back to the day
  // before, and forward again.
  const int day = static_cast<int>(std::floor(today));
  std::erase_if(FPlayedSingles, [day](const auto& Played) { return std::abs(Played.first - day) > 1; });
  // Today's repeating tasks wait at their first repetition: from midnight on when the program
  // ran into today in automatic mode, as the list is read then; else (manual mode, or the clock
  // set back to the day before) after now, as at a start-up. The list holds today's tasks.
  RecalcRepeatTasks(ranIntoToday ? -1 : NowSeconds());
  ReloadTasks();
  // Today's slots: with slot playback on, the current or next one is armed again. A slot already
  // begun when a new day is found (one from 00:00:00) began before the watch knew its second:
  // it starts now, as the watch starts a slot on its start second, rather than leave its list
  // to the song of the day before, whose end would take the slot's next song in place of its
  // kept one. After the music stop time the music stays off: the slot and its list are set for
  // the music's next start, which arms the watch again.
  if (!N22->Checked())
    OpenTodayTimeSlots();
  else if (SelectCurrentTimeSlot() && !FMusicOff)
    StartSlotMusic();
  if (FMusicOff) T_musictype->SetEnabled(false);
}

void TForm1::ClockWentBack() {
  // The pending list holds rows later than the old time and the repeating rows wait for
  // repetitions after it: both are read again from the new time, as a start-up reads them.
  // A single task that played since the day began is not taken again in the repeated time.
  RecalcRepeatTasks();
  ReloadTasks();
}

void TForm1::num1Timer(TObject*) {
  // The row the program took is the user's once they choose another: the claim ends there.
  if (FTakenRow != 0 && CurrentTaskNo() != FTakenRow) FTakenRow = 0;
  if (Form2 && Form2->Timer1->Enabled()) return;
  if (MediaPlayer1->Mode() == mpStopped && RepeatsLeft != 0) {
    // The repeats are the current row's. While the user has another task selected they wait,
    // without moving the row, and play once the task is selected again. Another task open in
    // the parameter box holds them until the edit ends; then they play, the row taken back, as
    // they do after another task's firing.
    if (CurrentTaskNo() != RepeatTaskNo) {
      if (TaskEditOpen()) {
        FTakenRow = CurrentTaskNo();
        return;
      }
      if (FTakenRow == 0) {
        // A task deleted while another row was current takes its repeats with it.
        if (ADOTable1->FindBookmark("no", IntToStr(RepeatTaskNo), loCaseInsensitive).empty()) CancelRepeats();
        return;
      }
      if (!LocateTask(RepeatTaskNo)) {
        CancelRepeats();
        return;
      }
    }
    FTakenRow = 0;
    --RepeatsLeft;
    RepeatPending = 1;
    FcRapidFireButton1Click(this);
    if (BroadcastStarted()) {
      app::TTaskChange played;
      played.BackTime = TimeOfDayNow();
      WriteTask(RepeatTaskNo, played);
    }
  }
  if (RepeatsLeft == 0) num1->SetEnabled(false);
}

int TForm1::CurrentTaskNo() { return ADOTable1->IsEmpty() ? 0 : ADOTable1->FieldByName("no")->AsInteger(); }

void TForm1::CancelRepeats() {
  FTakenRow = 0;
  RepeatPending = 0;
  RepeatsLeft = 0;
  num1->SetEnabled(false);
}
