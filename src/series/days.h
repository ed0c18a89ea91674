// The days of a series: a list is numbered by the day of the year it is
// published for (1 to 366), and a list numbered more than a week ahead of
// today is last year's. A day key orders the days of this year and of last
// year on one line: this year's day n is n, last year's is n minus the length
// of last year, so that last year's last day is 0.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "util/nodelist_header.h"

namespace rosta::series {

inline constexpr int kLastDayNumber = 366;

// A day of the year, 1 to 366.
struct DayNumber {
  int value;
  auto operator<=>(const DayNumber&) const = default;
};

// The place of a day among this year's and last year's.
struct DayKey {
  int value;
  auto operator<=>(const DayKey&) const = default;
};

// The day a run counts from: the year, for its length and last year's, and
// its day number.
struct Today {
  int year;
  DayNumber day;
};

// Every fourth year leaps, as the day number of today has always been
// counted.
int DaysInYear(int year);
// The day of the year of a date.
DayNumber DayOfYear(const platform::LocalTime& date);
Today TodayOf(const platform::LocalTime& now);

// The day number that one to three digits give; nothing for any other text
// or a number outside 1 to 366.
std::optional<DayNumber> DayNumberOf(std::string_view digits);
// The same for a number read already.
std::optional<DayNumber> DayNumberOf(int number);

// Whether the day belongs to last year, being numbered more than a week ahead.
bool IsLastYears(DayNumber day, const Today& today);
DayKey KeyOf(DayNumber day, const Today& today);
// The date a day number stands for, of this year or last year by the rule
// above; a day 366 of a year without it is the next year's first day.
util::ListDate DateOf(DayNumber day, const Today& today);

// The day a difference file named only by the last digits of a day makes:
// the first day after its base that ends in them, counted on into the next
// year after the base's year has ended.
DayNumber DayAfter(DayNumber base, std::string_view digits, const Today& today);
// The latest day that ends in the digits, by the day keys: the day a file
// that cannot be read stands for at most.
DayKey LatestDayKey(std::string_view digits, const Today& today);

// The date of a list: the one its first line states, else the one its day
// number gives.
util::ListDate ListDateOf(const std::optional<std::string>& firstLine, DayNumber day,
                          const Today& today);
// The days from one date to another, negative when the other is earlier.
int DaysBetween(const util::ListDate& from, const util::ListDate& to);

}  // namespace rosta::series
