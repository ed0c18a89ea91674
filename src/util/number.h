// Reading the number that begins a text, as the configuration widths are
// read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rosta::util {

// The number at the start of a text (an optional sign, decimal digits, an
// optional fraction), rounded to the nearest whole number, exactly halfway to
// the even one; nothing when the text does not begin with a number. Values
// too large for a long long come back clamped to its range.
std::optional<long long> LeadingWholeNumber(std::string_view text);

// A count written with its digits in groups of three set apart by blanks,
// as a reader takes it in at a glance: 2 690, 12 345 678; a minus sign before.
std::string GroupedNumber(long long value);

}  // namespace rosta::util
