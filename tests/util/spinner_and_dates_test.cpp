#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/cp850.h"
#include "platform/screen_model.h"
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
  for (int call = 0; call < 5; ++call) {
    AdvanceSpinner(screen, phase);
    shown += screen.CurrentRow()[14];
    EXPECT_EQ(screen.Column(), 16);
  }
  EXPECT_EQ(shown, "\\|/-\\");
  EXPECT_EQ(screen.CurrentRow(), "Comparing...  \\");

  // A later caller on another row goes on with the same phase.
  screen.EndRow();
  screen.Write("Sort Begins...");
  AdvanceSpinner(screen, phase);
  EXPECT_EQ(screen.CurrentRow(), "Sort Begins...|");
}

TEST(HeaderDate, WritesTheMonthInTheEdition) {
  const struct {
    const char* date;
    const char* english;
    const char* french;
  } cases[] = {
      {"08-01-1997", "August 01 1997", "01 Août 1997"},
      {"12-31-1997", "December 31 1997", "31 Décembre 1997"},
      {"02-05-2000", "February 05 2000", "05 Février 2000"},
  };
  for (const auto& c : cases) {
    const platform::FixedClock clock(c.date, "00:00:00", 0);
    EXPECT_EQ(HeaderDate(clock, text::EnglishCatalogue(), text::DateOrder::MonthFirst), c.english);
    EXPECT_EQ(HeaderDate(clock, text::FrenchCatalogue(), text::DateOrder::DayFirst),
              platform::Cp850FromUtf8(c.french));
  }
}

TEST(HeaderDate, PutsDayAndMonthInTheGivenOrder) {
  const platform::FixedClock clock("11-05-1996", "14:03:59", 0);
  EXPECT_EQ(HeaderDate(clock, text::EnglishCatalogue(), text::DateOrder::MonthFirst),
            "November 05 1996");
  EXPECT_EQ(HeaderDate(clock, text::FrenchCatalogue(), text::DateOrder::DayFirst),
            "05 Novembre 1996");
  EXPECT_EQ(HeaderDate(clock, text::FrenchCatalogue(), text::DateOrder::MonthFirst),
            "Novembre 05 1996");
}

}  // namespace
}  // namespace rosta::util
