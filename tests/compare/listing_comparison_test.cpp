/*
 * Runs CompareListings on small, block-sized and random listings and checks which lines each side
 * keeps, how many passes it took and what the console showed. Compare carries most tests: it
 * writes both listings as work files, runs the comparison, and reads the results from the same two
 * file names, since the comparison replaces its input. The number of passes is read off the
 * console rows. The random test needs no table of answers: Difference works out the expected lines
 * independently and IsSubsequence checks their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "compare/line_blocks.h"
#include "compare/phases.h"
#include "compare_fixture.h"
#include "support/temp_dir.h"

namespace rosta::compare {
namespace {

struct Outcome {
  Lines onlyFirst;
  Lines onlySecond;
  int passes;
};

// The passes a comparison showed: the rows of each pass's first series.
int PassesShown(const platform::ScreenModel& screen) {
  int passes = 0;
  for (const std::string& row : RowsBeginning(screen, "Pass ")) {
    // The blank at the end belongs to the row and keeps "Series 10 " from being counted as series
    // 1.
    passes += row.ends_with(" - Sequence 1 - Series 1 ") ? 1 : 0;
  }
  return passes;
}

// Besides returning the result, holds every run to what must be true afterwards: no scratch file
// is left, both block tables are empty, and the counts in the run's state agree with the listings
// and the result files. The work files are overwritten, so a listing must be passed in, not left
// on disk.
Outcome Compare(CompareRun& test, const Lines& first, const Lines& second) {
  WriteLines(kFirstWorkFile, first);
  WriteLines(kSecondWorkFile, second);
  CompareListings(test.run);
  EXPECT_FALSE(testing::FileExists(kFirstScratchFile));
  EXPECT_FALSE(testing::FileExists(kSecondScratchFile));
  EXPECT_TRUE(TableIsEmpty(test.run.blockA));
  EXPECT_TRUE(TableIsEmpty(test.run.blockB));
  Outcome outcome{ReadCrLfLines(kFirstWorkFile), ReadCrLfLines(kSecondWorkFile),
                  PassesShown(test.screen)};
  // The run's counts are what the listings and the result files hold.
  const model::SystemCounts& counts = test.run.state.counts;
  EXPECT_EQ(counts.newestListed, static_cast<std::int64_t>(first.size()));
  EXPECT_EQ(counts.previousListed, static_cast<std::int64_t>(second.size()));
  EXPECT_EQ(counts.newSystems, static_cast<std::int64_t>(outcome.onlyFirst.size()));
  EXPECT_EQ(counts.goneSystems, static_cast<std::int64_t>(outcome.onlySecond.size()));
  return outcome;
}

Lines Numbered(const std::string& stem, int from, int count) {
  Lines lines;
  for (int n = from; n < from + count; ++n) {
    lines.push_back(stem + std::to_string(n));
  }
  return lines;
}

using testing::Joined;

// Passes go on until one matches nothing, so identical listings take 2. With x y against y x, pass
// 1 finds x at entry 2 and looks for y from entry 3 on, in vain; pass 2 matches y and pass 3 finds
// nothing. In the last case n2 lies between s1 and s2: its miss sends the search back to entry 1,
// so s2 is found in pass 1 although it stands before s1.
TEST(CompareListings, KeepsTheLinesOnlyOneListingHas) {
  const struct {
    const char* name;
    Lines first;
    Lines second;
    Lines onlyFirst;
    Lines onlySecond;
    int passes;
  } cases[] = {
      {"identical listings", {"a", "b", "c"}, {"a", "b", "c"}, {}, {}, 2},
      {"both empty", {}, {}, {}, {}, 1},
      {"first empty", {}, {"b", "a"}, {}, {"b", "a"}, 1},
      {"second empty", {"b", "a"}, {}, {"b", "a"}, {}, 1},
      {"one line changed", {"a", "b new", "c"}, {"a", "b old", "c"}, {"b new"}, {"b old"}, 2},
      // y is looked for only after the partner of x, so it waits for pass 2.
      {"x y against y x", {"x", "y"}, {"y", "x"}, {}, {}, 3},
      {"case and trailing blanks", {"Abc", "x "}, {"abc", "x"}, {"Abc", "x "}, {"abc", "x"}, 1},
      {"a line twice against once", {"a", "b", "a"}, {"a"}, {"b", "a"}, {}, 2},
      {"new and gone in their order",
       {"n1", "s1", "n2", "s2", "n3"},
       {"g1", "s2", "g2", "s1"},
       {"n1", "n2", "n3"},
       {"g1", "g2"},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompareRun test;
    const Outcome outcome = Compare(test, c.first, c.second);
    EXPECT_EQ(outcome.onlyFirst, c.onlyFirst);
    EXPECT_EQ(outcome.onlySecond, c.onlySecond);
    EXPECT_EQ(outcome.passes, c.passes);
  }
}

// The spinner turns once as a search starts and once for each line looked up, and it is not reset
// between passes. Pass 1 has one line, so two turns end on "|"; pass 2 has none left, and its
// single turn gives "/".
TEST(CompareListings, ShowsEachPassSequenceAndSeriesWithTheSpinner) {
  CompareRun test;
  Compare(test, {"x"}, {"x"});
  const Lines pass1 = {"Loading first file...",
                       "Loading second file...",
                       "Pass 1 - Sequence 1 - Series 1 ",
                       "Comparing...  |",
                       "Outputting to temporary file:",
                       "File 2...",
                       "File 1..."};
  const Lines pass2 = {"Loading first file...",
                       "Loading second file...",
                       "Pass 2 - Sequence 1 - Series 1 ",
                       "Comparing...  /",
                       "Outputting to temporary file:",
                       "File 2...",
                       "File 1...",
                       ""};
  EXPECT_EQ(test.screen.Rows(), Joined(pass1, pass2));
}

TEST(CompareListings, ShowsTheFrenchTexts) {
  CompareRun test(text::FrenchCatalogue());
  Compare(test, {}, {});
  EXPECT_EQ(test.screen.Rows(),
            (Lines{Cp850("Lecture du premier fichier..."), Cp850("Lecture du second fichier..."),
                   Cp850("Passe 1 - Séquence 1 - Série 1 "), Cp850("Je compare... \\"),
                   Cp850("Ecriture au fichier temporaire:"), Cp850("Fichier 2..."),
                   Cp850("Fichier 1..."), ""}));
}

// A full block does not tell whether the listing goes on, so a second sequence is started and
// loads no lines. With 2999 lines the short block would have ended the pass at sequence 1.
TEST(CompareListings, AFirstListingOfExactlyOneBlockEndsThePassWithAnEmptySequence) {
  CompareRun test;
  const Lines first = Numbered("line ", 0, 3000);
  const Lines second = Numbered("other ", 0, 10);
  const Outcome outcome = Compare(test, first, second);
  EXPECT_EQ(outcome.onlyFirst, first);
  EXPECT_EQ(outcome.onlySecond, second);
  EXPECT_EQ(outcome.passes, 1);
  EXPECT_EQ(RowsBeginning(test.screen, "Pass 1 - Sequence 2"),
            Lines{"Pass 1 - Sequence 2 - Series 1 "});
}

// All 3000 lines of the first block find partners in series 1, so the 5000 lines behind them have
// nothing left to match and are copied without a series 2.
TEST(CompareListings, AFullyMatchedBlockCopiesTheRestOfTheSecondListingThrough) {
  CompareRun test;
  const Lines first = Numbered("line ", 0, 3000);
  const Lines gone = Numbered("gone ", 0, 5000);
  const Outcome outcome = Compare(test, first, Joined(first, gone));
  EXPECT_EQ(outcome.onlyFirst, Lines{});
  EXPECT_EQ(outcome.onlySecond, gone);
  EXPECT_EQ(RowsBeginning(test.screen, "Pass 1 - Sequence 1"),
            Lines{"Pass 1 - Sequence 1 - Series 1 "});
  const Lines dumping = RowsBeginning(test.screen, "Dumping");
  ASSERT_GE(dumping.size(), 2u);
  EXPECT_EQ(dumping[0], "Dumping rest of file, this could take a while...");
  EXPECT_EQ(dumping[1].size(), 15u);  // the spinner turning in column 15
  EXPECT_EQ(dumping[1].substr(0, 14), "Dumping...    ");
}

TEST(CompareListings, ReachesTheWholeSecondListing) {
  CompareRun test;
  Lines second = Numbered("old ", 0, 7000);
  second[6500] = "kept";
  const Outcome outcome = Compare(test, {"new", "kept"}, second);
  EXPECT_EQ(outcome.onlyFirst, Lines{"new"});
  Lines gone = Numbered("old ", 0, 7000);
  gone.erase(gone.begin() + 6500);
  EXPECT_EQ(outcome.onlySecond, gone);
  EXPECT_EQ(RowsBeginning(test.screen, "Pass 1 - Sequence 1 - Series 3"),
            Lines{"Pass 1 - Sequence 1 - Series 3 "});
}

// The multiset of lines of `from` that `minus` does not take away.
std::map<std::string, int> Difference(const Lines& from, const Lines& minus) {
  std::map<std::string, int> counts;
  for (const std::string& line : from) {
    ++counts[line];
  }
  for (const std::string& line : minus) {
    // A line that `from` lacks is passed over and a count that reaches 0 is erased, so no entry of
    // 0 or less makes equal multisets differ. {a, b, a} minus {a} leaves a and b once each.
    if (auto found = counts.find(line); found != counts.end() && --found->second == 0) {
      counts.erase(found);
    }
  }
  return counts;
}

std::map<std::string, int> Counted(const Lines& lines) {
  return Difference(lines, {});
}

bool IsSubsequence(const Lines& part, const Lines& whole) {
  auto at = whole.begin();
  for (const std::string& line : part) {
    at = std::find(at, whole.end(), line);
    if (at == whole.end()) {
      return false;
    }
    // Steps past the line just found, so that a repeated line needs a place of its own: {a, a} is
    // not a subsequence of {a, b}.
    ++at;
  }
  return true;
}

// A listing of `count` lines from a pool about as large, so that some lines
// come twice; and a later listing made from it by taking lines out, changing
// some, adding new ones, moving some far and repeating a few.
struct ListingPair {
  Lines first;
  Lines second;
};

ListingPair RandomListings(int count, unsigned seed) {
  std::mt19937 random(seed);
  // The bound must be at least 1, as the distribution needs a range that is not empty.
  const auto below = [&random](int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(random);
  };
  const auto poolLine = [&](int poolSize) {
    const int n = below(poolSize);
    return "2:" + std::to_string(n % 97) + "/" + std::to_string(n) + " System " +
           std::string(static_cast<std::size_t>(n % 13), 'x');
  };
  ListingPair pair;
  const int poolSize = std::max(1, count + count / 10);
  for (int n = 0; n < count; ++n) {
    pair.first.push_back(poolLine(poolSize));
  }
  for (const std::string& line : pair.first) {
    switch (below(20)) {
      case 0:  // gone
        break;
      case 1:  // changed
        pair.second.push_back(line + " changed");
        break;
      case 2:  // a new one beside it
        pair.second.push_back(line);
        pair.second.push_back("new " + poolLine(poolSize));
        break;
      case 3:  // twice
        pair.second.push_back(line);
        pair.second.push_back(line);
        break;
      default:
        pair.second.push_back(line);
    }
  }
  // Runs only from 50 lines up, so taking one out never empties the listing. The new place is
  // drawn after the erase, with one more choice than there are lines, so that the end can be drawn
  // too.
  for (int moves = static_cast<int>(pair.second.size()) / 50; moves > 0; --moves) {
    const int from = below(static_cast<int>(pair.second.size()));
    const std::string line = pair.second[from];
    pair.second.erase(pair.second.begin() + from);
    pair.second.insert(pair.second.begin() + below(static_cast<int>(pair.second.size()) + 1), line);
  }
  return pair;
}

// The sizes lie around the edges of one block of 3000 and just past two. Equal counts prove that
// the right lines are left, and the subsequence check that they kept their order; which copy of a
// repeated line survives is left open.
TEST(CompareListings, LeavesExactlyTheMultisetDifferencesInListingOrder) {
  const int sizes[] = {0, 1, 2999, 3000, 3001, 6001, 20000};
  unsigned seed = 1;
  for (const int size : sizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    CompareRun test;
    const ListingPair listings = RandomListings(size, seed++);
    const Outcome outcome = Compare(test, listings.first, listings.second);
    EXPECT_EQ(Counted(outcome.onlyFirst), Difference(listings.first, listings.second));
    EXPECT_EQ(Counted(outcome.onlySecond), Difference(listings.second, listings.first));
    EXPECT_TRUE(IsSubsequence(outcome.onlyFirst, listings.first));
    EXPECT_TRUE(IsSubsequence(outcome.onlySecond, listings.second));
  }
}

}  // namespace
}  // namespace rosta::compare
