#include "util/dates.h"

namespace rosta::util {

DateParts SplitDate(const std::string& dateText) {
  DateParts parts{};
  parts.month = std::stoi(dateText.substr(0, 2));
  parts.dayText = dateText.substr(3, 2);
  parts.day = std::stoi(parts.dayText);
  parts.yearText = dateText.substr(6, 4);
  parts.year = std::stoi(parts.yearText);
  return parts;
}

std::string HeaderDate(const platform::Clock& clock, const text::MessageCatalogue& messages,
                       text::DateOrder order) {
  const DateParts date = SplitDate(clock.DateText());
  const std::string& month = messages.MonthName(date.month);
  return order == text::DateOrder::MonthFirst ? month + ' ' + date.dayText + ' ' + date.yearText
                                              : date.dayText + ' ' + month + ' ' + date.yearText;
}

}  // namespace rosta::util
