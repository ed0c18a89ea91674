#include "util/number.h"

#include <gtest/gtest.h>

#include <limits>

namespace rosta::util {
namespace {

TEST(LeadingWholeNumber, ReadsTheNumberThatBeginsTheText) {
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

TEST(GroupedNumber, SetsTheDigitsApartInThrees) {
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
