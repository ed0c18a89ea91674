/*
 * Checks the arithmetic that turns the day number in a list's name into an order and a date. A
 * number has no year, so KeyOf, DayAfter, LatestDayKey and DateOf take a Today and place the day
 * in this year or the last; the length of the year then decides the result. The tables therefore
 * cluster around New Year, leap years and the limit of a week ahead.
 */
#include "series/days.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rosta::series {
namespace {

// A day of a year after a common year: last year's days count back from 365.
Today DayOf1998(int day) {
  return {1998, {day}};
}

// March 15, 1996 is 31 + 29 + 15 = 75. The plain four-year rule gives 2100 a February 29 as well,
// so its March 1 is day 61.
TEST(DayOfYear, AddsTheMonthsBeforeAndADayInEveryFourthYear) {
  struct Case {
    int year;
    int month;
    int day;
    int expected;
  };
  const Case cases[] = {
      {1996, 3, 15, 75}, {1997, 12, 31, 365}, {1996, 12, 31, 366},
      {1997, 1, 10, 10}, {1996, 2, 29, 60},   {1997, 3, 1, 60},
      {2000, 3, 1, 61},  {2100, 3, 1, 61},  // no exception for centuries
  };
  for (const Case& c : cases) {
    const platform::LocalTime today{c.year, c.month, c.day, 12, 0, 0};
    EXPECT_EQ(DayOfYear(today).value, c.expected) << c.year << '-' << c.month << '-' << c.day;
  }
}

// 366 passes without regard to the year, since no year is known here. "0075" fails by its length
// although its value would fit, and signs and spaces are refused, which a lenient number parser
// would accept.
TEST(DayNumberOf, TakesOnlyOneToThreeDigitsGivingADayOfTheYear) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"068", 68},
      {"365", 365},
      {"366", 366},
      {"001", 1},
      {"75", 75},
      {"5", 5},
      {"000", std::nullopt},
      {"367", std::nullopt},
      {"440", std::nullopt},
      {"075~", std::nullopt},  // an editor's backup
      {"12A", std::nullopt},
      {"0075", std::nullopt},
      {"-12", std::nullopt},
      {"+75", std::nullopt},
      {" 75", std::nullopt},
      {"", std::nullopt},
      {"ZIP", std::nullopt},
  };
  for (const auto& [digits, expected] : cases) {
    const std::optional<DayNumber> day = DayNumberOf(digits);
    EXPECT_EQ(day ? std::optional(day->value) : std::nullopt, expected) << digits;
  }
}

// On day 75, 82 is seven days ahead and keeps its value; 83 is eight ahead and becomes 83 - 365 =
// -282.
TEST(KeyOf, CountsDaysMoreThanAWeekAheadAsLastYears) {
  struct Case {
    int day, today, key;
  };
  const Case cases[] = {
      {75, 75, 75},   {82, 75, 82},  {83, 75, -282},  {360, 10, -5},
      {353, 10, -12}, {365, 100, 0}, {365, 358, 365},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOf({c.day}, DayOf1998(c.today)).value, c.key) << c.day << " on day " << c.today;
  }
}

// Seen from 1997 the year before has 366 days, so 366 gives 0 and 365 gives -1; seen from 1998 it
// is 365 that gives 0. Day 1 thus always follows directly.
TEST(KeyOf, LastYearsDaysCountFromItsOwnLength) {
  struct Case {
    int year, day, today, key;
  };
  const Case cases[] = {
      {1997, 366, 1, 0},  // a leap year's last day is the day before today's first
      {1997, 365, 1, -1},
      {1998, 365, 1, 0},  // and so is a common year's
      {1998, 364, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOf({c.day}, {c.year, {c.today}}).value, c.key)
        << c.day << " on day " << c.today << " of " << c.year;
  }
}

