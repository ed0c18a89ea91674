#include "compare/block_index.h"

#include <algorithm>

namespace rosta::compare {

BlockIndex::BlockIndex() {
  order_.reserve(run::BlockCapacity);
  groupEnd_.reserve(run::BlockCapacity);
  nextUnmatched_.reserve(run::BlockCapacity + 1);
}

void BlockIndex::Build(const run::BlockTable& table, int count) {
  table_ = &table;
  order_.resize(count);
  for (int slot = 0; slot < count; ++slot) {
    order_[slot] = slot + 1;
  }
  std::sort(order_.begin(), order_.end(), [&table](int left, int right) {
    const int order = table[left].compare(table[right]);
    return order < 0 || (order == 0 && left < right);
  });

  groupEnd_.resize(count);
  for (int slot = count - 1; slot >= 0; --slot) {
    const bool groupGoesOn = slot + 1 < count && table[order_[slot]] == table[order_[slot + 1]];
    groupEnd_[slot] = groupGoesOn ? groupEnd_[slot + 1] : slot + 1;
  }

  nextUnmatched_.resize(count + 1);
  for (int slot = 0; slot <= count; ++slot) {
    nextUnmatched_[slot] = slot;
  }
}

int BlockIndex::GroupOf(std::string_view text) const {
  const auto found = std::lower_bound(
      order_.begin(), order_.end(), text,
      [this](int entry, std::string_view key) { return std::string_view((*table_)[entry]) < key; });
  if (found == order_.end() || (*table_)[*found] != text) {
    return kNoGroup;
  }
  return static_cast<int>(found - order_.begin());
}

int BlockIndex::TakeFirstFrom(int group, int from) {
  const auto groupBegin = order_.begin() + group;
  const auto groupEnd = order_.begin() + groupEnd_[group];
  const auto start = std::lower_bound(groupBegin, groupEnd, from);
  const int slot = FirstUnmatchedSlot(static_cast<int>(start - order_.begin()));
  if (slot >= groupEnd_[group]) {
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
