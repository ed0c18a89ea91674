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

// "14:03:59", on the 24-hour clock.
std::string TimeOfDayText(const platform::LocalTime& moment);

// "14:03": the time of day without its seconds.
std::string HoursAndMinutesText(const platform::LocalTime& moment);

}  // namespace rosta::util
