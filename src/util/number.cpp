#include "util/number.h"

#include <cmath>
#include <limits>

namespace rosta::util {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<long long> LeadingWholeNumber(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t integerStart = pos;
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
  }
  const std::string_view integerDigits = text.substr(integerStart, pos - integerStart);
  std::string_view fractionDigits;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fractionStart = ++pos;
    while (pos < text.size() && IsDigit(text[pos])) {
      ++pos;
    }
    fractionDigits = text.substr(fractionStart, pos - fractionStart);
  }
  if (integerDigits.empty() && fractionDigits.empty()) {
    return std::nullopt;
  }

  // The whole part, clamped so that a huge number stays huge.
  constexpr long long kMax = std::numeric_limits<long long>::max();
  long long whole = 0;
  for (const char digit : integerDigits) {
    const int value = digit - '0';
    whole = whole > (kMax - value) / 10 ? kMax : whole * 10 + value;
  }
  // Rounding looks at the fraction as decimal digits: above, below or exactly
  // one half, the last going to the even neighbour.
  int comparedWithHalf = 0;
  if (!fractionDigits.empty()) {
    if (fractionDigits[0] > '5') {
      comparedWithHalf = 1;
    } else if (fractionDigits[0] < '5') {
      comparedWithHalf = -1;
    } else {
      comparedWithHalf =
          fractionDigits.substr(1).find_first_not_of('0') == std::string_view::npos ? 0 : 1;
    }
  } else {
    comparedWithHalf = -1;
  }
  const bool roundUp = comparedWithHalf > 0 || (comparedWithHalf == 0 && whole % 2 == 1);
  if (roundUp && whole < kMax) {
    ++whole;
  }
  return negative ? -whole : whole;
}

}  // namespace rosta::util
