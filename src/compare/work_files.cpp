/*
 * Fills a line table from a file and empties it again, reusing the table's strings.
 */
#include "compare/work_files.h"

namespace rosta::compare {

int FillBlock(platform::TextReader& input, run::BlockTable& table, int capacity,
              FailureLocation location) {
  int count = 0;
  // Capacity is tested first, so a full table costs no line of the input.
  while (count < capacity && input.ReadLine(table[count + 1], location)) {
    ++count;
  }
  return count;
}

void ClearBlock(run::BlockTable& table) {
  for (std::string& entry : table) {
    entry.clear();
  }
}

}  // namespace rosta::compare
