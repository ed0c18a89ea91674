#include "platform/row_text.h"

#include <algorithm>

namespace rosta::platform {

int WriteAtColumn(std::string& row, int column, std::string_view text) {
  const auto at = static_cast<std::size_t>(column - 1);
  if (row.size() < at + text.size()) {
    row.resize(at + text.size(), ' ');
  }
  std::copy(text.begin(), text.end(), row.begin() + static_cast<std::ptrdiff_t>(at));
  return column + static_cast<int>(text.size());
}

}  // namespace rosta::platform
