#include "compare/block_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace rosta::compare {
namespace {

TEST(BlockIndex, FindsWhatAScanFromTheEntryWouldFind) {
  std::mt19937 random(7);
  const auto below = [&random](int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(random);
  };
  BlockIndex index;
  for (const int count : {0, 1, 2, 17, 3000}) {
    SCOPED_TRACE("count " + std::to_string(count));
    run::BlockTable table = run::MakeBlockTable();
    const int distinct = std::max(1, count / 4);  // so that texts repeat
    for (int entry = 1; entry <= count; ++entry) {
      table[entry] = "text " + std::to_string(below(distinct));
    }
    std::vector<bool> matched(table.size(), false);
    index.Build(table, count);
    for (int lookup = 0; lookup < 4 * count + 4; ++lookup) {
      const std::string text = "text " + std::to_string(below(distinct + 1));
      const int from = 1 + below(count + 2);
      int expected = 0;
      for (int entry = from; entry <= count && expected == 0; ++entry) {
        expected = table[entry] == text && !matched[entry] ? entry : 0;
      }
      const int group = index.GroupOf(text);
      const int found = group == BlockIndex::kNoGroup ? 0 : index.TakeFirstFrom(group, from);
      ASSERT_EQ(found, expected) << text << " from " << from;
      matched[found] = found != 0;
    }
  }
}

}  // namespace
}  // namespace rosta::compare
