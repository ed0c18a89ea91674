// Which sequences of a pass hold a key: the table the comparison's join
// finds each line's candidate sequences in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/run_state.h"

namespace rosta::compare {

// The sequences whose blocks hold a key: an open-addressed table of the
// keys of the lines a pass goes through, in their order, BlockCapacity lines
// a sequence, with the sequence of each slot beside it, so that a key's
// entries lie in ascending order of sequence along its probes. The last
// entry of a key along them is flagged, so that a look-up of a key the table
// has ends there; one of a key it lacks follows the probes to a free slot,
// so the table is kept at most half full. Its slots are twice the keys, not
// the next power of two, and a key's first slot is its hash scaled to them:
// up to half the memory of a table rounded up, which is much of the run's
// at 40 000 entries. The probes run on past the last of those slots rather
// than turning back to the first, into slots kept free at the end, so that
// a probe takes no test of the table's end. For a pass whose first listing
// is small enough to hold them all in memory, the sequence of a slot takes
// a byte, five bytes a slot; a join by partitions holds a share of them at
// a time, with sequences of any number.
template <class SequenceNumber>
class KeySequencesOf {
  // The flag of a key's last entry, the top bit of its sequence.
  static constexpr SequenceNumber kLast = SequenceNumber{1}
                                          << (std::numeric_limits<SequenceNumber>::digits - 1);

 public:
  // Sequences beyond these are numbered in a wider type.
  static constexpr std::uint64_t kMostSequences = kLast;

  // Room for `keys` keys.
  explicit KeySequencesOf(std::size_t keys)
      : firstSlots_(std::max(kLeastSlots, keys * 2)), lastSlot_(firstSlots_ + kSpareSlots - 1) {
    keys_.assign(lastSlot_ + 1, kFree);
    sequences_.assign(lastSlot_ + 1, 0);
  }

  // The key of the pass's next line.
  void AddNext(std::uint32_t key) { Add(key, added_++ / model::BlockCapacity); }
  // A key of a sequence, added after those of every earlier sequence. A key
  // a sequence has already is not added again: a text many lines share (a
  // blank column, a line of the few columns shown) would otherwise fill a
  // slot a line, and every look-up of it walk them all, a time that grows
  // with the square of the lines.
  void Add(std::uint32_t key, std::uint64_t sequence) {
    const auto number = static_cast<SequenceNumber>(sequence);
    std::size_t slot = FirstSlot(key);
    for (; keys_[slot] != kFree; ++slot) {
      if (keys_[slot] == key && (sequences_[slot] & kLast) != 0) {
        if (sequences_[slot] == (number | kLast)) {
          return;
        }
        sequences_[slot] &= static_cast<SequenceNumber>(~kLast);
      }
    }
    keys_[slot] = key;
    sequences_[slot] = number | kLast;
    KeepFreeSlotAfter(slot);
  }

  // Calls use(sequence) once for each sequence that has the key, in
  // ascending order.
  template <class Use>
  void ForEachSequence(std::uint32_t key, Use&& use) const {
    for (std::size_t slot = FirstSlot(key); keys_[slot] != kFree; ++slot) {
      if (keys_[slot] == key) {
        const SequenceNumber number = sequences_[slot];
        use(static_cast<std::uint32_t>(number & static_cast<SequenceNumber>(~kLast)));
        if ((number & kLast) != 0) {
          return;
        }
      }
    }
  }

 private:
  static constexpr std::uint32_t kFree = 0;  // no record key is 0
  static constexpr std::size_t kLeastSlots = 1024;
  // Free slots past the first slots of keys, where their probes run on.
  static constexpr std::size_t kSpareSlots = 64;

  // The key's hash, the low half of its product with a large odd number,
  // taken as a fraction of the first slots.
  std::size_t FirstSlot(std::uint32_t key) const {
    const std::uint32_t hash = key * std::uint32_t{0x9E3779B1};
    return static_cast<std::size_t>(std::uint64_t{hash} * firstSlots_ >> 32);
  }
  // The table always ends in a free slot, where every probe stops; probes
  // that fill the spare slots (keys whose hashes crowd at the end) get more.
  void KeepFreeSlotAfter(std::size_t slot) {
    if (slot == lastSlot_) {
      ++lastSlot_;
      keys_.resize(lastSlot_ + 1, kFree);
      sequences_.resize(lastSlot_ + 1, 0);
    }
  }

  std::size_t firstSlots_;
  std::size_t lastSlot_;
  std::vector<std::uint32_t> keys_;
  std::vector<SequenceNumber> sequences_;
  std::uint64_t added_ = 0;
};

}  // namespace rosta::compare
