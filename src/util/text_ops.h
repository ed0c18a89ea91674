// Small text routines shared by the phases. Text is CP850, a byte a character.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

namespace rosta::util {

// a to z become A to Z; every other byte stays.
std::string UpperCaseAscii(std::string_view text);

// What follows the first word of a text and the blanks after it. Only the
// blank separates; a text without any blank fails (type 5 at 10300).
std::string SkipKeyword(std::string_view text);

// The first `length` characters of a text (all of it when shorter). A
// negative length is impossible and fails with type 5 at `location`. Inline:
// the conversion cuts several fields of every entry.
inline std::string_view CutText(std::string_view text, int length, FailureLocation location) {
  if (length < 0) {
    Raise(failure_type::kImpossibleLength, location);
  }
  return text.substr(0, static_cast<std::size_t>(length));
}

// A text without the blanks that pad it on the right.
inline std::string_view WithoutTrailingBlanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A number as the console and the files show it beside a text: a blank (or a
// minus sign), the decimal digits and one trailing blank.
std::string ConsoleNumber(long long value);
void AppendConsoleNumber(std::string& out, long long value);

}  // namespace rosta::util
