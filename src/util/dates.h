// The parts of the clock's date, and the date in headers.
#pragma once

#include <string>

#include "platform/clock.h"
#include "text/messages.h"

namespace rosta::util {

// The parts of a date text mm-dd-yyyy.
struct DateParts {
  int month;
  int day;
  int year;
  std::string dayText;   // two digits
  std::string yearText;  // four digits
};
DateParts SplitDate(const std::string& dateText);

// "November 05 1996" or, with the day first, "05 Novembre 1996".
std::string HeaderDate(const platform::Clock& clock, const text::MessageCatalogue& messages,
                       text::DateOrder order);

}  // namespace rosta::util
