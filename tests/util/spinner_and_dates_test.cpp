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

TEST(HeaderDate, PutsDayAndMonthInTheGivenOrder) {
  const platform::LocalTime moment{1996, 11, 5, 14, 3, 59};
  EXPECT_EQ(HeaderDate(moment, text::EnglishCatalogue(), text::DateOrder::MonthFirst),
            "November 05 1996");
  EXPECT_EQ(HeaderDate(moment, text::FrenchCatalogue(), text::DateOrder::DayFirst),
            "05 Novembre 1996");
  EXPECT_EQ(HeaderDate(moment, text::FrenchCatalogue(), text::DateOrder::MonthFirst),
            "Novembre 05 1996");
}

TEST(HeaderDate, WritesTheMonthInTheEdition) {
  const struct {
    platform::LocalTime moment;
    const char* english;
    const char* french;
  } cases[] = {
      {{1997, 8, 1, 0, 0, 0}, "August 01 1997", "01 Août 1997"},
      {{1997, 12, 31, 0, 0, 0}, "December 31 1997", "31 Décembre 1997"},
      {{2000, 2, 5, 0, 0, 0}, "February 05 2000", "05 Février 2000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeaderDate(c.moment, text::EnglishCatalogue(), text::DateOrder::MonthFirst),
              c.english);
    EXPECT_EQ(HeaderDate(c.moment, text::FrenchCatalogue(), text::DateOrder::DayFirst),
              platform::Cp850FromUtf8(c.french));
  }
}

}  // namespace
}  // namespace rosta::util
