/*
 * Checks the spinner drawn beside a progress message, the texts made from a date and time, and the
 * conversion between dates and day counts. The spinner's position in its cycle lives in a
 * SpinnerPhase that the caller keeps and passes to each call, while the screen model records what
 * was drawn. Date texts take their month names from a message catalogue and their order from a
 * separate argument.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/cp850.h"
#include "support/screen_model.h"
#include "text/messages.h"
#include "util/dates.h"
#include "util/spinner.h"

namespace rosta::util {
namespace {

TEST(AdvanceSpinner, CyclesInColumn15AcrossCallers) {
  platform::ScreenModel screen;
  SpinnerPhase phase;
  screen.Write("Comparing...");
  std::string shown;
  // Five calls go once round the four characters and back to the first.
  for (int call = 0; call < 5; ++call) {
    AdvanceSpinner(screen, phase);
    // Column 15 is index 14, as columns count from 1. The message fills 12 columns, so two blanks
    // stay between it and the spinner.
    shown += screen.CurrentRow()[14];
    EXPECT_EQ(screen.Column(), 16);
  }
  EXPECT_EQ(shown, "\\|/-\\");
  EXPECT_EQ(screen.CurrentRow(), "Comparing...  \\");

  // A later caller on another row goes on with the same phase.
  screen.EndRow();
  screen.Write("Sort Begins...");
  // The fifth call above drew the backslash, so the next in turn is '|'. This message is 14
  // characters long and the spinner follows it directly.
  AdvanceSpinner(screen, phase);
  EXPECT_EQ(screen.CurrentRow(), "Sort Begins...|");
}

TEST(HeaderDate, PutsDayAndMonthInTheGivenOrder) {
  const platform::LocalTime moment{1996, 11, 5, 14, 3, 59};
  EXPECT_EQ(HeaderDate(moment, text::EnglishCatalogue(), text::DateOrder::MonthFirst),
            "November 05 1996");
  EXPECT_EQ(HeaderDate(moment, text::FrenchCatalogue(), text::DateOrder::DayFirst),
            "05 Novembre 1996");
  // The order does not come from the catalogue: French names can also stand month first.
  EXPECT_EQ(HeaderDate(moment, text::FrenchCatalogue(), text::DateOrder::MonthFirst),
            "Novembre 05 1996");
}

TEST(HeaderDate, WritesTheMonthInTheEditionAndPadsEveryNumber) {
  // Hours and minutes are cut off, not rounded: 23:59:59 gives 23:59.
  const struct {
    platform::LocalTime moment;
    const char* english;
    const char* french;
    const char* timeOfDay;
    const char* hoursAndMinutes;
  } cases[] = {
      {{2001, 1, 1, 0, 0, 1}, "January 01 2001", "01 Janvier 2001", "00:00:01", "00:00"},
      {{1997, 8, 1, 7, 8, 9}, "August 01 1997", "01 Août 1997", "07:08:09", "07:08"},
      {{1997, 3, 7, 9, 5, 41}, "March 07 1997", "07 Mars 1997", "09:05:41", "09:05"},
      {{2000, 2, 5, 10, 20, 30}, "February 05 2000", "05 Février 2000", "10:20:30", "10:20"},
      {{1996, 2, 29, 23, 59, 58}, "February 29 1996", "29 Février 1996", "23:59:58", "23:59"},
      {{1997, 12, 31, 23, 59, 59}, "December 31 1997", "31 Décembre 1997", "23:59:59", "23:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(HeaderDate(c.moment, text::EnglishCatalogue(), text::DateOrder::MonthFirst),
              c.english);
    // The French text comes out in code page 850, where û and é are one byte each, so the UTF-8
    // literal is converted before comparing.
    EXPECT_EQ(HeaderDate(c.moment, text::FrenchCatalogue(), text::DateOrder::DayFirst),
              platform::Cp850FromUtf8(c.french));
    EXPECT_EQ(TimeOfDayText(c.moment), c.timeOfDay);
    EXPECT_EQ(HoursAndMinutesText(c.moment), c.hoursAndMinutes);
  }
}

// Days counted across leap days, centuries and the epoch, and back.
TEST(DayCount, CountsEveryDayOfTheCalendarAndGivesItsDateBack) {
  struct Case {
    int year, month, day;
    long long count;
  };
  // Day 0 is January 1, 1970, and earlier days are negative. 1900 and 2100 have no leap day but
  // 2000 has: from March 1, 2000 to March 1, 2100 is 36524 days, 11017 to 47541.
  const Case cases[] = {
      {1970, 1, 1, 0},      {1969, 12, 31, -1},   {2000, 2, 29, 11016},  {2000, 3, 1, 11017},
      {1900, 3, 1, -25508}, {2026, 3, 16, 20528}, {2026, 12, 31, 20818}, {2027, 1, 1, 20819},
      {1996, 3, 15, 9570},  {2100, 3, 1, 47541},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayCount(c.year, c.month, c.day), c.count)
        << c.year << '-' << c.month << '-' << c.day;
    const platform::LocalTime date = DateOfDayCount(c.count);
    EXPECT_EQ(date, (platform::LocalTime{c.year, c.month, c.day, 0, 0, 0})) << c.count;
  }
  // Goes about 2190 years to either side of 1970. The step of 97 does not divide a year's length,
  // so the samples fall on changing days of the year. This proves only that the two functions undo
  // each other; the table above fixes the actual counts.
  for (long long count = -800000; count < 800000; count += 97) {
    const platform::LocalTime date = DateOfDayCount(count);
    EXPECT_EQ(DayCount(date.year, date.month, date.day), count);
  }
}

}  // namespace
}  // namespace rosta::util
