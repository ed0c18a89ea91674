/*
 * Checks the CRC-16 of a nodelist, the reading of its first line, the order of its dates, and a
 * CRC that allows for line ends changed on the way. Crc16 takes bytes through Add and gives the
 * sum through Value. PublishedCrc works the same way, but is told through AfterLineEnd how the
 * first line ended before it gets the lines behind it. Its expected sums come from Crc16 over the
 * bytes written out, so they rest on the fixed values of the first test.
 */
#include "util/nodelist_header.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace rosta::util {
namespace {

std::uint16_t CrcOf(std::string_view bytes) {
  Crc16 crc;
  crc.Add(bytes);
  return crc.Value();
}

TEST(Crc16, IsTheXmodemCrcOfTheBytesInAnyPieces) {
  // The sum starts at zero and is not inverted at the end, so no bytes give 0.
  EXPECT_EQ(CrcOf(""), 0);
  EXPECT_EQ(CrcOf("123456789"), 0x31C3);  // the check value of the XMODEM form
  EXPECT_EQ(CrcOf("A"), 0x58E5);
  // The length is given because the text starts with a NUL, which would otherwise end it at once
  // and leave no bytes to sum.
  EXPECT_EQ(CrcOf(std::string("\x00\xFF\x1A\x80", 4)), 0xB253);
  const std::string text =
      "Zone,2,Zone_Two,Town,Zed,49-1,9600,XA\r\n,1,Old_Timer,Town,Ann,-,300\r\n";
  // Running up to and including the size also tries an empty first piece and an empty last one,
  // neither of which may change the sum.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    Crc16 pieces;
    pieces.Add(std::string_view(text).substr(0, cut));
    pieces.Add(std::string_view(text).substr(cut));
    EXPECT_EQ(pieces.Value(), CrcOf(text)) << cut;
  }
}

// Date and day number are found independently, so a bad date leaves the others standing. The CRC
// hangs on the day number: where that is absent or too long to read, no CRC is taken either.
TEST(ReadNodelistHeader, TakesTheDateTheDayNumberAndTheCrcOfAFirstLine) {
  struct Case {
    const char* line;
    std::optional<ListDate> date;
    std::optional<int> dayNumber;
    // Kept as text because the digits may exceed any integer type. Leading zeros are dropped, so
    // 00406 is expected as 406 and 000 as 0.
    std::optional<std::string> crc;  // its digits
  };
  // The date needs a whole month name with its capital, a day the month can have and a four-digit
  // year; with two dates in the line the first counts. Day number 068 is decimal 68. Spaces may
  // follow the CRC, but any other character, as in 22374x, discards it and leaves date and day
  // number in place.
  const Case cases[] = {
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374",
       ListDate{2014, 5, 2}, 122, "22374"},
      {";A TQWNet Nodelist for Friday, December 19, 2025 -- Day number 353 : 0",
       ListDate{2025, 12, 19}, 353, "0"},
      {";A Example Nodelist for Friday, March 8, 1996 -- Day number 068 : 00406",
       ListDate{1996, 3, 8}, 68, "406"},
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 65535  ",
       ListDate{2014, 5, 2}, 122, "65535"},
      // A number no CRC-16 can be is kept, so that the list is refused.
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 65536",
       ListDate{2014, 5, 2}, 122, "65536"},
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 99999",
       ListDate{2014, 5, 2}, 122, "99999"},
      // A CRC of more digits than a CRC-16 has is kept too, as it stands.
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 99999999999999999999",
       ListDate{2014, 5, 2}, 122, "99999999999999999999"},
      // Numbers of any length are counted before they are read.
      {";A Nodelist -- Day number 99999999999999999999999 : 1", std::nullopt, std::nullopt,
       std::nullopt},
      {";A Nodelist -- Day number 122 : 000", std::nullopt, 122, "0"},
      {";A Nodelist for Friday, May 99999999999999999999, 2014", std::nullopt, std::nullopt,
       std::nullopt},
      {";A Nodelist for Friday, May 2, 99999999999999999999", std::nullopt, std::nullopt,
       std::nullopt},
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 123456",
       ListDate{2014, 5, 2}, 122, "123456"},
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374x",
       ListDate{2014, 5, 2}, 122, std::nullopt},
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122", ListDate{2014, 5, 2}, 122,
       std::nullopt},
      // A number after a colon is a CRC only behind the day number.
      {";A Test nodelist : 5", std::nullopt, std::nullopt, std::nullopt},
      {";A Nodelist of 10:30 -- Day number 122", std::nullopt, 122, std::nullopt},
      {";A Test nodelist", std::nullopt, std::nullopt, std::nullopt},
      {";A Nodelist for May 2, 14 -- Day number 122 : 1", std::nullopt, 122, "1"},
      {";A Nodelist for Mayday 2, 2014", std::nullopt, std::nullopt, std::nullopt},
      {";A Nodelist for Friday, May 32, 2014", std::nullopt, std::nullopt, std::nullopt},
      {";A Nodelist for Friday, may 2, 2014", std::nullopt, std::nullopt, std::nullopt},
      {";A Nodelist for Friday, August 16, 1996 and Friday, May 2, 2014", ListDate{1996, 8, 16},
       std::nullopt, std::nullopt},
      // Not a comment: no header.
      {"A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374", std::nullopt,
       std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const NodelistHeader header = ReadNodelistHeader(c.line);
    EXPECT_EQ(header.date, c.date) << c.line;
    EXPECT_EQ(header.dayNumber, c.dayNumber) << c.line;
    // The digits are read only where a CRC is present, so a missing one compares as nullopt.
    EXPECT_EQ(header.crc ? std::optional(header.crc->digits) : std::nullopt, c.crc) << c.line;
  }
}

