#include "compare/line_blocks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace rosta::compare {

// Twice the room at least, so that a block's texts are copied few times
// when the buffer grows: the buffer soon holds the largest block's.
void BlockTexts::Grow(std::size_t needed) {
  constexpr std::size_t kLeastBytes = std::size_t{16} * 1024;
  const std::size_t capacity = std::max({needed, 2 * capacity_, kLeastBytes});
  std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(capacity);
  if (used_ > 0) {
    std::memcpy(bytes.get(), bytes_.get(), used_);
  }
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

int FillBlock(platform::TextReader& input, model::BlockTable& table, int capacity,
              FailureLocation location) {
  int count = 0;
  while (count < capacity && input.ReadLine(table[count + 1], location)) {
    ++count;
  }
  return count;
}

void ClearBlock(model::BlockTable& table) {
  for (std::string& entry : table) {
    entry.clear();
  }
}

void ClearBlock(model::BlockTable& table, int used) {
  for (int entry = 1; entry <= used; ++entry) {
    table[entry].clear();
  }
}

}  // namespace rosta::compare
