#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace rosta::platform {
namespace {

TEST(SystemClock, GivesTheFormsTheProgramPrints) {
  const SystemClock clock;
  EXPECT_TRUE(std::regex_match(clock.DateText(), std::regex(R"((0[1-9]|1[0-2])-[0-3]\d-\d{4})")))
      << clock.DateText();
  EXPECT_TRUE(std::regex_match(clock.TimeText(), std::regex(R"([0-2]\d:[0-5]\d:[0-6]\d)")))
      << clock.TimeText();
  const double seconds = clock.SecondsSinceMidnight();
  EXPECT_GE(seconds, 0.0);
  EXPECT_LT(seconds, 86401.0);
}

}  // namespace
}  // namespace rosta::platform
