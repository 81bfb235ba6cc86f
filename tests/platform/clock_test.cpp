/*
 * Checks that a fixed date replaces the system's until it is cleared, and that the real local date
 * then returns. The fixed date outlives a single call, so the fixture clears it after each test,
 * even when an assertion failed.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace platform {
namespace {

bool SameDate(const CalendarDate& a, const CalendarDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// `tm` counts years from 1900 and months from 0, hence the two additions.
CalendarDate LocalDateNow() {
  std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearFixedToday(); }
};

TEST_F(ClockTest, FixedDateHoldsUntilCleared) {
  const CalendarDate dates[] = {{2026, 2, 28}, {1999, 12, 31}, {2000, 2, 29}};
  for (const CalendarDate& date : dates) {
    FixTodayForTests(date);
    EXPECT_TRUE(SameDate(Today(), date));
    EXPECT_TRUE(SameDate(Today(), date));
  }
  ClearFixedToday();
  // Read around the call, so that a test running over midnight still agrees.
  const CalendarDate before = LocalDateNow();
  const CalendarDate today = Today();
  const CalendarDate after = LocalDateNow();
  EXPECT_TRUE(SameDate(today, before) || SameDate(today, after));
}

}  // namespace
}  // namespace platform
