#include "platform/rtl/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace rtl {

namespace {
// The clock a test installed; none means the real one.
std::atomic<Clock*> gClock{nullptr};
constexpr double kMsPerDay = 86400000.0;
// Days from 1899-12-30 to 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

// The local wall time of an instant given in milliseconds since the Unix epoch.
TDateTime LocalOfUtcMs(double utcMs) {
  std::time_t secs = static_cast<std::time_t>(std::floor(utcMs / 1000.0));
  std::tm local{};
  localtime_r(&secs, &local);
  // Local time = UTC + the zone's offset at that instant.
  double localMs = utcMs + static_cast<double>(local.tm_gmtoff) * 1000.0;
  return TDateTime(kUnixEpochDays + localMs / kMsPerDay);
}

// The instant (milliseconds since the Unix epoch) a local wall time names; in an hour that a
// daylight-saving change repeats, the first time the wall shows it.
double UtcMsOfLocal(TDateTime local) {
  double localMs = std::round((local.Value - kUnixEpochDays) * kMsPerDay);
  double wholeSeconds = std::floor(localMs / 1000.0);
  std::time_t t = static_cast<std::time_t>(wholeSeconds);
  std::tm wanted{};
  gmtime_r(&t, &wanted);  // the local fields, read as if they were UTC
  std::time_t best = -1;
  for (int isDst : {1, 0, -1}) {
    std::tm parts = wanted;
    parts.tm_isdst = isDst;
    std::time_t instant = std::mktime(&parts);
    std::tm shown{};
    localtime_r(&instant, &shown);
    bool names = shown.tm_hour == wanted.tm_hour && shown.tm_min == wanted.tm_min && shown.tm_sec == wanted.tm_sec &&
                 shown.tm_mday == wanted.tm_mday;
    if ((names && (best == -1 || instant < best)) || (isDst == -1 && best == -1)) best = instant;
  }
  return static_cast<double>(best) * 1000.0 + (localMs - wholeSeconds * 1000.0);
}

}  // namespace

TDateTime RealClock::WallNow() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return LocalOfUtcMs(static_cast<double>(ms));
}

int64_t RealClock::MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TDateTime VirtualClock::WallNow() {
  if (FZoned) return LocalOfUtcMs(FStartUtcMs + static_cast<double>(FElapsedMs.load()));
  return TDateTime(FStart.Value + static_cast<double>(FElapsedMs.load()) / kMsPerDay);
}

void VirtualClock::AdvanceTo(int64_t monotonicMs) {
  int64_t current = FElapsedMs.load();
  while (monotonicMs > current && !FElapsedMs.compare_exchange_weak(current, monotonicMs)) {
  }
}

void VirtualClock::SetWallNow(TDateTime now) {
  if (FZoned) FStartUtcMs = UtcMsOfLocal(now) - static_cast<double>(FElapsedMs.load());
  else FStart = TDateTime(now.Value - static_cast<double>(FElapsedMs.load()) / kMsPerDay);
}

void VirtualClock::FollowTimeZone() {
  TDateTime now = WallNow();
  FZoned = true;
  SetWallNow(now);
}

Clock& CurrentClock() {
  if (Clock* installed = gClock.load()) return *installed;
  // Never destroyed: a thread still at work while the process ends (a call on a file that
  // answers only then) stamps what it posts with the time after the statics are gone.
  static RealClock* const real = new RealClock;
  return *real;
}

void SetClock(Clock* clock) { gClock.store(clock); }

}  // namespace rtl
