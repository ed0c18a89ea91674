/*
 * Changes ASCII letters to capitals, drops the first word of a text, and lays out numbers for
 * display. The functions keep no state between calls. ConsoleNumber starts an empty text and
 * leaves the layout to AppendConsoleNumber, which adds to whatever its caller already holds.
 */
#include "util/text_ops.h"

#include <string>

#include "util/failure_locations.h"

namespace rosta::util {

std::string UpperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - ('a' - 'A'));
    }
  }
  return upper;
}

std::string SkipKeyword(std::string_view text) {
  const auto blank = text.find(' ');
  if (blank == std::string_view::npos) {
    Raise(failure_type::kImpossibleLength, loc::kSkipKeyword);
  }
  // A word followed by nothing but blanks gives an empty text, not a failure.
  const auto argument = text.find_first_not_of(' ', blank);
  return argument == std::string_view::npos ? std::string() : std::string(text.substr(argument));
}

void AppendConsoleNumber(std::string& out, long long value) {
  out += value < 0 ? '-' : ' ';
  // The magnitude as unsigned, so that the most negative value has one too.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  char digits[20];
  int count = 0;
  // The digits come out last first; running once before the test gives 0 its digit, as " 0 ".
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) {
    out += digits[--count];
  }
  out += ' ';
}

std::string ConsoleNumber(long long value) {
  std::string text;
  AppendConsoleNumber(text, value);
  return text;
}

}  // namespace rosta::util
