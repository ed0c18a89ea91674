#include "compare/external_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>

#include "compare/line_blocks.h"
#include "compare/phases.h"
#include "compare_fixture.h"
#include "model/listing_details.h"
#include "support/texts.h"

namespace rosta::compare {
namespace {

using testing::Joined;

TEST(FoldedKeyLess, FoldsCapitalsAndTheAccentedCapitalsWithASmallForm) {
  // The key of each byte: the small form of a capital, any other byte itself.
  std::array<int, 256> key;
  // Every byte starts as its own key; the capitals are then overwritten, so 'B' (66) gets the key
  // 98.
  std::iota(key.begin(), key.end(), 0);
  for (int capital = 'A'; capital <= 'Z'; ++capital) {
    key[capital] = capital - 'A' + 'a';
  }
  std::string capitals = "AZ";
  std::string smalls = "az";
  for (const auto& [capital, small] : {std::pair{0x80, 0x87},
                                       {0x8E, 0x84},
                                       {0x8F, 0x86},
                                       {0x90, 0x82},
                                       {0x99, 0x94},
                                       {0x9A, 0x81},
                                       {0xA5, 0xA4}}) {
    key[capital] = small;
    // The two strings grow pair by pair, so the equal-key checks below compare every folded
    // capital with its small form in one go.
    capitals += static_cast<char>(capital);
    smalls += static_cast<char>(small);
  }
  EXPECT_FALSE(FoldedKeyLess(capitals, smalls));  // equal keys
  EXPECT_FALSE(FoldedKeyLess(smalls, capitals));
  // Every pair of one-byte lines sorts by those keys, so every byte that is
  // no such capital (small letters, digits, signs, others) is its own key.
  for (int left = 0; left < 256; ++left) {
    // Both orders of each pair come up, and so does a byte against itself, where neither side may
    // be less.
    for (int right = 0; right < 256; ++right) {
      if (FoldedKeyLess(std::string(1, static_cast<char>(left)),
                        std::string(1, static_cast<char>(right))) != (key[left] < key[right])) {
        ADD_FAILURE() << "bytes " << left << " and " << right;
      }
    }
  }
}

TEST(FoldedKeyLess, OrdersByFoldedUnsignedBytesWithAPrefixFirst) {
  // Each pair goes wrong without its rule. Unfolded, Z (5A hex) would come before the underscore
  // (5F), and 90 hex after 82; folded, the first bytes of the last pair tie and t before u
  // decides.
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"_x", "Zeta"},          // the underscore lies between the capital Z and the small a
      {"abc", "ABD"},          // folded, abc before abd
      {"Node", "node 2"},      // a proper prefix first
      {"zz", "\x80"},          // bytes from 80 hex are above every letter
      {"\x90t\xE9", "\x82u"},  // an E acute folds to its small form
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(FoldedKeyLess(c.before, c.after)) << c.before << " < " << c.after;
    EXPECT_FALSE(FoldedKeyLess(c.after, c.before)) << c.after << " < " << c.before;
  }
  EXPECT_FALSE(FoldedKeyLess("ABC", "abc"));  // equal keys
  EXPECT_FALSE(FoldedKeyLess("abc", "ABC"));
}

TEST(SortBlock, SortsTheEntriesItIsGivenAndSaysWhetherItExchanged) {
  const struct {
    Lines entries;
    int count;
    Lines sorted;
    bool exchanged;
  } cases[] = {
      {{}, 0, {}, false},
      {{"b", "a"}, 2, {"a", "b"}, true},
      {{"a", "b"}, 2, {"a", "b"}, false},
      {{"c", "b", "a", "0"}, 3, {"a", "b", "c", "0"}, true},  // entries after the count stay
      {{"Zeta", "_x", "ABD", "abc"}, 4, {"_x", "abc", "ABD", "Zeta"}, true},
  };
  // A new table and spinner for each case, so a spinner value other than zero can only come from
  // this sort.
  for (const auto& c : cases) {
    platform::ScreenModel screen;
    util::SpinnerPhase spinner;
    model::BlockTable table = model::MakeBlockTable();
    // The entries of a block begin at index 1, so the copy and the check below both skip slot 0.
    std::copy(c.entries.begin(), c.entries.end(), table.begin() + 1);
    EXPECT_EQ(SortBlock(table, c.count, screen, spinner), c.exchanged);
    // Reads back as many entries as were put in, not as many as were sorted, so the "0" beyond a
    // count of 3 is seen to keep its place.
    EXPECT_EQ(Lines(table.begin() + 1, table.begin() + 1 + c.entries.size()), c.sorted);
    EXPECT_EQ(spinner.value != 0, c.exchanged);
  }
}

