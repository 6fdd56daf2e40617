#pragma once
// A time zone for the length of a scope: TZ is set (and the C library told) while the object
// lives, and put back after. The rules are given in the POSIX form, so no zone files are needed.
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace test {

// Central European time: UTC+1, summer time UTC+2 from the last Sunday of March 02:00 to the
// last Sunday of October 03:00.
inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

class TTimeZoneScope {
 public:
  explicit TTimeZoneScope(const std::string& Rules) {
    if (const char* old = getenv("TZ")) FSaved = old;
    setenv("TZ", Rules.c_str(), 1);
    tzset();
  }
  ~TTimeZoneScope() {
    if (FSaved) setenv("TZ", FSaved->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  TTimeZoneScope(const TTimeZoneScope&) = delete;
  TTimeZoneScope& operator=(const TTimeZoneScope&) = delete;

 private:
  std::optional<std::string> FSaved;
};

}  // namespace test
