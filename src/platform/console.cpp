/*
 * Row and column helpers built on the console's own writing, column and row-ending calls.
 */
#include "platform/console.h"

#include <algorithm>

namespace rosta::platform {

namespace {

void WriteBlanks(Console& console, int count) {
  static constexpr std::string_view kBlanks = "                                                  ";
  // Longer runs go out in pieces of the constant's length; a count of zero or less writes nothing.
  while (count > 0) {
    const int chunk = std::min(count, static_cast<int>(kBlanks.size()));
    console.Write(kBlanks.substr(0, static_cast<std::size_t>(chunk)));
    count -= chunk;
  }
}

}  // namespace

void WriteRow(Console& console, std::string_view text) {
  console.Write(text);
  console.EndRow();
}

void GoToColumn(Console& console, int column) {
  const int current = console.Column();
  if (current < column) {
    WriteBlanks(console, column - current);
  } else if (current > column) {
    console.EndRow();
    // The new row starts at column 1, so reaching column 5 takes 4 blanks.
    WriteBlanks(console, column - 1);
  }
}

}  // namespace rosta::platform
