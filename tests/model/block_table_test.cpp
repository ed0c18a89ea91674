// The block tables made for files of a known number of lines: room for a
// block of them and for the entry after it, where a block's reading stops.
#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "model/run_state.h"

namespace rosta::model {
namespace {

TEST(MakeBlockTable, HoldsABlockOfTheLinesAndTheEntryAfterIt) {
  const struct {
    std::int64_t lines;
    std::size_t entries;
  } cases[] = {
      {0, 2},
      {1, 3},
      {646, 648},
      {BlockCapacity - 1, BlockCapacity + 1},
      {BlockCapacity, BlockCapacity + 1},
      {std::int64_t{1} << 40, BlockCapacity + 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeBlockTable(c.lines).size(), c.entries) << c.lines;
  }
  EXPECT_EQ(MakeBlockTable().size(), std::size_t{BlockCapacity} + 1);
}

}  // namespace
}  // namespace rosta::model
