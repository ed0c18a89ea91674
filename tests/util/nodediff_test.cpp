#include "util/nodediff.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "support/nodediff_maker.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::util {
namespace {

using testing::CrLfLines;
using testing::FailureOf;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr std::size_t kMaxLine = 64;
constexpr FailureLocation kLocation = 4242;
constexpr std::uint64_t kMaxMade = std::uint64_t{64} * 1024 * 1024;

// Applies the diff to the old list in files of the current directory; the
// list made.
std::string Applied(const std::string& oldList, const std::string& diff,
                    std::size_t maxLine = kMaxLine, std::uint64_t maxMade = kMaxMade) {
  WriteFileBytes("OLD", oldList);
  WriteFileBytes("DIFF", diff);
  {
    platform::TextReader old("OLD", kLocation);
    platform::TextReader diffReader("DIFF", kLocation);
    std::string firstLine;
    diffReader.ReadLine(firstLine, kLocation);
    platform::TextWriter made("MADE", platform::WriteMode::Create, kLocation);
    ApplyNodediff(old, diffReader, made, maxLine, maxMade, kLocation);
    made.Close(kLocation);
  }
  return ReadFileBytes("MADE");
}

const std::string kOld = CrLfLines({";A Day 1", "one", "two", "three"});

TEST(ApplyNodediff, AddsCopiesAndDeletesInTurnFromTheOldListsFirstLine) {
  TempDir dir;
  EXPECT_EQ(Applied(kOld, CrLfLines({";A Day 1", "D1", "A1", ";A Day 8", "C1", "D1", "A2", "2a",
                                     "2b", "C1"})),
            CrLfLines({";A Day 8", "one", "2a", "2b", "three"}));
  // Any line ends and an end-of-file mark in either file; a zero count.
  EXPECT_EQ(Applied(";A Day 1\none\ntwo\nthree\x1A",
                    ";A Day 1\nC0\nC4\x1A"
                    "A1\nlost\n"),
            kOld);
}

TEST(ApplyNodediff, ADiffThatIsMalformedOrDoesNotFitItsListFails) {
  const char* const cases[][2] = {
      {"C5", "copies past the old list's end"},
      {"D3\r\nC2", "deletes past it"},
      {"C3", "leaves old lines unread"},
      {"C4\r\nA2\r\nonly one", "adds more lines than follow"},
      {"X4", "an unknown command"},
      {"C", "no count"},
      {"C4 ", "a blank after the count"},
      {"c4", "a command in lower case"},
      {"C-1", "a sign"},
      {"C1234567890", "a count of ten digits"},
      {"C4\r\nA1\r\n"
       "0123456789012345678901234567890123456789012345678901234567890123456789",
       "an added line beyond the bound"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const char* const what = c[1];
    const auto failure = FailureOf([&] { Applied(kOld, ";A Day 1\r\n" + std::string(c[0])); });
    ASSERT_TRUE(failure.has_value()) << what;
    EXPECT_EQ(failure->type, failure_type::kBadNodediff) << what;
    EXPECT_EQ(failure->location, kLocation) << what;
  }
}

TEST(FirstLineMade, IsTheFirstLineAddedOrTheOldFirstLineCopied) {
  const struct {
    std::vector<std::string> commands;
    std::optional<std::string> made;
  } cases[] = {
      {{"D1", "A1", ";A Day 8", "C3"}, ";A Day 8"},
      {{"A0", "D1", "D0", "A2", ";A Day 8", "x"}, ";A Day 8"},
      {{"C1", "D3"}, ";A Day 1"},
      {{"D1", "C1", "A1", "x"}, std::nullopt},  // a copy of a later old line
      {{"D4"}, std::nullopt},                   // nothing made
      {{"D1", "A1"}, std::nullopt},             // the added line missing
      {{"Q1", "A1", "x"}, std::nullopt},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFileBytes("DIFF", CrLfLines(c.commands));
    platform::TextReader diff("DIFF", kLocation);
    EXPECT_EQ(FirstLineMade(diff, ";A Day 1", kMaxLine, kLocation), c.made)
        << ::testing::PrintToString(c.commands);
  }
}

TEST(ApplyNodediff, AListMadeLargerThanTheBoundFailsAsTooLarge) {
  TempDir dir;
  // Each line made counts with its CR LF: ";A Day 2", "one", "two" and
  // "three" make 27 bytes.
  const std::string diff = CrLfLines({";A Day 1", "D1", "A1", ";A Day 2", "C3"});
  EXPECT_EQ(Applied(kOld, diff, kMaxLine, 27), CrLfLines({";A Day 2", "one", "two", "three"}));
  const auto failure = FailureOf([&] { Applied(kOld, diff, kMaxLine, 26); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->type, failure_type::kListTooLarge);
  EXPECT_EQ(failure->location, kLocation);
}

TEST(AppliedToAPublishedList, ADiffMadeFromTwoListsGivesTheNewerByteForByte) {
  TempDir dir;
  const std::string& older = testing::SampleShapedList();
  const std::string newer = testing::NextIssue(older, "Friday, May 9, 2014", 129);
  ASSERT_NE(newer.substr(0, newer.find('\n')), older.substr(0, older.find('\n')));
  constexpr std::size_t kRealBound = 4096;
  const std::string made = Applied(older, testing::MakeNodediff(older, newer), kRealBound);
  EXPECT_EQ(made, newer);
  EXPECT_NE(made.find(" : " + std::to_string(testing::ListCrc(made.substr(made.find('\n') + 1)))),
            std::string::npos);
}

}  // namespace
}  // namespace rosta::util
