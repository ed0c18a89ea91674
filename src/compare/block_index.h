// An index over the block of the second listing that a comparison series
// holds: for each text, its entries in ascending order, the matched ones
// skipped. It finds what a scan of the block would find (the first unmatched
// entry with the same text at or after a given entry).
//
// Building it files every text by its hash in an open-addressed table and lays
// the entries of equal texts side by side in entry order, so a series costs
// about n. A lookup is a probe and, for a text the block holds k times, a
// binary search among its k entries plus the skip over matched ones (each
// crossed about once), so even a block of one repeated text stays near
// n log n. The storage is kept from one series to the next.
//
// Only the entries a series may look for need be indexed: most blocks of the
// second listing hold few of the lines still unmatched in a block of the
// first, and the others cannot match.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "compare/line_records.h"
#include "model/run_state.h"

namespace rosta::compare {

class BlockIndex {
 public:
  static constexpr int kNoGroup = -1;

  BlockIndex();

  // Indexes the given entries of a table, in ascending order, none of them
  // matched; only texts they hold can then be found. The table's texts must
  // stay as they are until every GroupOf of the series is asked.
  void Build(const model::BlockTable& table, std::span<const int> entries);
  // The same for entries whose texts textOf(entry) gives, and whose HashLine
  // is known: hashes[entry] for each.
  template <class TextOf>
  void Build(std::span<const int> entries, TextOf&& textOf, std::span<const std::uint64_t> hashes) {
    Begin(entries);
    for (const int entry : entries) {
      Add(entry, textOf(entry), hashes[entry]);
    }
    LayOutGroups(entries);
  }

  // The group of the entries holding a text, or kNoGroup when none does.
  int GroupOf(std::string_view text) const { return GroupOf(text, HashLine(text)); }
  // The same, for a text whose HashLine is known.
  int GroupOf(std::string_view text, std::uint64_t hash) const {
    return hashTable_[FindSlot(text, hash)];
  }

  // Marks as matched and returns the first unmatched entry of a group at or
  // after entry `from`; 0 when there is none.
  int TakeFirstFrom(int group, int from);

 private:
  // A power of two at least twice the lines of a block.
  static constexpr int kTableBits = 13;
  static constexpr std::size_t kTableSize = std::size_t{1} << kTableBits;
  static_assert(kTableSize >= std::size_t{2} * model::BlockCapacity);

  struct Group {
    std::uint64_t hash = 0;
    std::string_view text;  // that of the entry that stands for the group
    int begin = 0;          // its run of slots in order_
    int end = 0;
    int tableSlot = 0;  // where the hash table points at it
  };

  void Begin(std::span<const int> entries);
  // Inline, as FindSlot: a series adds and looks up a text for most lines.
  void Add(int entry, std::string_view text, std::uint64_t hash) {
    const int slot = FindSlot(text, hash);
    if (hashTable_[slot] == kNoGroup) {
      hashTable_[slot] = static_cast<int>(groups_.size());
      groups_.push_back({.hash = hash, .text = text, .begin = 0, .end = 0, .tableSlot = slot});
    }
    ++groups_[hashTable_[slot]].end;  // counts the group's entries until LayOutGroups
    entryGroup_[entry] = hashTable_[slot];
  }
  // The slot that points at the group of a text, or the free slot where it
  // would go.
  int FindSlot(std::string_view text, std::uint64_t hash) const {
    for (auto slot = static_cast<std::size_t>(hash >> (64 - kTableBits));;
         slot = (slot + 1) & (kTableSize - 1)) {
      const int group = hashTable_[slot];
      if (group == kNoGroup || (groups_[group].hash == hash && groups_[group].text == text)) {
        return static_cast<int>(slot);
      }
    }
  }
  void ClearTable();
  void LayOutGroups(std::span<const int> entries);
  int FirstUnmatchedSlot(int slot);

  // Open addressing, linear probing; a group number per slot, or kNoGroup.
  // Twice as many slots as a block has lines keeps the probes short.
  std::vector<int> hashTable_;
  std::vector<Group> groups_;
  // The group of each indexed entry, while the index is built.
  std::vector<int> entryGroup_;
  // Entry numbers grouped by text, each group in ascending entry order.
  std::vector<int> order_;
  // Per slot, a slot at or after it that may still be unmatched: a slot that
  // names itself is unmatched. The slot past the last stands for none left.
  std::vector<int> nextUnmatched_;
};

}  // namespace rosta::compare
