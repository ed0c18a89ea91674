/*
 * Overwrites row text in place by offset, lengthening the row when needed but never shortening it.
 */
#include "platform/row_text.h"

namespace rosta::platform {

int WriteAtColumn(std::string& row, int column, std::string_view text) {
  const auto at = static_cast<std::size_t>(column - 1);
  const std::size_t after = at + text.size();
  // Two characters at column 5 of a 2-character row give at 4, after 6, and blanks at offsets 2
  // and 3.
  if (row.size() < after) {
    row.resize(after, ' ');
  }
  text.copy(row.data() + at, text.size());
  return column + static_cast<int>(text.size());
}

}  // namespace rosta::platform
