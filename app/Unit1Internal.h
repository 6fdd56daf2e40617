#pragma once
// What the main window's sources share: the task and music queries, the scheduler's limits and
// small helpers over the time of day, task rows and players.
#include <cmath>
#include <cstdint>
#include <string>

#include "app/week.h"
#include "platform/controls/Forms.h"
#include "platform/data/DataSet.h"
#include "platform/media/MPlayer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"

namespace unit1 {

inline constexpr const char* kPendingSql =
    "select * from db where use=true and ptime>time() and stardate<=date() and enddate>=date() and week like :v "
    "order by ptime";
// The first read of a day the program ran into: its rows from midnight on.
inline constexpr const char* kPendingFromMidnightSql =
    "select * from db where use=true and ptime>='00:00:00' and stardate<=date() and enddate>=date() and week like :v "
    "order by ptime";
inline constexpr const char* kPendingShownSql =
    "select * from db where use=true and ptime>time() and stardate<=date() and enddate>=date() and week like :a "
    "order by ptime";
inline constexpr const char* kRepeatingSql =
    "select * from db where use=true and moreplay=true and stardate<=date() and enddate>=date() and week like :v "
    "order by ptime";
inline constexpr const char* kAllMusicSql = "select * from music order by id";
inline constexpr const char* kCategorySql = "select * from music where status=:a order by id";
inline constexpr const char* kSlotsSql = "select * from musictype_do where week like :a order by starttime";

inline constexpr int kDaySeconds = 86400;
inline constexpr int kClashShiftSeconds = 10;
// A tick this many seconds after a task's time still plays it.
inline constexpr int kLateTickSeconds = 5;
// How long before its second a task's file is opened and pre-rolled.
inline constexpr int kPrepareAheadSeconds = 3;
// A wall clock that shows an earlier time than at the last look by more than this was set back.
inline constexpr double kClockStepBackSeconds = 2;
// The writes the database refused are tried again at most this often.
inline constexpr int64_t kRetryWritesMs = 1000;

using app::SecondsOf;
using app::TimeOfSeconds;

inline TDateTime TimeOfDayNow() { return Time() - std::floor(Time()); }
inline int NowSeconds() {
  double frac = Time() - std::floor(Time());
  return static_cast<int>(std::floor(frac * kDaySeconds + 1e-6)) % kDaySeconds;
}
inline std::string HMS(TDateTime Value) { return FormatDateTime("hh:nn:ss", Value); }

// The repetition interval of a task in seconds; 0 when the task does not repeat.
inline int IntervalSeconds(TDataSet* Row) {
  if (!Row->FieldByName("moreplay")->AsBoolean()) return 0;
  TField* bew = Row->FieldByName("bew");
  if (bew->IsNull() || bew->AsInteger() <= 0) return 0;
  return bew->AsInteger() * 60;
}

// The first repetition of a repeating row later than Now inside its window, or the window's
// start when none is left today.
inline int NextRepetitionAfter(TDataSet* Row, int Interval, int Now) {
  int start = SecondsOf(Row->FieldByName("startime")->AsDateTime());
  int end = SecondsOf(Row->FieldByName("endtime")->AsDateTime());
  int q = start;
  while (Now >= q) q += Interval;
  return q < start || q > end ? start : q;
}

inline std::string ConfigPath() { return ExtractFilePath(Application->ExeName()) + "config.ini"; }

// "mm:ss" of a player position in milliseconds.
inline std::string ElapsedText(int PositionMs) {
  std::string s = FormatDateTime("hh:mm:ss", PositionMs / 1000.0 / 86400.0);
  return s.substr(s.size() - 5);
}

inline bool IsPlaying(TMediaPlayer* Player) { return Player->Mode() == mpPlaying; }
inline bool IsPaused(TMediaPlayer* Player) { return Player->Mode() == mpPaused; }

}  // namespace unit1