TEST(ListDate, EarlierDatesOrderFirst) {
  // The extra parentheses keep the macro from splitting its arguments at the commas in the braces.
  // Here the year must outweigh the month, since December comes after August.
  EXPECT_LT((ListDate{2025, 12, 19}), (ListDate{2026, 8, 21}));
  EXPECT_LT((ListDate{2026, 8, 21}), (ListDate{2026, 8, 28}));
  // The month must outweigh the day: 31 is more than 1, yet July comes first.
  EXPECT_LT((ListDate{2026, 7, 31}), (ListDate{2026, 8, 1}));
  EXPECT_EQ((ListDate{2014, 5, 2}), (ListDate{2014, 5, 2}));
}

}  // namespace
}  // namespace rosta::util

namespace rosta::util {
namespace {

// The CRC of the bytes given in the pieces the text is cut into at each '|',
// after a first line ending in `firstEnd`.
std::uint16_t PublishedCrcOf(std::string_view firstEnd, std::string_view pieces) {
  PublishedCrc crc;
  // Only the end of the first line is passed on, before any piece; it steers how later ends are
  // taken and is not part of the sum.
  crc.AfterLineEnd(firstEnd);
  std::size_t at = 0;
  for (std::size_t cut = pieces.find('|'); cut != std::string_view::npos;
       cut = pieces.find('|', at)) {
    crc.Add(pieces.substr(at, cut - at));
    at = cut + 1;
  }
  // Adds what follows the last '|', or the whole text if there is none. After a closing '|' this
  // is an empty piece.
  crc.Add(pieces.substr(at));
  return crc.Value();
}

std::uint16_t CrcOfBytes(std::string_view bytes) {
  Crc16 crc;
  crc.Add(bytes);
  return crc.Value();
}

TEST(PublishedCrc, TakesLinesThatLostTheirCrOrLfAsIfTheyEndedInCrLf) {
  const std::uint16_t published = CrcOfBytes("a,1\r\nb,2\r\n");
  // Ends are summed as CR LF only if the first line and all later ones share the same lone CR or
  // LF; otherwise the bytes count as they stand. A last line without an end gets none added. Cuts
  // must not matter, even where a CR closes one piece and its LF could open the next.
  const struct {
    const char* what;
    const char* firstEnd;
    const char* pieces;
    std::uint16_t crc;
  } cases[] = {
      {"CR LF", "\r\n", "a,1\r\nb,2\r\n", published},
      {"LF alone", "\n", "a,1\nb,2\n", published},
      {"CR alone", "\r", "a,1\rb,2\r", published},
      {"LF alone in pieces", "\n", "a,|1\n|b,2|\n", published},
      {"CR alone cut after a CR", "\r", "a,1\r|b,2\r|", published},
      {"CR LF cut between CR and LF", "\r\n", "a,1\r|\nb,2\r\n", published},
      {"a last line without an end", "\n", "a,1\nb,2", CrcOfBytes("a,1\r\nb,2")},
      {"mixed ends as they are", "\r\n", "a,1\nb,2\r\n", CrcOfBytes("a,1\nb,2\r\n")},
      {"LF lines after a CR LF first line", "\r\n", "a,1\nb,2\n", CrcOfBytes("a,1\nb,2\n")},
      {"CR and LF alone mixed", "\n", "a,1\rb,2\n", CrcOfBytes("a,1\rb,2\n")},
      {"no line end at all", "", "a,1", CrcOfBytes("a,1")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PublishedCrcOf(c.firstEnd, c.pieces), c.crc) << c.what;
  }
}

}  // namespace
}  // namespace rosta::util
