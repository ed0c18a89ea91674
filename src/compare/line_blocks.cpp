#include "compare/line_blocks.h"

namespace rosta::compare {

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
