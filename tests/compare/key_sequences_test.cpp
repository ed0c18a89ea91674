#include "compare/key_sequences.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace rosta::compare {
namespace {

template <class Table>
std::vector<std::uint32_t> SequencesOf(const Table& table, std::uint32_t key) {
  std::vector<std::uint32_t> sequences;
  table.ForEachSequence(key,
                        [&sequences](std::uint32_t sequence) { sequences.push_back(sequence); });
  return sequences;
}

// Keys given by a map from each key to the sequences added with it, each
// sequence once and in ascending order, whatever the order of the keys.
template <class Table>
void ExpectSequences(const Table& table,
                     const std::map<std::uint32_t, std::set<std::uint32_t>>& added,
                     const std::vector<std::uint32_t>& absent) {
  for (const auto& [key, sequences] : added) {
    EXPECT_EQ(SequencesOf(table, key),
              std::vector<std::uint32_t>(sequences.begin(), sequences.end()))
        << key;
  }
  for (const std::uint32_t key : absent) {
    EXPECT_TRUE(SequencesOf(table, key).empty()) << key;
  }
}

// Random keys, many of them in several sequences and some added again within
// one, in both widths of sequence numbers.
TEST(KeySequences, GivesEachSequenceOfAKeyOnceInAscendingOrder) {
  std::mt19937 random(5);
  constexpr std::size_t kKeys = 5000;
  std::vector<std::uint32_t> pool(700);
  for (std::uint32_t& key : pool) {
    key = static_cast<std::uint32_t>(random()) | 1U;
  }
  KeySequencesOf<std::uint8_t> narrow(kKeys);
  KeySequencesOf<std::uint32_t> wide(kKeys);
  std::map<std::uint32_t, std::set<std::uint32_t>> added;
  for (std::size_t line = 0; line < kKeys; ++line) {
    const std::uint32_t key = pool[random() % pool.size()];
    const auto sequence = static_cast<std::uint32_t>(line / 50);
    narrow.Add(key, sequence);
    wide.Add(key, sequence);
    added[key].insert(sequence);
  }
  std::vector<std::uint32_t> absent;
  while (absent.size() < 200) {
    const std::uint32_t key = static_cast<std::uint32_t>(random()) | 1U;
    if (!added.contains(key)) {
      absent.push_back(key);
    }
  }
  ExpectSequences(narrow, added, absent);
  ExpectSequences(wide, added, absent);
}

// Keys whose first slots are the table's last ones run on past them, beyond
// the free slots kept there at the start.
TEST(KeySequences, KeysCrowdedAtTheEndOfTheTableRunOnPastIt) {
  constexpr std::size_t kKeys = 500;  // the least table: 1 024 first slots
  KeySequencesOf<std::uint8_t> table(kKeys);
  std::map<std::uint32_t, std::set<std::uint32_t>> added;
  std::vector<std::uint32_t> crowded;
  for (std::uint32_t key = 1; crowded.size() < 300; key += 2) {
    // The first slot is the key's hash scaled to 1 024 slots: the last one.
    if (((key * std::uint32_t{0x9E3779B1}) >> 22) == 1023) {
      crowded.push_back(key);
    }
  }
  for (std::size_t k = 0; k < crowded.size(); ++k) {
    const std::uint32_t sequence = k < 150 ? 0 : 1;
    table.Add(crowded[k], sequence);
    table.Add(crowded[k % 150], sequence);
    added[crowded[k]].insert(sequence);
    added[crowded[k % 150]].insert(sequence);
  }
  ExpectSequences(table, added, {crowded.back() + 2});
}

}  // namespace
}  // namespace rosta::compare
