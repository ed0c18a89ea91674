// The columns of a listing line, read back by the settings that laid it out:
// a blank ends every column; every column but the address is cut to its
// width, the address is written whole however long, and the speed has no
// width and holds no blank, so a column ends at the first blank from its
// width on. The service markers follow the last column.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/columns.h"
#include "model/run_options.h"

namespace rosta::compare {

// Where a column's text and its padding lie in the line, without the blank
// that ends it.
struct ColumnSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The columns of one line in the order of the settings, one at a time, so
// that reading a line back allocates nothing. The line and the settings must
// outlive it.
class LineColumns {
 public:
  LineColumns(std::string_view line, const model::RunOptions& options);

  // Goes on to the next column of the order; false when none is left.
  bool Next();
  const model::Column& Column() const { return *column_; }
  ColumnSpan Span() const { return span_; }
  // Whether the line holds the column up to the blank that ends it; a column
  // the line cuts short runs to its end, and the columns after it are empty.
  bool Whole() const { return whole_; }
  // Where what follows the last column begins, once Next() has said none is
  // left.
  std::size_t RestBegin() const { return nextBegin_; }

 private:
  std::string_view line_;
  std::string_view letters_;
  const model::RunOptions& options_;
  std::size_t nextLetter_ = 0;
  const model::Column* column_ = nullptr;
  ColumnSpan span_;
  std::size_t nextBegin_ = 0;
  bool whole_ = true;
};

}  // namespace rosta::compare