// The details a line carries for the JSON Lines report change no order:
// lines of equal keys ("ab", "AB") stay as the sort leaves them without
// details, however their details differ, and each keeps its own.
TEST(SortBlock, LinesCarryingDetailsSortAsTheLinesAlone) {
  const Lines texts = {"ab", "AB", "b", "Ab", "a", "B", "aB", "ab", "ba", "BA", "a", "A"};
  constexpr int kLines = 240;
  model::BlockTable plain = model::MakeBlockTable();
  model::BlockTable detailed = model::MakeBlockTable();
  for (int i = 1; i <= kLines; ++i) {
    const std::string& text = texts[static_cast<std::size_t>(i * 7 % 11)];
    plain[i] = text;
    detailed[i] = text;
    std::string details;
    model::AppendDetailsField(details, text + "#" + std::to_string(kLines - i));
    model::AttachDetails(detailed[i], details);
  }
  platform::ScreenModel screen;
  util::SpinnerPhase spinner;
  SortBlock(plain, kLines, screen, spinner);
  SortBlock(detailed, kLines, screen, spinner, SortKeys::WithoutDetails);
  for (int i = 1; i <= kLines; ++i) {
    const model::DetailedLine split = model::SplitDetails(detailed[i]);
    EXPECT_EQ(split.line, plain[i]) << i;
    EXPECT_TRUE(split.details.substr(split.details.find(' ') + 1).starts_with(plain[i] + "#")) << i;
  }
}

TEST(SortBlock, TurnsTheSpinnerOncePerExchange) {
  platform::ScreenModel screen;
  util::SpinnerPhase spinner;
  model::BlockTable table = model::MakeBlockTable();
  table[1] = "c";
  table[2] = "b";
  table[3] = "a";
  screen.Write("Sort Begins...");
  // Gap 1 only: b and c, then a past c and past b.
  EXPECT_TRUE(SortBlock(table, 3, screen, spinner));
  EXPECT_EQ(spinner.value, 3);
  // Three turns leave a single character after the text: each turn overwrites the one before.
  EXPECT_EQ(screen.CurrentRow(), "Sort Begins.../");
}

// The caller keeps the run, so its screen can be examined after the sort.
Lines Sorted(CompareRun& test, const Lines& lines, WorkFile file = WorkFile::First) {
  const std::string& name = file == WorkFile::First ? kFirstWorkFile : kSecondWorkFile;
  WriteLines(name, lines);
  SortWorkFile(file, test.run);
  EXPECT_FALSE(testing::FileExists(kFirstScratchFile));
  EXPECT_FALSE(testing::FileExists(kSecondScratchFile));
  return ReadCrLfLines(name);
}

// The blocks each pass showed, in the order of the passes.
std::vector<int> BlocksPerPass(const platform::ScreenModel& screen) {
  // Knows the English rows only. A pass row opens a new count and must come before any block row,
  // as back() needs an element.
  std::vector<int> blocks;
  for (const std::string& row : screen.Rows()) {
    if (row.starts_with("Pass no.")) {
      blocks.push_back(0);
    } else if (row == "Block input begins...") {
      ++blocks.back();
    }
  }
  return blocks;
}

// With nothing to exchange, the first pass is also the last.
TEST(SortWorkFile, AnEmptyFileTakesOnePassOfOneEmptyBlock) {
  CompareRun test;
  EXPECT_EQ(Sorted(test, {}), Lines{});
  EXPECT_EQ(test.screen.Rows(),
            (Lines{"", "Sorting first file...", "Pass no. 1 ", "Block input begins...",
                   "Input block finished", "Sort Begins...", "Block end, outputing...",
                   "Block output finished.", ""}));
}

