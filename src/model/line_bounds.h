// The bounds of the lines a run holds, far above any real list, so that the
// memory and the work files of a run have a bound whatever its input. A
// published nodelist line has at most 157 characters, and a listing line of
// six columns at their widest about 160.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/columns.h"
#include "model/run_options.h"

namespace rosta::model {

// A line of a file the user gives (a nodelist, the configuration file) is
// refused beyond this length, before it is held whole.
inline constexpr std::size_t kMaxInputLine = std::size_t{4} * 1024;
// A listing line is refused beyond this length, before it is written.
inline constexpr std::size_t kMaxListingLine = std::size_t{64} * 1024;

// The longest speed text ("14.4", "9600").
inline constexpr std::size_t kLongestSpeed = 4;
// " FAX QWK PLK", all three markers.
inline constexpr std::size_t kLongestMarkers = 12;

// True when a column order's line stays within the bound with every width at
// its maximum and every marker shown. A longer address can still make one
// entry's line too long; that line is refused where it is made.
constexpr bool ColumnOrderFits(std::string_view columnOrder) {
  std::size_t longest = kLongestMarkers;
  for (const char letter : ColumnLetters(columnOrder)) {
    if (const Column* column = ColumnOfLetter(letter)) {
      const std::size_t widest =
          column->width != nullptr ? static_cast<std::size_t>(column->maxWidth) : kLongestSpeed;
      longest += widest + 1;
    }
  }
  return longest <= kMaxListingLine;
}

// The columns of a listing line at their widths, each with the blank that
// ends it: what every line of the listing takes at least, and at most where
// no address runs past its width and no service marker follows.
constexpr std::size_t ColumnsWidth(const RunOptions& options) {
  std::size_t width = 0;
  for (const char letter : ColumnLetters(options.columnOrder)) {
    if (const Column* column = ColumnOfLetter(letter)) {
      const int columnWidth =
          column->width != nullptr ? options.*column->width : static_cast<int>(kLongestSpeed);
      width += static_cast<std::size_t>(columnWidth > 0 ? columnWidth : 0) + 1;
    }
  }
  return width;
}

}  // namespace rosta::model
