/*
 * Turns day numbers into dates and sort keys, and finds days by their last digits. A number
 * carries no year: IsLastYears infers it from today, and KeyOf, DateOf, DayAfter and LatestDayKey
 * build on its answer. Their results agree with one another only when they are given the same
 * Today.
 */
#include "series/days.h"

#include <array>
#include <chrono>
#include <cstdint>

#include "util/number.h"

namespace rosta::series {

namespace {

// December is left out: DayOfYear adds only the months before the date's own, and DateOf reaches
// month 12 by running off the end.
constexpr std::array<int, 11> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
constexpr int kLeapYearEvery = 4;
constexpr int kCommonYearDays = 365;
// A list numbered further than this ahead of today is last year's.
constexpr int kDaysAheadOfToday = 7;
constexpr std::size_t kDayNumberDigits = 3;
constexpr int kDecimal = 10;

bool IsLeapYear(int year) {
  return year % kLeapYearEvery == 0;
}

// No digits is the ending of every day.
bool EndsIn(DayNumber day, std::string_view digits) {
  int modulus = 1;
  for (std::size_t count = 0; count < digits.size(); ++count) {
    modulus *= kDecimal;
  }
  // "75" gives modulus 100, so 75, 175 and 275 match. When DigitsValue gives no number, the
  // modulus stands in, which no remainder can equal, so no day matches.
  const std::uint64_t ending =
      digits.empty() ? 0 : util::DigitsValue(digits, util::kMaxRunDigits).value_or(modulus);
  return static_cast<std::uint64_t>(day.value % modulus) == ending;
}

int YearOf(DayNumber day, const Today& today) {
  return IsLastYears(day, today) ? today.year - 1 : today.year;
}

}  // namespace

int DaysInYear(int year) {
  return IsLeapYear(year) ? kCommonYearDays + 1 : kCommonYearDays;
}

DayNumber DayOfYear(const platform::LocalTime& date) {
  int day = date.day;
  for (int month = 1; month < date.month; ++month) {
    day += kMonthLengths[month - 1];
  }
  if (date.month > 2 && IsLeapYear(date.year)) {
    ++day;
  }
  return {day};
}

Today TodayOf(const platform::LocalTime& now) {
  return {now.year, DayOfYear(now)};
}

std::optional<DayNumber> DayNumberOf(std::string_view digits) {
  const std::optional<std::uint64_t> day = util::DigitsValue(digits, kDayNumberDigits);
  return day ? DayNumberOf(static_cast<int>(*day)) : std::nullopt;  // at most three digits
}

std::optional<DayNumber> DayNumberOf(int number) {
  if (number < 1 || number > kLastDayNumber) {
    return std::nullopt;
  }
  return DayNumber{number};
}

bool IsLastYears(DayNumber day, const Today& today) {
  return day.value > today.day.value + kDaysAheadOfToday;
}

DayKey KeyOf(DayNumber day, const Today& today) {
  // Early in 2025, day 360 gets key -6, since 2024 has 366 days. Number 366 after a year of 365
  // days gets key 1, in step with DateOf.
  return {IsLastYears(day, today) ? day.value - DaysInYear(today.year - 1) : day.value};
}

util::ListDate DateOf(DayNumber day, const Today& today) {
  int year = YearOf(day, today);
  int rest = day.value;
  if (rest > DaysInYear(year)) {
    rest -= DaysInYear(year);
    ++year;
  }
  int month = 1;
  // Day 60 leaves 29 after January: 29 February in a leap year, 1 March otherwise.
  for (const int length : kMonthLengths) {
    const int days = month == 2 && IsLeapYear(year) ? length + 1 : length;
    if (rest <= days) {
      break;
    }
    rest -= days;
    ++month;
  }
  return {year, month, rest};
}

DayNumber DayAfter(DayNumber base, std::string_view digits, const Today& today) {
  const int yearLength = DaysInYear(YearOf(base, today));
  // Starting one past the base keeps it from matching itself at once: 84 with "84" gives 184. From
  // 360 in a year of 365 days, "05" wraps to day 5. If nothing matches, the base comes back.
  for (int step = 1; step <= kLastDayNumber; ++step) {
    const int next = base.value + step;
    const DayNumber day{next > yearLength ? next - yearLength : next};
    if (EndsIn(day, digits)) {
      return day;
    }
  }
  return base;
}

util::ListDate ListDateOf(const std::optional<std::string>& firstLine, DayNumber day,
                          const Today& today) {
  if (firstLine) {
    if (const auto stated = util::ReadNodelistHeader(*firstLine).date) {
      return *stated;
    }
  }
  return DateOf(day, today);
}

int DaysBetween(const util::ListDate& from, const util::ListDate& to) {
  const auto serial = [](const util::ListDate& date) {
    return std::chrono::sys_days(std::chrono::year(date.year) /
                                 std::chrono::month(static_cast<unsigned>(date.month)) /
                                 std::chrono::day(static_cast<unsigned>(date.day)));
  };
  return static_cast<int>((serial(to) - serial(from)).count());
}

DayKey LatestDayKey(std::string_view digits, const Today& today) {
  std::optional<DayKey> latest;
  for (int number = 1; number <= kLastDayNumber; ++number) {
    const DayNumber day{number};
    if (number > DaysInYear(YearOf(day, today)) || !EndsIn(day, digits)) {
      continue;  // no such day in the year it would be of
    }
    const DayKey key = KeyOf(day, today);
    // The highest number need not be the latest day: on day 5, "0" meets 10 with key 10, then 20
    // and above, which are last year's with lower keys.
    if (!latest || key > *latest) {
      latest = key;
    }
  }
  return latest.value_or(DayKey{0});
}

}  // namespace rosta::series
