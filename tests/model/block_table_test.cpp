// The block tables: every entry's room taken at once, each entry made when
// first used.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "model/run_state.h"

namespace rosta::model {
namespace {

TEST(BlockTable, EntriesNeverUsedReadAsEmptyAndEveryEntryCounts) {
  BlockTable table = MakeBlockTable();
  EXPECT_EQ(table.size(), static_cast<std::size_t>(BlockCapacity) + 1);
  table[5] = "five";
  const BlockTable& read = table;
  EXPECT_EQ(read[5], "five");
  EXPECT_EQ(read[4], "");                                        // made on the way
  EXPECT_EQ(read[static_cast<std::size_t>(BlockCapacity)], "");  // never made
  EXPECT_THROW(table[static_cast<std::size_t>(BlockCapacity) + 1], std::out_of_range);
}

// An entry held while later ones are made stays where it is: the sort swaps
// an entry with one further on.
TEST(BlockTable, AnEntryHeldStaysWhileLaterOnesAreMade) {
  BlockTable table = MakeBlockTable();
  std::string& first = table[1];
  first = "first";
  std::swap(first, table[static_cast<std::size_t>(BlockCapacity)]);
  EXPECT_EQ(table[1], "");
  EXPECT_EQ(table[static_cast<std::size_t>(BlockCapacity)], "first");
}

// Written through its iterators, as a whole, every entry is there to take it.
TEST(BlockTable, EveryEntryIsThereToBeWrittenThroughItsIterators) {
  BlockTable table = MakeBlockTable();
  for (std::string& entry : table) {
    entry = "x";
  }
  const BlockTable& read = table;
  EXPECT_EQ(read[static_cast<std::size_t>(BlockCapacity)], "x");
  EXPECT_EQ(read.end() - read.begin(), BlockCapacity + 1);
  const BlockTable moved = std::move(table);
  EXPECT_EQ(moved[1], "x");
}

}  // namespace
}  // namespace rosta::model
