#pragma once
// Times of day as whole seconds, as the schedule writes them ("hh:nn:ss").
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/rtl/DateTime.h"

namespace bench {

// "hh:nn:ss" of a second of the day (taken round the day).
inline std::string Hms(int Seconds) {
  Seconds = ((Seconds % 86400) + 86400) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", Seconds / 3600, Seconds / 60 % 60, Seconds % 60);
  return buf;
}

// The whole second of the day a date-time falls in.
inline int SecondOfDay(TDateTime At) {
  return static_cast<int>(std::floor((At.Value - std::floor(At.Value)) * 86400 + 1e-6));
}

}  // namespace bench
