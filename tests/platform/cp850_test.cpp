#include "platform/cp850.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace rosta::platform {
namespace {

TEST(Cp850, TurnsTheFrenchLettersIntoSingleBytesAndBack) {
  EXPECT_EQ(Cp850FromUtf8("Début"),
            "D\x82"
            "but");
  EXPECT_EQ(Cp850FromUtf8("Août"), "Ao\x96t");
  EXPECT_EQ(Cp850FromUtf8("Paramêtres à où î"), "Param\x88tres \x85 o\x97 \x8c");
  EXPECT_EQ(Utf8FromCp850("D\x82"
                          "but \x96"),
            "Début û");
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Cp850FromUtf8(Utf8FromCp850(one)), one) << byte;
  }
}

TEST(Cp850, MarksWhatTheCodePageLacks) {
  EXPECT_EQ(Cp850FromUtf8("€ ok"), "? ok");
  EXPECT_EQ(Cp850FromUtf8("\xC3"), "?");  // a sequence cut short
  EXPECT_EQ(Cp850FromUtf8("\xFF"
                          "a"),
            "?a");  // not UTF-8 at all
}

TEST(Cp850, AnExactConversionRefusesWhatWouldBecomeAQuestionMark) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"R\xC3\xA9sum\xC3\xA9.txt", "R\x82sum\x82.txt"},
      {"what?.txt", "what?.txt"},
      {"", ""},
      {"report-\xE2\x82\xAC.txt", std::nullopt},       // the euro sign
      {"\xE6\x8A\xA5\xE5\x91\x8A.txt", std::nullopt},  // two Chinese letters
      {"\xC3", std::nullopt},                          // cut short
      {"\xC3(", std::nullopt},                         // no continuation
      {"\xC0\xAF", std::nullopt},                      // an overlong "/"
      {"\xE0\x80\xAF", std::nullopt},                  // the same in three bytes
      {"\xED\xA0\x80", std::nullopt},                  // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt},              // beyond U+10FFFF
      {"\xE9t\xE9", std::nullopt},                     // Latin-1
  };
  for (const auto& [utf8, expected] : cases) {
    EXPECT_EQ(Cp850FromUtf8Exactly(utf8), expected) << utf8;
  }
  EXPECT_EQ(Cp850FromUtf8("a\xC0\xAF"
                          "b"),
            "a??b");
}

}  // namespace
}  // namespace rosta::platform
