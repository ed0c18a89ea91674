#include "compare/change_pairs.h"

#include <gtest/gtest.h>

#include <string>

#include "compare/line_blocks.h"
#include "compare_fixture.h"

namespace rosta::compare {
namespace {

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

TEST(LineAddress, IsTheFirstAddressColumnWithoutItsPadding) {
  const struct {
    const char* what;
    const char* columnOrder;
    int addressWidth;
    std::string line;
    const char* address;
  } cases[] = {
      {"the default order", "/ABL", 12, "2:240/2      Seagull Point          Harbourtown     ",
       "2:240/2"},
      {"an address longer than its width", "/ABL", 12, "2:241/123.456 N    ", "2:241/123.456"},
      {"an address as long as its width", "/AB", 7, "2:240/2 N", "2:240/2"},
      {"after a name column", "/BAL", 12,
       "Seagull Point" + std::string(11, ' ') + " 2:240/2      L", "2:240/2"},
      {"after a speed", "/VA", 12, "9600 2:240/2      ", "2:240/2"},
      {"after no speed", "/VA", 12, " 2:240/2      ", "2:240/2"},
      {"after a telephone and an internet address", "/TIA", 12,
       "49-40-555    bbs.example.org:24555" + std::string(9, ' ') + " 2:240/2      ", "2:240/2"},
      {"other characters add nothing", "/XAB", 12, "2:240/2      N", "2:240/2"},
      {"the first of two", "/AA", 0, "2:1/1 2:1/1 ", "2:1/1"},
      {"a negative width pads nothing", "/AB", -3, "2:1/1 N", "2:1/1"},
      {"no address column", "/BL", 12, "N L ", ""},
      {"a line too short for its columns", "/BA", 12, "N", ""},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    options.columnOrder = c.columnOrder;
    options.addressWidth = static_cast<std::int16_t>(c.addressWidth);
    EXPECT_EQ(LineAddress(c.line, options), c.address) << c.what;
  }
}

struct PairingCase {
  const char* what;
  Lines newLines;
  Lines goneLines;
  Lines changed;
  Lines newLeft;
  Lines goneLeft;
};

// Lines of a bare address, one blank and a name, as the order /AB with no
// width lays them out.
void ExpectPairs(const PairingCase& c, const text::MessageCatalogue& messages) {
  SCOPED_TRACE(c.what);
  CompareRun test(messages);
  test.run.options.columnOrder = "/AB";
  test.run.options.addressWidth = 0;
  test.run.options.pairChangedSystems = true;
  WriteLines(kFirstWorkFile, c.newLines);
  WriteLines(kSecondWorkFile, c.goneLines);
  PairChangedSystems(test.run);
  EXPECT_EQ(ReadCrLfLines(kChangedWorkFile), c.changed);
  EXPECT_EQ(ReadCrLfLines(kFirstWorkFile), c.newLeft);
  EXPECT_EQ(ReadCrLfLines(kSecondWorkFile), c.goneLeft);
  EXPECT_FALSE(testing::FileExists(kFirstScratchFile));
  EXPECT_FALSE(testing::FileExists(kSecondScratchFile));
  EXPECT_TRUE(TableIsEmpty(test.run.blockA));
  EXPECT_TRUE(TableIsEmpty(test.run.blockB));
}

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
  const int count = model::BlockCapacity + 500;
  PairingCase c{"more lines than a block", {}, {}, {}, {}, {}};
  for (int node = 1; node <= count; ++node) {
    c.newLines.push_back("2:1/" + std::to_string(node) + " New");
    c.goneLines.insert(c.goneLines.begin(), "2:1/" + std::to_string(node) + " Old");
  }
  c.newLines.push_back("2:1/1 Second new");
  c.goneLines.push_back("2:1/1 Second old");
  c.goneLines.push_back("2:9/9 Removed");
  for (int node = 1; node <= count; ++node) {
    c.changed.push_back("2:1/" + std::to_string(node) + " Old");
    c.changed.push_back("2:1/" + std::to_string(node) + " New");
  }
  c.changed.push_back("2:1/1 Second old");
  c.changed.push_back("2:1/1 Second new");
  c.goneLeft = {"2:9/9 Removed"};
  ExpectPairs(c, text::EnglishCatalogue());
}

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
