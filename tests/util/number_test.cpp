#include "util/number.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rosta::util
