#include "util/number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace rosta::util {

namespace {

std::size_t DigitCount(std::string_view text) {
  return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), IsDecimalDigit) -
                                  text.begin());
}

// The run of decimal digits at `pos`, which moves past it.
std::string_view TakeDigits(std::string_view text, std::size_t& pos) {
  const std::string_view digits = text.substr(pos, DigitCount(text.substr(pos)));
  pos += digits.size();
  return digits;
}

// The whole part, clamped so that a huge number stays huge.
long long WholeValue(std::string_view digits) {
  long long whole = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
  if (error == std::errc::result_out_of_range) {
    return std::numeric_limits<long long>::max();
  }
  return whole;  // no digits read leave it 0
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

bool IsDigitsOnly(std::string_view text) {
  return !text.empty() && DigitCount(text) == text.size();
}

std::optional<DigitRun> LeadingDigits(std::string_view text, std::size_t maxDigits) {
  const std::size_t length = DigitCount(text);
  if (length == 0 || length > std::min(maxDigits, kMaxRunDigits)) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  std::from_chars(text.data(), text.data() + length, value);  // 19 digits always fit
  return DigitRun{value, length};
}

std::optional<std::uint64_t> DigitsValue(std::string_view text, std::size_t maxDigits) {
  const std::optional<DigitRun> run = LeadingDigits(text, maxDigits);
  if (!run || run->length != text.size()) {
    return std::nullopt;
  }
  return run->value;
}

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
