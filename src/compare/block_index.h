// An index over the block of the second listing that a comparison series
// holds: for each text, its entries in ascending order, the matched ones
// skipped. It finds what a scan of the block would find (the first unmatched
// entry with the same text at or after a given entry) in logarithmic time, so
// a series costs about n log n instead of n squared.
#pragma once

#include <string_view>
#include <vector>

#include "run/run_state.h"

namespace rosta::compare {

class BlockIndex {
 public:
  static constexpr int kNoGroup = -1;

  BlockIndex();

  // Indexes entries 1 to count of a table, none of them matched. The table's
  // texts must stay as they are until every GroupOf of the series is asked.
  void Build(const run::BlockTable& table, int count);

  // The group of the entries holding a text, or kNoGroup when none does.
  int GroupOf(std::string_view text) const;

  // Marks as matched and returns the first unmatched entry of a group at or
  // after entry `from`; 0 when there is none.
  int TakeFirstFrom(int group, int from);

 private:
  int FirstUnmatchedSlot(int slot);

  const run::BlockTable* table_ = nullptr;
  // Entry numbers ordered by text, equal texts by entry number: each group of
  // equal texts is a run of slots.
  std::vector<int> order_;
  // For the first slot of a group, the slot after the group's last.
  std::vector<int> groupEnd_;
  // Per slot, a slot at or after it that may still be unmatched: a slot that
  // names itself is unmatched. The slot past the last stands for none left.
  std::vector<int> nextUnmatched_;
};

}  // namespace rosta::compare
