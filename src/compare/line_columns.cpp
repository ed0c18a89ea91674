/*
 * Walks a line column by column, each Next() starting where the one before stopped, so the columns
 * come only in order.
 */
#include "compare/line_columns.h"

#include <algorithm>

namespace rosta::compare {

LineColumns::LineColumns(std::string_view line, const model::RunOptions& options)
    : line_(line), letters_(model::ColumnLetters(options.columnOrder)), options_(options) {}

bool LineColumns::Next() {
  while (nextLetter_ < letters_.size()) {
    const model::Column* column = model::ColumnOfLetter(letters_[nextLetter_++]);
    if (column == nullptr) {
      continue;  // a character that is no column's letter adds nothing
    }
    const int width = column->width == nullptr ? 0 : std::max<int>(options_.*column->width, 0);
    const std::size_t begin = nextBegin_;
    // Searching from the width on passes over blanks in the text or its padding: with width 5 at
    // begin 0, "AB    " ends at 5.
    const std::size_t end = line_.find(' ', begin + static_cast<std::size_t>(width));
    whole_ = end != std::string_view::npos;
    span_ = {begin, whole_ ? end : line_.size()};
    nextBegin_ = whole_ ? end + 1 : line_.size();
    column_ = column;
    return true;
  }
  return false;
}

}  // namespace rosta::compare
