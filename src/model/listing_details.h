// What the JSON Lines report tells of a system beyond its listing line: its
// address, the text of each column as the line lists it, and its entry as the
// nodelist has it. While that report is asked for, the conversion writes the
// details of each listing line beside the work file, a line of details a
// listing line; the comparison keeps the details of the lines it keeps, at
// the end of each line, where the sort and the pairing carry them unread.
//
// Details are fields, each its length in decimal, a blank and its bytes, so
// that any byte a nodelist holds can stand in them. A line carries them as
// the mark, the details, the mark and their length in decimal, read from the
// line's end.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/run_options.h"
#include "util/number.h"

namespace rosta::model {

constexpr bool CarriesDetails(const RunOptions& options) {
  return options.jsonReport;
}

inline constexpr char kDetailsMark = '\0';

// Appends a field to details being made.
inline void AppendDetailsField(std::string& details, std::string_view field) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, field.size()).ptr;
  details.append(digits, end);
  details += ' ';
  details.append(field);
}

// The fields of details, one at a time, in the order they were appended.
class DetailsFields {
 public:
  explicit DetailsFields(std::string_view details) : rest_(details) {}

  // The next field; false when none is left or the details are damaged.
  bool Next(std::string_view& field) {
    const auto length = util::LeadingDigits(rest_, util::kMaxRunDigits);
    if (!length || length->length >= rest_.size() || rest_[length->length] != ' ' ||
        length->value > rest_.size() - length->length - 1) {
      return false;
    }
    field = rest_.substr(length->length + 1, length->value);
    rest_.remove_prefix(length->length + 1 + length->value);
    return true;
  }

 private:
  std::string_view rest_;
};

// Puts the details at the end of a line.
inline void AttachDetails(std::string& line, std::string_view details) {
  line += kDetailsMark;
  line.append(details);
  line += kDetailsMark;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, details.size()).ptr;
  line.append(digits, end);
}

struct DetailedLine {
  std::string_view line;     // the work file's line without its details
  std::string_view details;  // empty when it carries none
};

// A line split into what it was and the details at its end.
inline DetailedLine SplitDetails(std::string_view line) {
  std::size_t digits = 0;
  while (digits < line.size() && util::IsDecimalDigit(line[line.size() - 1 - digits])) {
    ++digits;
  }
  const std::size_t markAt = line.size() - digits;
  if (digits == 0 || markAt == 0 || line[markAt - 1] != kDetailsMark) {
    return {line, {}};
  }
  const auto length = util::DigitsValue(line.substr(markAt), util::kMaxRunDigits);
  if (!length || *length + 2 > markAt || line[markAt - 2 - *length] != kDetailsMark) {
    return {line, {}};
  }
  const std::size_t begin = markAt - 1 - *length;
  return {line.substr(0, begin - 1), line.substr(begin, *length)};
}

}  // namespace rosta::model
