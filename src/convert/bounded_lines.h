// The conversion holds no line beyond its bound: a nodelist line is refused
// before it is read whole, a listing line before it is made, so neither the
// memory of a run nor its work files grow with a line of the input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/line_bounds.h"
#include "platform/files.h"
#include "util/failure_locations.h"

namespace rosta::convert {

// Reads the next line of the nodelist being converted, where the reader's
// buffer holds it or else into `spill`; the view holds until the next read.
// A line longer than the input bound ends the run (type 5 at 1115), the trap
// naming the nodelist and the line. Inline: it runs for every line.
inline std::string_view ReadNodelistLine(platform::TextReader& nodelist, std::string& spill) {
  std::string_view line;
  if (nodelist.ReadLineViewWithin(line, spill, model::kMaxInputLine, loc::kReadNodelistLine) ==
      platform::LineRead::TooLong) {
    Raise(failure_type::kImpossibleLength, loc::kNodelistLineTooLong);
  }
  return line;
}

// A listing line of this many characters beyond its bound ends the run
// (type 5 at 1545) before it is made. Inline: it runs for every entry.
inline void CheckListingLineLength(std::size_t length) {
  if (length > model::kMaxListingLine) {
    Raise(failure_type::kImpossibleLength, loc::kListingLineTooLong);
  }
}

}  // namespace rosta::convert
