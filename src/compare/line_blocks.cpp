#include "compare/line_blocks.h"

#include <algorithm>
#include <utility>

namespace rosta::compare {

// The chunk after the one being filled, made (or made larger) when it
// cannot hold the text; an empty chunk is passed over only when the text
// does not fit it.
void BlockTexts::NextChunk(std::size_t length) {
  constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;
  if (chunk_ < chunks_.size() && used_ > 0) {
    ++chunk_;
  }
  used_ = 0;
  if (chunk_ < chunks_.size() && chunks_[chunk_].size >= length) {
    return;
  }
  const std::size_t size = std::max(kChunkBytes, length);
  Chunk made{.bytes = std::make_unique_for_overwrite<char[]>(size), .size = size};
  if (chunk_ < chunks_.size()) {
    chunks_[chunk_] = std::move(made);
  } else {
    chunks_.push_back(std::move(made));
  }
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
