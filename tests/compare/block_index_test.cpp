#include "compare/block_index.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace rosta::compare {
namespace {

// Texts of every length around the hash's word size, which differ from each
// other in any byte, the last ones included.
std::string TextNumber(int n) {
  std::string text(static_cast<std::size_t>(n % 19), 'x');
  text += std::to_string(n);
  return text;
}

// Entries 1 to count of a table.
std::vector<int> EveryEntry(int count) {
  std::vector<int> entries(static_cast<std::size_t>(count));
  std::iota(entries.begin(), entries.end(), 1);
  return entries;
}

TEST(BlockIndex, FindsWhatAScanFromTheEntryWouldFind) {
  const struct {
    const char* name;
    bool filtered;  // built over the entries of the texts looked for: the even numbers
  } cases[] = {{"every entry indexed", false}, {"entries nobody looks for left out", true}};
  std::mt19937 random(7);
  const auto below = [&random](int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(random);
  };
  BlockIndex index;
  for (const auto& c : cases) {
    for (const int count : {0, 1, 2, 17, 3000}) {
      SCOPED_TRACE(std::string(c.name) + ", count " + std::to_string(count));
      model::BlockTable table = model::MakeBlockTable();
      const int distinct = std::max(1, count / 4);  // so that texts repeat
      std::vector<int> lookedFor;
      for (int entry = 1; entry <= count; ++entry) {
        const int n = below(distinct);
        table[entry] = TextNumber(n);
        if (!c.filtered || n % 2 == 0) {
          lookedFor.push_back(entry);
        }
      }
      index.Build(table, lookedFor);
      std::vector<bool> matched(table.size(), false);
      for (int lookup = 0; lookup < 4 * count + 4; ++lookup) {
        const int n = below(distinct + 1);
        const std::string text = TextNumber(c.filtered ? n / 2 * 2 : n);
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
}

TEST(BlockIndex, ABlockOfOneRepeatedTextIsTakenInEntryOrder) {
  model::BlockTable table = model::MakeBlockTable();
  const int count = model::BlockCapacity;
  for (int entry = 1; entry <= count; ++entry) {
    table[entry] = "same";
  }
  BlockIndex index;
  index.Build(table, EveryEntry(count));
  const int group = index.GroupOf("same");
  ASSERT_NE(group, BlockIndex::kNoGroup);
  EXPECT_EQ(index.GroupOf("other"), BlockIndex::kNoGroup);
  // From the middle on first, then what is left before it, then nothing.
  for (int entry = count / 2; entry <= count; ++entry) {
    ASSERT_EQ(index.TakeFirstFrom(group, count / 2), entry);
  }
  for (int entry = 1; entry < count / 2; ++entry) {
    ASSERT_EQ(index.TakeFirstFrom(group, 1), entry);
  }
  EXPECT_EQ(index.TakeFirstFrom(group, 1), 0);
}

}  // namespace
}  // namespace rosta::compare
