#include "compare/block_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace rosta::compare {

namespace {

// A power of two at least twice the lines of a block.
constexpr int kTableBits = 13;
constexpr std::size_t kTableSize = std::size_t{1} << kTableBits;
static_assert(kTableSize >= std::size_t{2} * model::BlockCapacity);

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;

std::uint64_t LoadWord(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * kMultiplier;
  return hash ^ (hash >> 32);
}

std::size_t FirstProbe(std::uint64_t hash) {
  return static_cast<std::size_t>(hash >> (64 - kTableBits));
}

// About twenty bits per line of a block, so that few texts pass that were
// not added.
constexpr int kFilterBits = 16;
constexpr std::uint64_t kFilterMask = (std::uint64_t{1} << kFilterBits) - 1;
constexpr std::size_t kFilterWords = std::size_t{1} << (kFilterBits - 6);

// Which bit of the filter stands for a text: its length and its first,
// middle and last words (the bytes themselves when it is shorter than a word).
std::uint64_t FilterBit(std::string_view text) {
  const char* at = text.data();
  const std::size_t size = text.size();
  std::uint64_t key = size * kMultiplier;
  if (size < sizeof(std::uint64_t)) {
    for (std::size_t offset = 0; offset < size; ++offset) {
      key = MixWord(key, static_cast<unsigned char>(at[offset]));
    }
    return key & kFilterMask;
  }
  key = MixWord(key, LoadWord(at));
  key = MixWord(key, LoadWord(at + (size - sizeof(std::uint64_t)) / 2));
  key = MixWord(key, LoadWord(at + size - sizeof(std::uint64_t)));
  return key & kFilterMask;
}

}  // namespace

TextFilter::TextFilter() : bits_(kFilterWords, 0) {}

void TextFilter::Clear() {
  std::fill(bits_.begin(), bits_.end(), 0);
}

void TextFilter::Add(std::string_view text) {
  const std::uint64_t bit = FilterBit(text);
  bits_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
}

bool TextFilter::MayHold(std::string_view text) const {
  const std::uint64_t bit = FilterBit(text);
  return (bits_[bit >> 6] >> (bit & 63) & 1) != 0;
}

BlockIndex::BlockIndex() : hashTable_(kTableSize, kNoGroup) {
  groups_.reserve(model::BlockCapacity);
  entryGroup_.reserve(model::BlockCapacity + 1);
  order_.reserve(model::BlockCapacity);
  nextUnmatched_.reserve(model::BlockCapacity + 1);
}

// Eight bytes at a time; the last word overlaps the one before it rather
// than being assembled byte by byte.
std::uint64_t BlockIndex::HashOf(std::string_view text) {
  const char* at = text.data();
  const std::size_t size = text.size();
  std::uint64_t hash = size * kMultiplier;
  if (size < sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    for (std::size_t offset = 0; offset < size; ++offset) {
      word |= std::uint64_t{static_cast<unsigned char>(at[offset])} << (8 * offset);
    }
    return MixWord(hash, word);
  }
  for (std::size_t offset = 0; offset + sizeof(std::uint64_t) < size;
       offset += sizeof(std::uint64_t)) {
    hash = MixWord(hash, LoadWord(at + offset));
  }
  return MixWord(hash, LoadWord(at + size - sizeof(std::uint64_t)));
}

void BlockIndex::Build(const model::BlockTable& table, int count) {
  BuildFrom(table, count, nullptr);
}

void BlockIndex::Build(const model::BlockTable& table, int count, const TextFilter& lookedFor) {
  BuildFrom(table, count, &lookedFor);
}

void BlockIndex::BuildFrom(const model::BlockTable& table, int count, const TextFilter* lookedFor) {
  ClearTable();
  table_ = &table;
  entryGroup_.resize(static_cast<std::size_t>(count) + 1);
  int indexed = 0;
  for (int entry = 1; entry <= count; ++entry) {
    const std::string_view text = table[entry];
    if (lookedFor != nullptr && !lookedFor->MayHold(text)) {
      entryGroup_[entry] = kNoGroup;
      continue;
    }
    const std::uint64_t hash = HashOf(text);
    ++indexed;
    const int slot = FindSlot(text, hash);
    if (hashTable_[slot] == kNoGroup) {
      hashTable_[slot] = static_cast<int>(groups_.size());
      groups_.push_back(
          {.hash = hash, .firstEntry = entry, .begin = 0, .end = 0, .tableSlot = slot});
    }
    ++groups_[hashTable_[slot]].end;  // counts the group's entries until LayOutGroups
    entryGroup_[entry] = hashTable_[slot];
  }
  LayOutGroups(count, indexed);
}

void BlockIndex::ClearTable() {
  for (const Group& group : groups_) {
    hashTable_[group.tableSlot] = kNoGroup;
  }
  groups_.clear();
}

// The slot that points at the group of a text, or the free slot where it
// would go.
int BlockIndex::FindSlot(std::string_view text, std::uint64_t hash) const {
  for (std::size_t slot = FirstProbe(hash);; slot = (slot + 1) & (kTableSize - 1)) {
    const int group = hashTable_[slot];
    if (group == kNoGroup ||
        (groups_[group].hash == hash && (*table_)[groups_[group].firstEntry] == text)) {
      return static_cast<int>(slot);
    }
  }
}

// Turns the counts of entries into runs of slots, then places every entry
// in its group's run; entries come in ascending order, so each run is too.
void BlockIndex::LayOutGroups(int count, int indexed) {
  int next = 0;
  for (Group& group : groups_) {
    const int size = group.end;
    group.begin = next;
    group.end = next;
    next += size;
  }
  order_.resize(static_cast<std::size_t>(indexed));
  for (int entry = 1; entry <= count; ++entry) {
    if (entryGroup_[entry] != kNoGroup) {
      order_[groups_[entryGroup_[entry]].end++] = entry;
    }
  }
  nextUnmatched_.resize(static_cast<std::size_t>(indexed) + 1);
  std::iota(nextUnmatched_.begin(), nextUnmatched_.end(), 0);
}

int BlockIndex::GroupOf(std::string_view text, std::uint64_t hash) const {
  return hashTable_[FindSlot(text, hash)];
}

int BlockIndex::TakeFirstFrom(int group, int from) {
  const Group& taken = groups_[group];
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
