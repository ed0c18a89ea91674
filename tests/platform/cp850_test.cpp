#include "platform/cp850.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace rosta::platform
