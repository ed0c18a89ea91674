// Reading numbers from texts: the number that begins a text, as the
// configuration widths are read, and runs of decimal digits of a bounded
// length, as nodelists, nodediffs and file names carry them. Every digit of
// the program's input is read here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rosta::util {

// The number at the start of a text (an optional sign, decimal digits, an
// optional fraction), rounded to the nearest whole number, exactly halfway to
// the even one; nothing when the text does not begin with a number. Values
// too large for a long long come back clamped to its range.
std::optional<long long> LeadingWholeNumber(std::string_view text);

// Whether a character is a decimal digit, in any locale.
constexpr bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

// A text of decimal digits only, at least one.
bool IsDigitsOnly(std::string_view text);

// The most digits a run may be read with: any such run fits its value.
inline constexpr std::size_t kMaxRunDigits = 19;

struct DigitRun {
  std::uint64_t value;
  std::size_t length;  // digits, from the start of the text
};

// The run of decimal digits that begins a text, when it has 1 to `maxDigits`
// (at most kMaxRunDigits) of them; nothing when the text begins with no digit
// or with more than `maxDigits`. The digits are counted before a value is
// made, so no run of any length can overflow it.
std::optional<DigitRun> LeadingDigits(std::string_view text, std::size_t maxDigits);

// A text that is 1 to `maxDigits` decimal digits and nothing else, read.
std::optional<std::uint64_t> DigitsValue(std::string_view text, std::size_t maxDigits);

// A count written with its digits in groups of three set apart by blanks,
// as a reader takes it in at a glance: 2 690, 12 345 678; a minus sign before.
std::string GroupedNumber(long long value);

}  // namespace rosta::util
