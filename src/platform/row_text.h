// The one rule of writing on a console row, shared by every console: text
// overwrites the row at the cursor, and a cursor beyond the row's end first
// pads the row with blanks.
#pragma once

#include <string>
#include <string_view>

namespace rosta::platform {

// Writes at a column (from 1) and gives the column after the text.
int WriteAtColumn(std::string& row, int column, std::string_view text);

}  // namespace rosta::platform
