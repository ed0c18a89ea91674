/*
 * Tables of texts and expected values for the number readers and for the writing of grouped
 * digits. LeadingWholeNumber takes a sign and a fraction and rounds; LeadingDigits reads a bounded
 * run and says how long it was; DigitsValue wants the whole text to be digits. Text that does not
 * fit gives an empty optional, never zero.
 */
#include "util/number.h"

#include <gtest/gtest.h>

#include <limits>

namespace rosta::util {
namespace {

TEST(LeadingWholeNumber, ReadsTheNumberThatBeginsTheText) {
  // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 is past the half
  // and gives 3. Blanks in front are not skipped, a lone sign is no number, and a number too large
  // stops at the highest long long.
  const struct {
    const char* text;
    std::optional<long long> value;
  } cases[] = {
      {"20", 20},
      {"12abc", 12},
      {"-5", -5},
      {"+7", 7},
      {"068", 68},
      {"2.5", 2},
      {"3.5", 4},
      {"2.51", 3},
      {"2.4999", 2},
      {"-2.5", -2},
      {"0.5", 0},
      {".5", 0},
      {".6", 1},
      {"7.", 7},
      {"ABC", std::nullopt},
      {"", std::nullopt},
      {"ZIP", std::nullopt},
      {"T.5", std::nullopt},
      {"-", std::nullopt},
      {" 5", std::nullopt},
      {"99999999999999999999999", 9223372036854775807LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeadingWholeNumber(c.text), c.value) << c.text;
  }
}

TEST(LeadingDigits, ReadsARunOfBoundedLengthWhateverFollows) {
  // A run longer than maxDigits is refused, not cut: "1234" with 3 gives nothing rather than 123.
  // The length counts leading zeros, so "068" is 68 with length 3 and a caller can go on behind
  // it. Nineteen nines still fit 64 unsigned bits; twenty digits may not.
  const struct {
    const char* text;
    std::size_t maxDigits;
    std::optional<std::uint64_t> value;
    std::size_t length;
  } cases[] = {
      {"122 : 22374", 3, 122, 3},
      {"068", 3, 68, 3},
      {"0", 1, 0, 1},
      {"1234", 3, std::nullopt, 0},
      {"", 5, std::nullopt, 0},
      {"x12", 5, std::nullopt, 0},
      {"-12", 5, std::nullopt, 0},
      {"+12", 5, std::nullopt, 0},
      {" 12", 5, std::nullopt, 0},
      {"99999999999999999999", 5, std::nullopt, 0},
      {"99999999999999999999", 30, std::nullopt, 0},  // never more than 19 digits
      {"9999999999999999999", 19, 9999999999999999999ULL, 19},
      {"4294967300", 10, 4294967300ULL, 10},
  };
  for (const auto& c : cases) {
    const std::optional<DigitRun> run = LeadingDigits(c.text, c.maxDigits);
    // Stops the test on a mismatch, so *c.value below is read only where it exists. The length 0
    // of refused cases is not compared.
    ASSERT_EQ(run.has_value(), c.value.has_value()) << c.text;
    if (run) {
      EXPECT_EQ(run->value, *c.value) << c.text;
      EXPECT_EQ(run->length, c.length) << c.text;
    }
  }
}

TEST(DigitsValue, ReadsATextOfDigitsOnly) {
  // Leading zeros use up the bound: "075" fits three digits, "0750" does not, though its value
  // would be 750.
  const struct {
    const char* text;
    std::size_t maxDigits;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"075", 3, 75},
      {"5", 3, 5},
      {"0750", 3, std::nullopt},
      {"07a", 3, std::nullopt},
      {"", 3, std::nullopt},
      {"4294967300", 9, std::nullopt},
      {"999999999", 9, 999999999},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigitsValue(c.text, c.maxDigits), c.value) << c.text;
  }
}

TEST(IsDigitsOnly, NeedsOneDigitAtLeastAndNothingElse) {
  EXPECT_TRUE(IsDigitsOnly("0"));
  EXPECT_TRUE(IsDigitsOnly("24555"));
  EXPECT_FALSE(IsDigitsOnly(""));
  EXPECT_FALSE(IsDigitsOnly("24555 "));
  EXPECT_FALSE(IsDigitsOnly("-1"));
  // Where char is signed this byte is negative, and it must still count as no digit.
  EXPECT_FALSE(IsDigitsOnly("\xFD"));  // a superscript two in code page 850
}

TEST(GroupedNumber, SetsTheDigitsApartInThrees) {
  // Groups are counted from the right, so 12345 is "12 345", and no blank follows the sign. The
  // lowest long long is tried because its positive counterpart does not fit the type.
  const struct {
    long long value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1 000"},
      {2690, "2 690"},
      {12345, "12 345"},
      {123456, "123 456"},
      {1234567, "1 234 567"},
      {-2693, "-2 693"},
      {std::numeric_limits<long long>::min(), "-9 223 372 036 854 775 808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GroupedNumber(c.value), c.text) << c.value;
  }
}

}  // namespace
}  // namespace rosta::util
