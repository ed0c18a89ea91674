#include "convert/bounded_lines.h"

namespace rosta::convert {

std::string_view ReadNodelistLine(platform::TextReader& nodelist, std::string& spill) {
  std::string_view line;
  if (nodelist.ReadLineViewWithin(line, spill, model::kMaxInputLine, loc::kReadNodelistLine) ==
      platform::LineRead::TooLong) {
    Raise(failure_type::kImpossibleLength, loc::kNodelistLineTooLong);
  }
  return line;
}

}  // namespace rosta::convert
