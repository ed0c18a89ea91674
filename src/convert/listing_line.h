// One nodelist entry turned into its listing line: the fixed-width columns in
// the order the user chose, then the service markers, written as one line to
// the open work file. The line's whole text is what the comparison matches.
#pragma once

#include <string>
#include <string_view>

#include "model/run_options.h"

namespace rosta::convert {

struct Conversion;

// An entry as classification hands it on. The views must outlive the call
// that takes the entry.
struct NodeEntry {
  std::string_view address;          // unpadded
  std::string_view name;             // cut, blanks for "_", marked for Pvt, Down and Hold
  std::string_view rest;             // location, operator, telephone, speed and flags
  std::string_view systemName = {};  // the name field as the nodelist has it
};

// Takes the location, operator and telephone from the entry's rest, derives
// the speed and service flags, and composes the line into `line` (reused).
// A negative width of a cut column fails with type 5 at that column's step.
void ComposeListingLine(const NodeEntry& entry, const model::RunOptions& options,
                        std::string& line);

// Composes the entry's line and writes it to the conversion's work file.
void BuildListingLine(const NodeEntry& entry, Conversion& conversion);

}  // namespace rosta::convert
