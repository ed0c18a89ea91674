// The row under a changed system's pair that shows what changed: a "^" under
// every character of each column whose text differs between the two lines,
// blanks elsewhere, and the service markers counted as one more column. The
// columns are read back by the settings that laid the lines out, so the row
// needs nothing but the two lines.
#pragma once

#include <string>
#include <string_view>

#include "model/run_options.h"

namespace rosta::compare {

// Into `marks` (reused), without trailing blanks: empty when the two lines
// show the same texts. A column is marked over its whole width, where it
// stands in either line should an earlier column be longer in one of them.
void MarkChangedColumns(std::string_view before, std::string_view after,
                        const model::RunOptions& options, std::string& marks);

}  // namespace rosta::compare
