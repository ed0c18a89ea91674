/*
 * Checks the conversions between UTF-8 and code page 850 and the scan that tells which encoding a
 * text has. One conversion puts a question mark for what the code page lacks, while the exact one
 * returns no string at all. The scan takes its text in pieces, so its table of cases is run twice:
 * on whole texts, and on the same texts cut at every pair of places.
 */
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
  // Every byte value has to survive the way to UTF-8 and back, control codes included, so no two
  // bytes may share a character.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Cp850FromUtf8(Utf8FromCp850(one)), one) << byte;
  }
}

TEST(Cp850, MarksWhatTheCodePageLacks) {
  // The euro sign has three bytes in UTF-8 but gives a single mark, since it is one valid
  // character.
  EXPECT_EQ(Cp850FromUtf8("€ ok"), "? ok");
  EXPECT_EQ(Cp850FromUtf8("\xC3"), "?");  // a sequence cut short
  EXPECT_EQ(Cp850FromUtf8("\xFF"
                          "a"),
            "?a");  // not UTF-8 at all
}

// A real question mark in the input is accepted, so refusal cannot be decided by looking for one
// in the result. Broken UTF-8 is refused as well as characters that the code page lacks.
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
  // The inexact conversion goes on after the overlong pair, giving one mark for each of its bytes
  // and keeping the "b".
  EXPECT_EQ(Cp850FromUtf8("a\xC0\xAF"
                          "b"),
            "a??b");
}

// The result replaces what the string held and is not appended to it; an empty line therefore
// leaves it empty.
TEST(Cp850, TurnsALineIntoUtf8InAStringThatServesAgain) {
  std::string utf8 = "what it held before";
  Utf8FromCp850("Caf\x82 M\x81ller", utf8);
  EXPECT_EQ(utf8, "Caf\u00e9 M\u00fcller");
  Utf8FromCp850("", utf8);
  EXPECT_EQ(utf8, "");
}

struct EncodingCase {
  const char* what;
  std::string text;
  TextEncoding encoding;
};

// One invalid sequence makes the whole text code page 850, whatever valid UTF-8 stands before it.
// Bytes that form valid UTF-8 count as UTF-8 even when each is also a letter of the code page.
const EncodingCase kEncodingCases[] = {
    {"nothing", "", TextEncoding::Ascii},
    {"ASCII", "2:240/2 Seagull Point\r\n", TextEncoding::Ascii},
    {"UTF-8 letters", "Caf\u00e9 M\u00fcller \u00e0 Montr\u00e9al", TextEncoding::Utf8},
    {"UTF-8 of three and four bytes", "\u2591 \U0001F600", TextEncoding::Utf8},
    {"a code page 850 letter after ASCII", "Caf\x82 ", TextEncoding::Cp850},
    {"a code page 850 letter at the end", "Caf\x82", TextEncoding::Cp850},
    {"code page 850 after UTF-8", "Caf\u00e9 M\x81ller", TextEncoding::Cp850},
    {"two code page 850 letters that are UTF-8", "\xC7\x82", TextEncoding::Utf8},
    {"a lead byte cut short by the end", "Caf\xC3", TextEncoding::Cp850},
    {"an overlong slash", "\xC0\xAF", TextEncoding::Cp850},
    {"a surrogate", "\xED\xA0\x80", TextEncoding::Cp850},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Cp850},
    {"a non-breaking blank of code page 850", "a\xFF", TextEncoding::Cp850},
};

TEST(EncodingScan, TellsAsciiUtf8AndCodePage850) {
  for (const EncodingCase& c : kEncodingCases) {
    EncodingScan scan;
    scan.Add(c.text);
    EXPECT_EQ(scan.Result(), c.encoding) << c.what;
  }
}

// A sequence cut between two pieces, at every place, is told as if whole.
TEST(EncodingScan, GivesTheSameAnswerWhereverThePiecesAreCut) {
  for (const EncodingCase& c : kEncodingCases) {
    // The two cuts may fall together or at either end, so empty pieces are covered too: a text of
    // two bytes is cut in six ways. A lead byte at the end of a piece must stay open until the
    // next piece or Result() settles it.
    for (std::size_t first = 0; first <= c.text.size(); ++first) {
      for (std::size_t second = first; second <= c.text.size(); ++second) {
        EncodingScan scan;
        const std::string_view text = c.text;
        scan.Add(text.substr(0, first));
        scan.Add(text.substr(first, second - first));
        scan.Add(text.substr(second));
        EXPECT_EQ(scan.Result(), c.encoding) << c.what << " cut at " << first << ", " << second;
      }
    }
  }
}

TEST(EncodingScan, IsDecidedOnceATextIsCodePage850) {
  EncodingScan scan;
  scan.Add("Caf\u00e9");
  // Valid UTF-8 so far leaves the answer open, since a later byte can still break it. Code page
  // 850 is final, and the valid letter added last does not turn it back.
  EXPECT_FALSE(scan.Decided());
  scan.Add("Caf\x82");
  EXPECT_TRUE(scan.Decided());
  scan.Add("\u00e9");
  EXPECT_EQ(scan.Result(), TextEncoding::Cp850);
}

}  // namespace
}  // namespace rosta::platform
