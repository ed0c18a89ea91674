/*
 * Turns clock readings into padded header and time texts, and converts between Gregorian dates and
 * day counts relative to 1 January 1970. Both conversions split their input into a 400-year era
 * and a remainder that is never negative, with years starting in March. They keep no state, and
 * one undoes the other for valid dates.
 */
#include "util/dates.h"

#include <cstdio>

namespace rosta::util {

namespace {

constexpr int kYearDigits = 4;
// The Gregorian calendar repeats every 400 years, of 146 097 days; counted
// from 1 March of year 0, 1 January 1970 is day 719 468.
constexpr long long kYearsPerEra = 400;
constexpr long long kDaysPerEra = 146097;
constexpr long long kDaysToEpoch = 719468;
constexpr int kFieldDigits = 2;

// The width is a minimum: 5 over two digits gives "05", while 123 stays "123".
std::string ZeroPadded(int number, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", digits, number);
  return text;
}

}  // namespace

std::string HeaderDate(const platform::LocalTime& moment, const text::MessageCatalogue& messages,
                       text::DateOrder order) {
  const std::string& month = messages.MonthName(moment.month);
  const std::string day = ZeroPadded(moment.day, kFieldDigits);
  const std::string year = ZeroPadded(moment.year, kYearDigits);
  return order == text::DateOrder::MonthFirst ? month + ' ' + day + ' ' + year
                                              : day + ' ' + month + ' ' + year;
}

// The civil calendar's days counted in eras of 400 years, which repeat
// exactly; the year taken from March, so that a leap day ends it.
long long DayCount(int year, int month, int day) {
  const long long shifted = month <= 2 ? year - 1 : year;
  // Division truncates towards zero, so negative years are lowered first: shifted -1 gives era -1
  // and year 399 of it.
  const long long era = (shifted >= 0 ? shifted : shifted - (kYearsPerEra - 1)) / kYearsPerEra;
  const long long yearOfEra = shifted - era * kYearsPerEra;
  // Months count from March as 0, and (153 * m + 2) / 5 gives the days before month m: April 31,
  // May 61, January 306.
  const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPerEra + dayOfEra - kDaysToEpoch;
}

platform::LocalTime DateOfDayCount(long long days) {
  const long long shifted = days + kDaysToEpoch;
  const long long era = (shifted >= 0 ? shifted : shifted - (kDaysPerEra - 1)) / kDaysPerEra;
  const long long dayOfEra = shifted - era * kDaysPerEra;
  // Taking out the leap days first keeps a leap year's last day in its year: day 1460 becomes
  // 1459, and so year 3, not 4.
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month formula of DayCount: day 306 gives 1532 / 153 = 10, which is January, and
  // then day 1.
  const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  // January and February close a March-based year, so their calendar year is one later.
  const int year = static_cast<int>(yearOfEra + era * kYearsPerEra + (month <= 2 ? 1 : 0));
  return {year, month, day, 0, 0, 0};
}

std::string HoursAndMinutesText(const platform::LocalTime& moment) {
  return ZeroPadded(moment.hour, kFieldDigits) + ':' + ZeroPadded(moment.minute, kFieldDigits);
}

std::string TimeOfDayText(const platform::LocalTime& moment) {
  return HoursAndMinutesText(moment) + ':' + ZeroPadded(moment.second, kFieldDigits);
}

}  // namespace rosta::util
