#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/support/ProgramEnd.h"
#include "tests/support/TimeZone.h"

namespace {

class TSample : public TObject {};

TEST(System, ClassNameIsTheBareDynamicName) {
  TSample sample;
  const TObject& asRoot = sample;
  EXPECT_EQ(asRoot.ClassName(), "TSample");
  EConvertError error("x");
  EXPECT_EQ(error.ClassName(), "EConvertError");
  EXPECT_TRUE(error.InheritsFrom<Exception>());
  EXPECT_FALSE(asRoot.InheritsFrom<Exception>());
}

TEST(System, ExceptionCarriesItsMessage) {
  try {
    throw EConvertError("'abc' is not a valid integer value");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
  EXPECT_THROW(Abort(), EAbort);
}

TEST(Clock, VirtualClockMovesOnlyWhenAdvanced) {
  rtl::VirtualClock clock(TDateTime(46000.5));  // noon
  rtl::SetClock(&clock);
  EXPECT_EQ(rtl::CurrentClock().MonotonicMs(), 0);
  rtl::CurrentClock().SleepMs(1500);
  EXPECT_EQ(clock.MonotonicMs(), 1500);
  clock.AdvanceTo(1000);  // never backwards
  EXPECT_EQ(clock.MonotonicMs(), 1500);
  clock.Advance(86400000 - 1500);
  EXPECT_DOUBLE_EQ(clock.WallNow().Value, 46001.5);
  clock.SetWallNow(TDateTime(46010.0));
  EXPECT_DOUBLE_EQ(clock.WallNow().Value, 46010.0);
  rtl::SetClock(nullptr);
  EXPECT_FALSE(rtl::CurrentClock().IsVirtual());
}

// A virtual clock that follows the zone steps at its daylight-saving changes as a real one
// does: back an hour at 03:00 in October, forward an hour at 02:00 in March; SetWallNow names a
// local time of the zone.
TEST(Clock, AVirtualClockFollowingTheZoneStepsAtItsDaylightSavingChanges) {
  test::TTimeZoneScope zone(test::kCentralEurope);
  auto text = [](rtl::Clock& c) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", c.WallNow()); };
  rtl::VirtualClock clock(EncodeDate(2026, 10, 25) + EncodeTime(2, 59, 59, 0));
  clock.FollowTimeZone();
  EXPECT_EQ(text(clock), "2026-10-25 02:59:59");
  clock.Advance(1000);
  EXPECT_EQ(text(clock), "2026-10-25 02:00:00") << "summer time ends";
  clock.Advance(3600 * 1000);
  EXPECT_EQ(text(clock), "2026-10-25 03:00:00");
  clock.SetWallNow(EncodeDate(2026, 3, 29) + EncodeTime(1, 59, 59, 500));
  EXPECT_EQ(text(clock), "2026-03-29 01:59:59");
  clock.Advance(500);
  EXPECT_EQ(text(clock), "2026-03-29 03:00:00") << "summer time begins";
  EXPECT_EQ(clock.MonotonicMs(), 3601500);
}

// A thread still at work while the process ends (a call on a file that answers only then) may
// ask the real clock after the statics are gone: the clock is still there.
TEST(Clock, AThreadAtWorkWhileTheProcessEndsStillReadsTheRealClock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(test::EndWhileAThreadReaches([] { rtl::CurrentClock().MonotonicMs(); }), ::testing::ExitedWithCode(0),
              "^$");
}

}  // namespace

TEST(System, RoundingTakesHalvesToTheEvenNeighbourAndSaturates) {
  const struct {
    double Value;
    int64_t Expected;
  } cases[] = {{2.5, 2},          {3.5, 4},          {-2.5, -2},        {-3.5, -4},       {0.5, 0},
               {1.49, 1},         {-1.51, -2},       {7.0, 7},          {1e300, INT64_MAX}, {-1e300, INT64_MIN},
               {9.3e18, INT64_MAX}, {-9.3e18, INT64_MIN}, {std::nan(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfToEven(c.Value), c.Expected) << c.Value;
}