TEST(SortWorkFile, ShowsTheSecondFileInTheFrenchTexts) {
  CompareRun test(text::FrenchCatalogue());
  Sorted(test, {}, WorkFile::Second);
  // The same rows in the same order as in English, with the accented letters expected as code page
  // 850 bytes.
  EXPECT_EQ(test.screen.Rows(),
            (Lines{"", Cp850("Tri du second fichier..."), "Passe no. 1 ",
                   Cp850("Lecture de bloc en cours..."), Cp850("Lecture de bloc terminée"),
                   Cp850("Début du tri..."), Cp850("Fin du bloc, écriture en cours..."),
                   Cp850("Fin d'écriture du bloc."), ""}));
}

TEST(SortWorkFile, PassesUntilOneMakesNoExchange) {
  // A pass that exchanges is followed by another to confirm the order, hence {1, 1}. The line "a",
  // "B", "c" is in order only because B is folded, and so takes one pass.
  const struct {
    const char* name;
    Lines lines;
    Lines sorted;
    std::vector<int> blocksPerPass;
  } cases[] = {
      {"two lines descending", {"b", "a"}, {"a", "b"}, {1, 1}},
      {"already in order", {"a", "B", "c"}, {"a", "B", "c"}, {1}},
      {"keys by folded bytes",
       {"Zeta", "_x", "ABD", "abc", "node 2", "Node"},
       {"_x", "abc", "ABD", "Node", "node 2", "Zeta"},
       {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompareRun test;
    EXPECT_EQ(Sorted(test, c.lines), c.sorted);
    EXPECT_EQ(BlocksPerPass(test.screen), c.blocksPerPass);
  }
}

Lines Numbered(int count, bool descending) {
  Lines lines;
  for (int n = 0; n < count; ++n) {
    // Starting at 100000 keeps every number six digits long, so the order of the texts is that of
    // the numbers.
    lines.push_back("line " + std::to_string(100000 + (descending ? count - 1 - n : n)));
  }
  return lines;
}

TEST(SortWorkFile, ReadsBlocksOf3000And1875LinesInTurn) {
  const struct {
    int count;
    std::vector<int> blocksPerPass;
  } cases[] = {
      // A full block does not meet the end of the file: an empty block follows.
      {3000, {2, 2}},
      // Odd passes 1-3000 and 3001-4000; even ones 1-1875, 1876-3750, 3751-4000.
      {4000, {2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    CompareRun test;
    Lines lines = Numbered(c.count, false);
    std::rotate(lines.begin(), lines.begin() + 3, lines.begin() + 3000);  // out of order in block 1
    EXPECT_EQ(Sorted(test, lines), Numbered(c.count, false));
    EXPECT_EQ(BlocksPerPass(test.screen), c.blocksPerPass);
  }
}

TEST(SortWorkFile, AnEvenPassEndsABlockAfter1875Lines) {
  // Differs from the block below only in lacking the "Input block finished" row, which appears
  // when the input meets the end of the file.
  const Lines fullBlock = {"Block input begins...", "Sort Begins...", "Block end, outputing...",
                           "Block output finished."};
  const Lines endingBlock = {"Block input begins...", "Input block finished", "Sort Begins...",
                             "Block end, outputing...", "Block output finished."};
  const struct {
    int count;
    Lines secondPass;  // its rows from its number on
  } cases[] = {
      {1874, Joined({"Pass no. 2 "}, endingBlock)},
      // A full block does not meet the end of the file: an empty block follows.
      {1875, Joined(Joined({"Pass no. 2 "}, fullBlock), endingBlock)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    CompareRun test;
    Lines lines = Numbered(c.count, false);
    std::swap(lines[0], lines[1]);  // the first pass exchanges, so a second one follows
    EXPECT_EQ(Sorted(test, lines), Numbered(c.count, false));
    const Lines& rows = test.screen.Rows();
    const auto secondPass = std::find(rows.begin(), rows.end(), "Pass no. 2 ");
    // Comparing up to the last row also shows that no third pass follows.
    EXPECT_EQ(Lines(secondPass, rows.end()), Joined(c.secondPass, {""}));
  }
}

// The two halves are swapped, but each fills a block that is in order, so the first pass exchanges
// nothing although the file is unsorted. The sort must still finish it, without showing another
// pass; the third block is the empty one at the end.
TEST(SortWorkFile, FinishesAFileWhoseBlocksWereEachInOrder) {
  CompareRun test;
  const Lines ordered = Numbered(6000, false);
  Lines lines(ordered.begin() + 3000, ordered.end());
  lines.insert(lines.end(), ordered.begin(), ordered.begin() + 3000);
  EXPECT_EQ(Sorted(test, lines), ordered);
  EXPECT_EQ(BlocksPerPass(test.screen), std::vector<int>{3});
}

TEST(SortWorkFile, KeepsEqualKeysOfDifferentBlocksInTheirOrderWhenItMerges) {
  CompareRun test;
  Lines lines = Numbered(3000, false);
  // Has the same key as the first line but sits alone in the second block, so it must come out
  // right after that line, not before it.
  lines.push_back("LINE 100000");
  Lines expected = Numbered(3000, false);
  expected.insert(expected.begin() + 1, "LINE 100000");
  EXPECT_EQ(Sorted(test, lines), expected);
}

// Lines whose keys are equal in every block, told apart by the letter case
// of their first five letters, which spells the block's number.
std::string LineOfBlock(int block, int offset) {
  std::string line = "abcde " + std::to_string(10000 + offset);
  // Block 5 (binary 00101) gives "AbCde". Five letters tell at most 32 blocks apart, so the number
  // of blocks must stay within that.
  for (int bit = 0; bit < 5; ++bit) {
    if ((block >> bit) & 1) {
      line[bit] = static_cast<char>(line[bit] - 'a' + 'A');
    }
  }
  return line;
}

TEST(SortWorkFile, MergesMoreBlocksThanItJoinsAtOnceKeepingEqualKeysInOrder) {
  constexpr int kBlocks = 17;
  Lines lines;
  for (int block = 0; block < kBlocks; ++block) {
    for (int offset = 0; offset < 3000; ++offset) {
      lines.push_back(LineOfBlock(block, offset));
    }
  }
  Lines expected;
  // The loops nest the other way round from those above: all 17 lines of one key stand together,
  // in the order of their blocks.
  for (int offset = 0; offset < 3000; ++offset) {
    for (int block = 0; block < kBlocks; ++block) {
      expected.push_back(LineOfBlock(block, offset));
    }
  }
  CompareRun test;
  EXPECT_EQ(Sorted(test, lines), expected);
  // One pass, as every block is already in order, and one more block because 51000 lines end
  // exactly on a block's edge.
  EXPECT_EQ(BlocksPerPass(test.screen), std::vector<int>{kBlocks + 1});
}

TEST(SortWorkFile, SortsALongReversedFileCompletely) {
  CompareRun test;
  // The line that belongs first starts last, 13 full blocks away from its place, so sorting within
  // blocks alone cannot finish this file.
  EXPECT_EQ(Sorted(test, Numbered(40000, true)), Numbered(40000, false));
}

bool KeysAscend(const Lines& lines) {
  return std::is_sorted(lines.begin(), lines.end(), [](const std::string& l, const std::string& r) {
    return FoldedKeyLess(l, r);
  });
}

TEST(SortWorkFile, GivesTheSameLinesWithTheirKeysAscending) {
  std::mt19937 random(11);
  // Few letters and short lines make equal keys with different bytes common; the signs between Z
  // and a and two accented pairs test the folding.
  const std::string letters = "aAbBcCzZ_[` 9\x80\x87\x90\x82";
  // Sizes just below, at and just above a block's edge, besides none, one and many blocks.
  for (const int size : {0, 1, 2999, 3000, 3001, 6001, 20000}) {
    SCOPED_TRACE("size " + std::to_string(size));
    Lines lines;
    for (int n = 0; n < size; ++n) {
      std::string line(1 + random() % 6, ' ');
      for (char& c : line) {
        c = letters[random() % letters.size()];
      }
      lines.push_back(line);
    }
    CompareRun test;
    Lines sorted = Sorted(test, lines);
    EXPECT_TRUE(KeysAscend(sorted));
    // Sorting both sides by plain bytes removes the order among equal keys, leaving only whether a
    // line was lost, doubled or altered. It must follow the check of the keys, whose order it
    // destroys.
    std::sort(sorted.begin(), sorted.end());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(sorted, lines);
  }
}

}  // namespace
}  // namespace rosta::compare
