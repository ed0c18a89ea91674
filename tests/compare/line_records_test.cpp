/*
 * Follows a listing to its lines: RecordListing writes one fixed-size record per line,
 * LineRecordReader fetches a record by line number, and LineTextReader uses it to read the text
 * back from the listing. Records fit only the listing they were made from, so one that shrinks
 * afterwards has to fail at the location the caller passed.
 */
#include "compare/line_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace rosta::compare {
namespace {

// A listing's lines with every kind of line end, among them lines longer
// than a window of the readers and lines whose end straddles a read of the
// listing.
struct Listing {
  std::string bytes;
  std::vector<std::string> lines;
};

constexpr RecordSteps kSteps{
    .openListing = 1, .createRecords = 2, .readLine = 3, .writeRecord = 4, .close = 5};

Listing MixedListing() {
  Listing listing;
  // The order matters: an empty line ended by "\n" straight after a "\r" would read as a single
  // "\r\n", and here "\r" is followed by "\r\n" instead.
  const std::string ends[] = {"\r\n", "\n", "\r"};
  for (int n = 0; n < 20000; ++n) {
    // Long lines come at n = 7, 5007, 10007 and 15007, but the last is cleared below since 15007 %
    // 11 is 3. Those left have 70007, 75007 and 80007 characters and end in LF, CR LF and CR.
    std::string line =
        n % 5000 == 7 ? std::string(70000 + n, 'L') : "line " + std::to_string(n * 7919 % 10007);
    if (n % 11 == 3) {
      line.clear();
    }
    listing.bytes += line + ends[n % 3];
    listing.lines.push_back(line);
  }
  listing.bytes += "last line without an end";
  listing.lines.push_back("last line without an end");
  return listing;
}

TEST(LineRecords, FindEachLineOfAListingWhereItLies) {
  const testing::TempDir directory;
  const Listing listing = MixedListing();
  // The mark closes the unended last line, and what follows it must get no record.
  testing::WriteFileBytes("LIST.WRK", listing.bytes + "\x1A" + "after the mark\r\n");
  ASSERT_EQ(RecordListing("LIST.WRK", "RECORDS.WRK", kSteps),
            static_cast<std::int64_t>(listing.lines.size()));
  EXPECT_EQ(testing::ReadFileBytes("RECORDS.WRK").size(),
            listing.lines.size() * sizeof(LineRecord));

  LineRecordReader records("RECORDS.WRK", 1);
  LineTextReader texts("LIST.WRK", 1);
  std::string text;
  // Every line in order, then every seventh line from the end backwards.
  std::vector<std::int64_t> asked;
  for (std::int64_t line = 0; line < std::ssize(listing.lines); ++line) {
    asked.push_back(line);
  }
  for (std::int64_t line = std::ssize(listing.lines) - 1; line >= 0; line -= 7) {
    asked.push_back(line);
  }
  for (const std::int64_t line : asked) {
    const LineRecord& record = records.At(line, 2);
    EXPECT_EQ(record.hash, HashLine(listing.lines[line])) << "line " << line;
    texts.Read(record, text, 2);
    ASSERT_EQ(text, listing.lines[line]) << "line " << line;
  }
  records.Close(3);
  texts.Close(3);
}

// A key of 0 marks a free slot in the comparison's set of keys.
TEST(LineRecords, KeysAreNeverZero) {
  // Zero, a zero low half, and two equal halves: cutting the hash to 32 bits or XORing its halves
  // would give 0 for some of these.
  for (const std::uint64_t hash : {std::uint64_t{0}, std::uint64_t{1} << 32, ~std::uint64_t{0}}) {
    EXPECT_NE(RecordKey(hash), 0U) << hash;
  }
}

TEST(LineRecords, AListingCutShortIsReadPastItsEnd) {
  const testing::TempDir directory;
  testing::WriteFileBytes("LIST.WRK", "one\r\ntwo\r\n");
  ASSERT_EQ(RecordListing("LIST.WRK", "RECORDS.WRK", kSteps), 2);
  LineRecordReader records("RECORDS.WRK", 1);
  const LineRecord second = records.At(1, 2);
  // The second line began at byte 5, after "one" and its CR LF, exactly where the shortened
  // listing ends.
  testing::WriteFileBytes("LIST.WRK", "one\r\n");
  LineTextReader texts("LIST.WRK", 1);
  std::string text;
  try {
    texts.Read(second, text, 8080);
    ADD_FAILURE() << "a line past the end was read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kReadPastEnd);
    EXPECT_EQ(failure.location, 8080);
  }
  try {
    // Lines count from 0, so with two records 2 is the first number past the end.
    records.At(2, 8019);
    ADD_FAILURE() << "a record past the end was read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kReadPastEnd);
    EXPECT_EQ(failure.location, 8019);
  }
}

}  // namespace
}  // namespace rosta::compare
