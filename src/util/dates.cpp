/*
 * Turns a clock reading into header text: every number goes through one padding helper, the time
 * with seconds extends the one without, and the month's name comes from the caller's catalogue.
 */
#include "util/dates.h"

#include <cstdio>

namespace rosta::util {

namespace {

constexpr int kYearDigits = 4;
constexpr int kFieldDigits = 2;

std::string ZeroPadded(int number, int digits) {
  char text[16];
  // The star takes the width from `digits`, which is a minimum: 5 at width 2 gives \"05\", but 123
  // stays \"123\". At widths of 2 and 4, a 32-bit int needs at most 11 characters and fits the
  // buffer.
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

std::string HoursAndMinutesText(const platform::LocalTime& moment) {
  return ZeroPadded(moment.hour, kFieldDigits) + ':' + ZeroPadded(moment.minute, kFieldDigits);
}

std::string TimeOfDayText(const platform::LocalTime& moment) {
  return HoursAndMinutesText(moment) + ':' + ZeroPadded(moment.second, kFieldDigits);
}

}  // namespace rosta::util
