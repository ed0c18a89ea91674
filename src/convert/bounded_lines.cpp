/*
 * Turns the reader's TooLong result into a failure; any other result returns to the caller without
 * being reported.
 */
#include "convert/bounded_lines.h"

namespace rosta::convert {

void ReadNodelistLine(platform::TextReader& nodelist, std::string& line) {
  if (nodelist.ReadLineWithin(line, model::kMaxInputLine, loc::kReadNodelistLine) ==
      platform::LineRead::TooLong) {
    Raise(failure_type::kImpossibleLength, loc::kNodelistLineTooLong);
  }
}

}  // namespace rosta::convert
