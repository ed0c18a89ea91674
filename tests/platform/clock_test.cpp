/*
 * Checks the system clock against the C library's own conversion of the same moment. The reading
 * is bracketed by two whole-second timestamps and passes if some second in that span converts to
 * the same fields, so a tick between the calls does no harm. The seconds since midnight are
 * checked by their bounds alone.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <ostream>

namespace rosta::platform {

// googletest finds this by argument-dependent lookup, which would not see it inside the unnamed
// namespace below.
void PrintTo(const LocalTime& moment, std::ostream* out) {
  *out << moment.year << '-' << moment.month << '-' << moment.day << ' ' << moment.hour << ':'
       << moment.minute << ':' << moment.second;
}

namespace {

std::time_t WholeSecondsNow() {
  return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

LocalTime LocalFieldsOf(std::time_t moment) {
  std::tm fields{};
  localtime_r(&moment, &fields);
  // tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes 2024, month 1.
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
          fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

TEST(SystemClock, ReadsTheLocalDateAndTimeOfTheMomentItIsAsked) {
  const SystemClock clock;
  const std::time_t before = WholeSecondsNow();
  const LocalTime now = clock.Now();
  const std::time_t after = WholeSecondsNow();

  EXPECT_GE(now.year, 1970);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(now.second, 0);
  EXPECT_LE(now.second, 60);

  // However long the reading took, the local time of one of the seconds
  // around it (a second of slack for rounding) shows the same fields.
  bool agrees = false;
  for (std::time_t moment = before - 1; moment <= after + 1 && !agrees; ++moment) {
    agrees = LocalFieldsOf(moment) == now;
  }
  EXPECT_TRUE(agrees) << ::testing::PrintToString(now) << " is not the local time of "
                      << ::testing::PrintToString(LocalFieldsOf(before));
}

TEST(SystemClock, CountsTheSecondsSinceMidnightWithinADay) {
  const SystemClock clock;
  const double seconds = clock.SecondsSinceMidnight();
  EXPECT_GE(seconds, 0.0);
  // A leap second, 23:59:60, counts as 86400, so the bound lies one second beyond the usual day.
  EXPECT_LT(seconds, 86401.0);
}

}  // namespace
}  // namespace rosta::platform
