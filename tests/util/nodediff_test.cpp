/*
 * Runs ApplyNodediff and FirstLineMade over small files in a temporary directory. The usual path
 * writes OLD and DIFF, takes the diff's first line off, applies the commands into MADE, closes it
 * and reads its bytes back. Diffs written by hand pin down the commands, the failures and the size
 * bound; a generated list and its next issue check a whole update; random diffs check that both
 * ways of taking lines agree. Each test needs its TempDir before it writes a file.
 */
#include "util/nodediff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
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
// Handed to each reader, writer and call, so that a failure can be checked to carry its caller's
// location.
constexpr FailureLocation kLocation = 4242;
// Far above the size of the lists here, so that only tests that pass a smaller bound meet it.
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
    // ApplyNodediff starts at the commands, so the line naming the old list must be read first.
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
  // D1 drops ";A Day 1" and A1 puts ";A Day 8" in its place; C1 copies "one", D1 drops "two", A2
  // adds two lines and C1 copies "three". The C and D counts add up to the four old lines, as they
  // must.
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
  // The counts are set against the four lines of kOld: C5 asks for one too many, D3 leaves one
  // where C2 wants two, and C3 leaves one unread.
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

// The function is given the old first line but not the old list. After D1, a C1 would copy the
// second old line, which it cannot know, so the answer is nothing. Counts of zero neither make a
// line nor move on in the old list. An unknown command gives nothing here, where ApplyNodediff
// raises a Failure.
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
  // The bound itself is still allowed: 27 bytes pass under 27 and fail under 26.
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
  // Works the CRC out afresh from the bytes after the first line, so the number stated is checked
  // against the list made.
  EXPECT_NE(made.find(" : " + std::to_string(testing::ListCrc(made.substr(made.find('\n') + 1)))),
            std::string::npos);
}

// What applying a diff gave: the list made, the first lines and CRCs taken,
// or the failure.
struct AppliedOutcome {
  std::string made;
  std::string oldFirstLine;
  std::string madeFirstLine;
  std::uint16_t oldCrc = 0;
  std::uint16_t madeCrc = 0;
  std::optional<Failure> failure;

  // Failures count as equal when type and location agree; nothing else in them is compared.
  bool operator==(const AppliedOutcome& other) const {
    return made == other.made && oldFirstLine == other.oldFirstLine &&
           madeFirstLine == other.madeFirstLine && oldCrc == other.oldCrc &&
           madeCrc == other.madeCrc && failure.has_value() == other.failure.has_value() &&
           (!failure ||
            (failure->type == other.failure->type && failure->location == other.failure->location));
  }
};

// Expects OLD and DIFF to be there already. The outcome is filled in only after the list is made
// and closed, so a failed run keeps empty texts and zero CRCs, and what it left in MADE is not
// compared.
AppliedOutcome AppliedBy(LineTaking taking, std::size_t maxLine, std::uint64_t maxMade) {
  AppliedOutcome outcome;
  outcome.failure = FailureOf([&] {
    platform::TextReader old("OLD", kLocation);
    platform::TextReader diffReader("DIFF", kLocation);
    std::string firstLine;
    diffReader.ReadLine(firstLine, kLocation);
    platform::TextWriter made("MADE", platform::WriteMode::Create, kLocation);
    AppliedLists lists;
    ApplyNodediff(old, diffReader, made, maxLine, maxMade, kLocation, &lists, taking);
    made.Close(kLocation);
    outcome = {ReadFileBytes("MADE"), lists.oldFirstLine,     lists.madeFirstLine,
               lists.oldRest.Value(), lists.madeRest.Value(), std::nullopt};
  });
  return outcome;
}

// Random lines of up to `longest` bytes, most ending in CR LF, some in LF or
// CR alone.
std::string RandomLines(std::mt19937& random, std::size_t lines, std::size_t longest) {
  std::uniform_int_distribution<std::size_t> length(0, longest);
  std::uniform_int_distribution<int> pick(0, 99);
  std::string text;
  for (std::size_t n = 0; n < lines; ++n) {
    // About one line in a hundred gets the full length on purpose, so that the bound is met
    // exactly.
    const std::size_t size = pick(random) == 0 ? longest : length(random);
    for (std::size_t i = 0; i < size; ++i) {
      text += static_cast<char>('a' + pick(random) % 26);
    }
    const int end = pick(random);
    // A line ended by CR and followed by an empty one ended by LF puts CR LF in the text, so there
    // may be fewer lines than asked for.
    text += end < 90 ? "\r\n" : end < 95 ? "\n" : "\r";
  }
  return text;
}

// Diffs of random commands over random lists large enough for several of
// the reader's blocks, with lines past the bound, other line ends, an end
// mark, diffs that run past their list or stop short, and bounds on the list
// made: taken in runs, the lines give what they give one by one.
TEST(ApplyNodediff, LinesTakenInRunsMakeWhatLinesTakenOneByOneMake) {
  TempDir dir;
  // The fixed seed repeats the rounds, though another standard library's distributions may draw
  // other numbers from it.
  std::mt19937 random(27);
  constexpr std::size_t kBound = 80;
  std::uniform_int_distribution<int> pick(0, 99);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const std::size_t oldLines = 1000 + static_cast<std::size_t>(pick(random)) * 200;
    std::string old =
        ";A Day 1\r\n" + RandomLines(random, oldLines, pick(random) < 20 ? kBound + 1 : kBound);
    if (pick(random) < 20) {
      old += "\x1A after the mark\r\n";
    }
    std::string diff = ";A Day 1\r\n";
    // Counts the old lines not yet used, the first line included. C and D take from it; A does
    // not, since added lines use up no old ones.
    std::size_t left = oldLines + 1;
    const bool stopsShort = pick(random) < 10;
    // A diff that stops short ends with at most 500 old lines left over.
    while (left > (stopsShort ? 500 : 0)) {
      const std::size_t count =
          std::min<std::size_t>(left, 1 + static_cast<std::size_t>(pick(random)) * 30);
      switch (pick(random) % 3) {
        case 0:
          diff += "C" + std::to_string(count) + "\r\n";
          left -= count;
          break;
        case 1:
          diff += "D" + std::to_string(count) + "\r\n";
          left -= count;
          break;
        default:
          diff += "A" + std::to_string(count % 50 + 1) + "\r\n" +
                  RandomLines(random, count % 50 + 1, kBound);
      }
    }
    if (pick(random) < 10) {
      diff += "C5\r\n";  // past the old list's end
    }
    WriteFileBytes("OLD", old);
    WriteFileBytes("DIFF", diff);
    // In about a fifth of the rounds the bound is 0 to 99 percent of the old list's size, so that
    // many of those runs break off part way.
    const std::uint64_t maxMade =
        pick(random) < 20 ? static_cast<std::uint64_t>(pick(random)) * old.size() / 100 : kMaxMade;
    // Taking lines one by one is the yardstick; a failure in it is an outcome that the runs must
    // match too.
    const AppliedOutcome oneByOne = AppliedBy(LineTaking::OneByOne, kBound, maxMade);
    EXPECT_EQ(AppliedBy(LineTaking::InRuns, kBound, maxMade), oneByOne)
        << (oneByOne.failure ? oneByOne.failure->type : 0);
  }
}

}  // namespace
}  // namespace rosta::util