// The day must be later than the base: "84" after 184 is 284, not 184. One digit steps by ten, so
// "4" after 163 is 164.
TEST(DayAfter, IsTheFirstDayAfterTheBaseEndingInTheDigits) {
  const struct {
    int base;
    const char* digits;
    int day;
  } cases[] = {
      {163, "84", 184}, {184, "84", 284}, {360, "03", 3}, {163, "4", 164}, {299, "00", 300}};
  for (const auto& c : cases) {
    EXPECT_EQ(DayAfter({c.base}, c.digits, DayOf1998(c.base)).value, c.day)
        << c.base << ' ' << c.digits;
  }
}

// After 360, "66" is day 366 if the base's year has one, or else day 66 of the next. Today tells
// which year that is: on day 5, base 360 belongs to last year.
TEST(DayAfter, GoesOnIntoTheNextYearAfterTheBasesYearHasEnded) {
  const struct {
    Today today;
    int base;
    const char* digits;
    int day;
  } cases[] = {
      {{1997, {5}}, 360, "66", 366},    // last year's base, in 1996, which leaps
      {{1998, {5}}, 360, "66", 66},     // in 1997, which does not: 1998's day 66
      {{1996, {360}}, 360, "66", 366},  // this year's, a leap year
      {{1997, {360}}, 360, "66", 66},   // this year's, a common year
      {{1998, {5}}, 364, "5", 365},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayAfter({c.base}, c.digits, c.today).value, c.day)
        << c.base << ' ' << c.digits << " in " << c.today.year;
  }
}

// On day 200, 256 is too far ahead and counts as last year's, so 156 wins. On day 10 even 56 is
// last year's, and 356 - 365 = -9 is the latest.
TEST(LatestDayKey, IsTheLatestDayEndingInAnArchivesDigitsByTheDayKeys) {
  const struct {
    const char* digits;
    int today;
    int key;
  } cases[] = {
      {"56", 356, 356}, {"56", 200, 156}, {"56", 10, -9},
      {"00", 356, 300}, {"60", 356, 360}, {"66", 356, 266},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LatestDayKey(c.digits, DayOf1998(c.today)).value, c.key)
        << c.digits << " on day " << c.today;
  }
}

TEST(LatestDayKey, TakesLastYearsLastDayOnlyWhenThatYearHasIt) {
  EXPECT_EQ(LatestDayKey("66", {1997, {2}}).value, 0);    // 1996's day 366
  EXPECT_EQ(LatestDayKey("66", {1998, {2}}).value, -99);  // 1997's day 266
}

// A list's date by its day number, in the year the day belongs to, and the
// days between two dates.
TEST(DateOf, IsTheDayOfItsYearAndAListsTheOneItsFirstLineStates) {
  const struct {
    int day;
    Today today;
    util::ListDate date;
  } cases[] = {
      {1, {1998, {10}}, {1998, 1, 1}},    {59, {1998, {100}}, {1998, 2, 28}},
      {60, {1998, {100}}, {1998, 3, 1}},  {60, {1996, {100}}, {1996, 2, 29}},
      {366, {1997, {5}}, {1996, 12, 31}}, {360, {1998, {10}}, {1997, 12, 26}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateOf({c.day}, c.today), c.date) << c.day;
  }
  // Without a first line the number decides, and day 75 of 1996 is March 15; the stated March 8
  // below overrules the same number.
  EXPECT_EQ(ListDateOf(std::nullopt, {75}, {1996, {80}}), (util::ListDate{1996, 3, 15}));
  EXPECT_EQ(
      ListDateOf(";A Nodelist for Friday, March 8, 1996 -- Day number 075", {75}, {1996, {80}}),
      (util::ListDate{1996, 3, 8}));
  EXPECT_EQ(DaysBetween({1997, 12, 26}, {1998, 1, 3}), 8);
  // The sign gives the direction: a second date before the first counts negative.
  EXPECT_EQ(DaysBetween({1996, 3, 15}, {1996, 3, 8}), -7);
  EXPECT_EQ(DaysBetween({1996, 2, 28}, {1996, 3, 1}), 2);
}

}  // namespace
}  // namespace rosta::series
