// The texts of a clock reading in the headers of the report and the error
// log: numbers zero-padded, two digits each and four for the year.
#pragma once

#include <string>

#include "platform/clock.h"
#include "text/messages.h"

namespace rosta::util {

// "November 05 1996" or, with the day first, "05 Novembre 1996".
std::string HeaderDate(const platform::LocalTime& moment, const text::MessageCatalogue& messages,
                       text::DateOrder order);

// The days from 1 January 1970 to a date of the Gregorian calendar (before
// it, negative), and the date of such a count, at midnight: so that the days
// between two dates are a difference.
long long DayCount(int year, int month, int day);
platform::LocalTime DateOfDayCount(long long days);

// "14:03:59", on the 24-hour clock.
std::string TimeOfDayText(const platform::LocalTime& moment);

// "14:03": the time of day without its seconds.
std::string HoursAndMinutesText(const platform::LocalTime& moment);

}  // namespace rosta::util
