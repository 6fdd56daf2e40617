/*
 * Checks that TFlagScope sets a bool for its lifetime and then restores the value it found, across
 * nested scopes, unwinding by an exception, and a scope that lowers the flag instead of raising
 * it.
 */
#include "platform/rtl/FlagScope.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(FlagScope, AnInnerScopeLeavesTheFlagRaisedUntilTheOuterEnds) {
  bool busy = false;
  {
    rtl::TFlagScope outer(busy);
    EXPECT_TRUE(busy);
    { rtl::TFlagScope inner(busy); }
    EXPECT_TRUE(busy) << "the outer scope still runs";
  }
  EXPECT_FALSE(busy);
}

TEST(FlagScope, AnExceptionLoweringTheScopePutsTheFlagBack) {
  bool busy = false;
  EXPECT_THROW(
      {
        rtl::TFlagScope scope(busy);
        throw std::runtime_error("stop");
      },
      std::runtime_error);
  EXPECT_FALSE(busy);
  bool quiet = true;
  {
    rtl::TFlagScope lowered(quiet, false);
    EXPECT_FALSE(quiet);
  }
  EXPECT_TRUE(quiet);
}
