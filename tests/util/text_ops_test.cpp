/*
 * Tests small text helpers: upper case, the argument behind a keyword, cutting to a length and
 * numbers for the console. SkipKeyword and CutText throw a Failure of type kImpossibleLength on
 * input they cannot cut.
 */
#include "util/text_ops.h"

#include <gtest/gtest.h>

#include "util/failure_locations.h"

namespace rosta::util {
namespace {

TEST(UpperCaseAscii, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(UpperCaseAscii("Nodelist cfg=Mon.cfg \x82"), "NODELIST CFG=MON.CFG \x82");
  // The signs ` { @ [ stand next to the letter ranges in ASCII and catch a bound that is one off.
  EXPECT_EQ(UpperCaseAscii("az AZ 09 `{@["), "AZ AZ 09 `{@[");
  EXPECT_EQ(UpperCaseAscii(""), "");
}

TEST(SkipKeyword, GivesWhatFollowsTheFirstWordAndItsBlanks) {
  // The first blank ends the keyword, even at the very start; a tab is part of the word. Blanks at
  // the end of the argument stay.
  const struct {
    const char* text;
    const char* argument;
  } cases[] = {
      {"ADR 20", "20"}, {"ADRESS   20  ", "20  "}, {" 20", "20"},   {"   ", ""},
      {"INC ", ""},     {"INC 2:5 x", "2:5 x"},    {"A\tB C", "C"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SkipKeyword(c.text), c.argument) << c.text;
  }
}

TEST(SkipKeyword, FailsOnATextWithoutABlank) {
  for (const char* text : {"ADR", "ADR=20", "ADR\t20", ""}) {
    try {
      SkipKeyword(text);
      ADD_FAILURE() << "no failure for " << text;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.type, failure_type::kImpossibleLength);
      EXPECT_EQ(failure.location, loc::kSkipKeyword);
    }
  }
}

TEST(CutText, KeepsAtMostTheLengthAndRefusesANegativeOne) {
  EXPECT_EQ(CutText("abcdef", 3, 1), "abc");
  EXPECT_EQ(CutText("ab", 3, 1), "ab");
  EXPECT_EQ(CutText("ab", 0, 1), "");
  try {
    // The last argument is the location the failure must report.
    CutText("ab", -1, loc::kCutPvtName);
    ADD_FAILURE();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kImpossibleLength);
    EXPECT_EQ(failure.location, loc::kCutPvtName);
  }
}

TEST(ConsoleNumber, HasASignPositionDigitsAndOneBlank) {
  EXPECT_EQ(ConsoleNumber(0), " 0 ");
  EXPECT_EQ(ConsoleNumber(1070), " 1070 ");
  // The minus takes the place of the leading blank.
  EXPECT_EQ(ConsoleNumber(-282), "-282 ");
  // Written as a subtraction because 9223372036854775808 does not fit a long long before the minus
  // applies.
  EXPECT_EQ(ConsoleNumber(-9223372036854775807LL - 1), "-9223372036854775808 ");
}

}  // namespace
}  // namespace rosta::util
