#include "compare/block_index.h"

#include <algorithm>
#include <numeric>

namespace rosta::compare {

BlockIndex::BlockIndex() : hashTable_(kTableSize, kNoGroup) {
  groups_.reserve(model::BlockCapacity);
  entryGroup_.reserve(model::BlockCapacity + 1);
  order_.reserve(model::BlockCapacity);
  nextUnmatched_.reserve(model::BlockCapacity + 1);
}

void BlockIndex::Build(const model::BlockTable& table, std::span<const int> entries) {
  Begin(entries);
  for (const int entry : entries) {
    Add(entry, table[entry], HashLine(table[entry]));
  }
  LayOutGroups(entries);
}

void BlockIndex::Begin(std::span<const int> entries) {
  ClearTable();
  entryGroup_.resize(entries.empty() ? 0 : static_cast<std::size_t>(entries.back()) + 1);
}

void BlockIndex::ClearTable() {
  for (const Group& group : groups_) {
    hashTable_[group.tableSlot] = kNoGroup;
  }
  groups_.clear();
}

// Turns the counts of entries into runs of slots, then places every entry
// in its group's run; entries come in ascending order, so each run is too.
void BlockIndex::LayOutGroups(std::span<const int> entries) {
  int next = 0;
  for (Group& group : groups_) {
    const int size = group.end;
    group.begin = next;
    group.end = next;
    next += size;
  }
  order_.resize(entries.size());
  for (const int entry : entries) {
    order_[groups_[entryGroup_[entry]].end++] = entry;
  }
  nextUnmatched_.resize(entries.size() + 1);
  std::iota(nextUnmatched_.begin(), nextUnmatched_.end(), 0);
}

int BlockIndex::TakeFirstFrom(int group, int from) {
  const Group& taken = groups_[group];
  if (taken.end - taken.begin == 1) {  // most texts: one entry, unmatched while it names itself
    const int slot = taken.begin;
    if (order_[slot] < from || nextUnmatched_[slot] != slot) {
      return 0;
    }
    nextUnmatched_[slot] = slot + 1;
    return order_[slot];
  }
  const auto groupBegin = order_.begin() + taken.begin;
  const auto groupEnd = order_.begin() + taken.end;
  const auto start = std::lower_bound(groupBegin, groupEnd, from);
  const int slot = FirstUnmatchedSlot(static_cast<int>(start - order_.begin()));
  if (slot >= taken.end) {
    return 0;
  }
  nextUnmatched_[slot] = slot + 1;
  return order_[slot];
}

// Follows the chain of matched slots, then points every slot of it straight
// at the end, so that a run of matched slots is crossed only once.
int BlockIndex::FirstUnmatchedSlot(int slot) {
  int found = slot;
  while (nextUnmatched_[found] != found) {
    found = nextUnmatched_[found];
  }
  while (slot != found) {
    const int next = nextUnmatched_[slot];
    nextUnmatched_[slot] = found;
    slot = next;
  }
  return found;
}

}  // namespace rosta::compare
