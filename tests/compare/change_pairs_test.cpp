/*
 * Checks the pairing of new and gone lines that share an address, from the option that asks for it
 * to the files it leaves. The first tests cover when the pairing applies and how a line's carried
 * address is split off. The others run PairChangedSystems on work files: Carrying gives plain
 * lines their addresses, and ExpectPairs writes them, sets the counts, runs the pairing and checks
 * files, counts and tables.
 */
#include "compare/change_pairs.h"

#include <gtest/gtest.h>

#include <string>

#include "compare/line_blocks.h"
#include "compare_fixture.h"
#include "model/carried_address.h"

namespace rosta::compare {
namespace {

// Being asked is not enough: the order must hold the letter A, in whatever place, or be empty.
TEST(ListsChangedSystems, WhenAskedForAndTheAddressIsAColumn) {
  const struct {
    bool asked;
    const char* columnOrder;
    bool listed;
  } cases[] = {
      {false, "/ABL", false}, {true, "/ABL", true}, {true, "", true},
      {true, "/BLT", false},  {true, "/BLA", true}, {true, "/BIL", false},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    options.pairChangedSystems = c.asked;
    options.columnOrder = c.columnOrder;
    EXPECT_EQ(ListsChangedSystems(options), c.listed) << c.asked << ' ' << c.columnOrder;
  }
}

// A line carries where its address lies; a line that carries nothing it
// holds has no address, and pairs with none.
TEST(SplitCarriedAddress, TakesTheTextAndTheAddressItCarries) {
  using namespace std::string_literals;
  // The line is a std::string made with the s suffix, since a plain C string would end at the zero
  // byte. The literal is broken after that byte because a digit right behind \0 would be read as
  // part of the same octal escape. The two numbers are the address's offset and length: 2 5 takes
  // 2:1/1 out of "N 2:1/1 ", while 3 5 would end at 8 in a text of 6 characters and so gives no
  // address.
  const struct {
    const char* what;
    std::string line;
    const char* text;
    const char* address;
  } cases[] = {
      {"an address at the start",
       "2:1/1 N \0"
       "0 5"s,
       "2:1/1 N ", "2:1/1"},
      {"an address with a blank",
       "2:1 2/0 N \0"
       "0 7"s,
       "2:1 2/0 N ", "2:1 2/0"},
      {"an address after a column",
       "N 2:1/1 \0"
       "2 5"s,
       "N 2:1/1 ", "2:1/1"},
      {"nothing carried", "2:1/1 N ", "2:1/1 N ", ""},
      {"an address beyond the text",
       "2:1/1 \0"
       "3 5"s,
       "2:1/1 ", ""},
      {"a length alone",
       "2:1/1 \0"
       "5"s,
       "2:1/1 ", ""},
      {"numbers that are none",
       "2:1/1 \0"
       "0 x"s,
       "2:1/1 ", ""},
      {"a number beyond any line",
       "2:1/1 \0"
       "0 99999999999999999999"s,
       "2:1/1 ", ""},
  };
  for (const auto& c : cases) {
    const model::CarryingLine carrying = model::SplitCarriedAddress(c.line);
    EXPECT_EQ(carrying.text, c.text) << c.what;
    EXPECT_EQ(carrying.address, c.address) << c.what;
  }
}

// The two lists that go in, and the three that must come out. In the changed list each pair is two
// lines, the gone one before the new one; the lines left over keep their order.
struct PairingCase {
  const char* what;
  Lines newLines;
  Lines goneLines;
  Lines changed;
  Lines newLeft;
  Lines goneLeft;
};

// Lines of a bare address, one blank and a name, as the order /AB with no
// width lays them out, each carrying its address as the conversion writes it.
Lines Carrying(const Lines& lines) {
  Lines carrying;
  for (const std::string& line : lines) {
    // The first blank ends the address, so its position is also the address's length: 5 for "2:1/1
    // New name". Each line of a case therefore needs a blank, and its address must hold none.
    carrying.push_back(line + std::string(model::CarriedAddress({0, line.find(' ')}).View()));
  }
  return carrying;
}

// The cases are written as plain lines; the carried addresses are added only to what goes into the
// work files, and the results are compared with lines that have none.
void ExpectPairs(const PairingCase& c, const text::MessageCatalogue& messages) {
  SCOPED_TRACE(c.what);
  CompareRun test(messages);
  test.run.options.columnOrder = "/AB";
  test.run.options.addressWidth = 0;
  test.run.options.pairChangedSystems = true;
  WriteLines(kFirstWorkFile, Carrying(c.newLines));
  WriteLines(kSecondWorkFile, Carrying(c.goneLines));
  model::SystemCounts& counts = test.run.state.counts;
  // No comparison has run here to count the systems, so the counts start at the full size of both
  // lists. With two lines on each side and one pair, they must end at one new, one gone and one
  // changed.
  counts.newSystems = static_cast<std::int64_t>(c.newLines.size());
  counts.goneSystems = static_cast<std::int64_t>(c.goneLines.size());
  PairChangedSystems(test.run);
  EXPECT_EQ(ReadCrLfLines(kChangedWorkFile), c.changed);
  // Each pair counts once as changed, and no more as new or gone.
  EXPECT_EQ(counts.changedSystems, static_cast<std::int64_t>(c.changed.size() / 2));
  EXPECT_EQ(counts.newSystems, static_cast<std::int64_t>(c.newLeft.size()));
  EXPECT_EQ(counts.goneSystems, static_cast<std::int64_t>(c.goneLeft.size()));
  EXPECT_EQ(ReadCrLfLines(kFirstWorkFile), c.newLeft);
  EXPECT_EQ(ReadCrLfLines(kSecondWorkFile), c.goneLeft);
  // The pairing must leave no scratch file behind, and both block tables empty.
  EXPECT_FALSE(testing::FileExists(kFirstScratchFile));
  EXPECT_FALSE(testing::FileExists(kSecondScratchFile));
  EXPECT_TRUE(TableIsEmpty(test.run.blockA));
  EXPECT_TRUE(TableIsEmpty(test.run.blockB));
}

// The cases fix three rules: an address matches only as a whole, so 2:1/10 does not pair with
// 2:1/1; lines that repeat an address pair in the order they stand; and the pairs follow the new
// list, whatever the order of the gone one.
TEST(PairChangedSystems, PairsTheNewAndTheGoneLineOfOneAddress) {
  const PairingCase cases[] = {
      {"a node changed, one added, one removed",
       {"2:1/1 New name", "2:1/2 Added"},
       {"2:1/1 Old name", "2:1/3 Removed"},
       {"2:1/1 Old name", "2:1/1 New name"},
       {"2:1/2 Added"},
       {"2:1/3 Removed"}},
      {"nothing to pair",
       {"2:1/2 Added"},
       {"2:1/3 Removed"},
       {},
       {"2:1/2 Added"},
       {"2:1/3 Removed"}},
      {"empty results", {}, {}, {}, {}, {}},
      {"only new lines", {"2:1/2 Added"}, {}, {}, {"2:1/2 Added"}, {}},
      {"only gone lines", {}, {"2:1/3 Removed"}, {}, {}, {"2:1/3 Removed"}},
      {"an address that only begins like another",
       {"2:1/10 Ten"},
       {"2:1/1 One"},
       {},
       {"2:1/10 Ten"},
       {"2:1/1 One"}},
      {"two new lines of one address: the first is paired",
       {"2:1/1 A", "2:1/1 B"},
       {"2:1/1 Z"},
       {"2:1/1 Z", "2:1/1 A"},
       {"2:1/1 B"},
       {}},
      {"two gone lines of one address: the first is paired",
       {"2:1/1 A"},
       {"2:1/1 Y", "2:1/1 Z"},
       {"2:1/1 Y", "2:1/1 A"},
       {},
       {"2:1/1 Z"}},
      {"two on each side: the first with the first, the second with the second",
       {"2:1/1 A", "2:1/2 X", "2:1/1 B"},
       {"2:1/1 Y", "2:1/1 Z"},
       {"2:1/1 Y", "2:1/1 A", "2:1/1 Z", "2:1/1 B"},
       {"2:1/2 X"},
       {}},
      {"the pairs in the order of the new lines",
       {"2:1/3 C", "2:1/2 B", "2:1/1 A"},
       {"2:1/1 Z", "2:1/2 Y", "2:1/3 X"},
       {"2:1/3 X", "2:1/3 C", "2:1/2 Y", "2:1/2 B", "2:1/1 Z", "2:1/1 A"},
       {},
       {}},
  };
  for (const PairingCase& c : cases) {
    ExpectPairs(c, text::EnglishCatalogue());
  }
}

// The new list spans two blocks, and its partners lie in the gone list in
// the reverse order; one address stands in both blocks.
TEST(PairChangedSystems, PairsAcrossTheBlocksOfTheNewList) {
  // Enough lines to fill one block and begin another, so that the second block has to find its
  // partners among gone lines the first has left.
  const int count = model::BlockCapacity + 500;
  PairingCase c{"more lines than a block", {}, {}, {}, {}, {}};
  for (int node = 1; node <= count; ++node) {
    c.newLines.push_back("2:1/" + std::to_string(node) + " New");
    // Inserting at the front puts node 1 last, so the first new line has its partner near the far
    // end of the gone list.
    c.goneLines.insert(c.goneLines.begin(), "2:1/" + std::to_string(node) + " Old");
  }
  // This line falls in the second block, while the other new line of 2:1/1 is in the first. Its
  // partner comes after "2:1/1 Old" in the gone list, so the first block must take that one and
  // leave "Second old" for the second.
  c.newLines.push_back("2:1/1 Second new");
  c.goneLines.push_back("2:1/1 Second old");
  c.goneLines.push_back("2:9/9 Removed");
  // The expected pairs go up from node 1, as the new lines do, though the gone lines run
  // downwards.
  for (int node = 1; node <= count; ++node) {
    c.changed.push_back("2:1/" + std::to_string(node) + " Old");
    c.changed.push_back("2:1/" + std::to_string(node) + " New");
  }
  c.changed.push_back("2:1/1 Second old");
  c.changed.push_back("2:1/1 Second new");
  c.goneLeft = {"2:9/9 Removed"};
  ExpectPairs(c, text::EnglishCatalogue());
}

// With both lists empty, the message is still shown, with an empty row before and after it. The
// expected text is turned into CP850, the screen's character set, which matters for the accents of
// the French row.
TEST(PairChangedSystems, SaysSoInARowOfItsOwn) {
  const struct {
    const text::MessageCatalogue& messages;
    const char* row;
  } cases[] = {
      {text::EnglishCatalogue(), "Pairing changed systems..."},
      {text::FrenchCatalogue(), "Appariement des systèmes modifiés..."},
  };
  for (const auto& c : cases) {
    CompareRun test(c.messages);
    test.run.options.pairChangedSystems = true;
    WriteLines(kFirstWorkFile, {});
    WriteLines(kSecondWorkFile, {});
    PairChangedSystems(test.run);
    EXPECT_EQ(test.screen.Rows(), (Lines{"", Cp850(c.row), ""}));
  }
}

}  // namespace
}  // namespace rosta::compare
