#include "util/number.h"

#include <limits>

namespace rosta::util {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The run of decimal digits at `pos`, which moves past it.
std::string_view TakeDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
  }
  return text.substr(start, pos - start);
}

// The whole part, clamped so that a huge number stays huge.
long long WholeValue(std::string_view digits) {
  constexpr long long kMax = std::numeric_limits<long long>::max();
  long long whole = 0;
  for (const char digit : digits) {
    const int value = digit - '0';
    whole = whole > (kMax - value) / 10 ? kMax : whole * 10 + value;
  }
  return whole;
}

// How a fraction, read as decimal digits, compares with one half: above,
// below or exactly.
int CompareWithHalf(std::string_view fractionDigits) {
  if (fractionDigits.empty() || fractionDigits[0] < '5') {
    return -1;
  }
  if (fractionDigits[0] > '5') {
    return 1;
  }
  return fractionDigits.substr(1).find_first_not_of('0') == std::string_view::npos ? 0 : 1;
}

}  // namespace

std::optional<long long> LeadingWholeNumber(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::string_view integerDigits = TakeDigits(text, pos);
  std::string_view fractionDigits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    fractionDigits = TakeDigits(text, pos);
  }
  if (integerDigits.empty() && fractionDigits.empty()) {
    return std::nullopt;
  }
  long long whole = WholeValue(integerDigits);
  // Exactly halfway goes to the even neighbour.
  const int comparedWithHalf = CompareWithHalf(fractionDigits);
  const bool roundUp = comparedWithHalf > 0 || (comparedWithHalf == 0 && whole % 2 == 1);
  if (roundUp && whole < std::numeric_limits<long long>::max()) {
    ++whole;
  }
  return negative ? -whole : whole;
}

std::string GroupedNumber(long long value) {
  // Through unsigned, so that the least long long has its digits too.
  const bool negative = value < 0;
  unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value);
  std::string reversed;
  for (int digits = 0; digits == 0 || rest != 0; ++digits) {
    if (digits > 0 && digits % 3 == 0) {
      reversed += ' ';
    }
    reversed += static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  if (negative) {
    reversed += '-';
  }
  return {reversed.rbegin(), reversed.rend()};
}

}  // namespace rosta::util
