// One nodelist entry turned into its listing line: the fixed-width columns in
// the order the user chose, then the service markers, written as one line to
// the open work file. The line's whole text is what the comparison matches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/fields.h"
#include "model/run_options.h"

namespace rosta::convert {

struct Conversion;

// An entry as classification hands it on. The views must outlive the call
// that takes the entry.
struct NodeEntry {
  std::string_view address;          // unpadded
  std::string_view name;             // cut, marked for Pvt, Down and Hold
  std::string_view rest;             // location, operator, telephone, speed and flags
  std::string_view systemName = {};  // the name field as the nodelist has it
  std::string_view line = {};        // the nodelist's line of the entry, as it stands
};

// The texts of an entry that its columns show, cut to their widths.
struct ListedTexts {
  std::string_view address;
  std::string_view name;
  std::string_view location;
  std::string_view operatorName;
  std::string_view telephone;
  std::string_view speed;
  std::string_view internet;
};

// A column of the order with what it needs of the settings.
struct PlannedColumn {
  std::string_view ListedTexts::*text;
  std::size_t width;  // a negative width pads nothing
  Quotes quotes;
};

// What the column order asks of every line, worked out once for the lines of
// a conversion: its columns, in order, whether one shows the speed or the
// internet address, and whether the work file's lines carry where their
// address lies (model/carried_address.h).
struct ColumnPlan {
  std::vector<PlannedColumn> columns;
  bool showsSpeed = false;
  bool showsInternet = false;
  bool carriesAddress = false;
};

ColumnPlan PlanColumns(const model::RunOptions& options);

// Takes the location, operator and telephone from the entry's rest, the
// service flags, and the speed when a column shows it, and composes the line
// into `line` (reused). A negative width of a cut column fails with type 5 at
// that column's step.
void ComposeListingLine(const NodeEntry& entry, const model::RunOptions& options,
                        std::string& line);

// The same, composed where the conversion's work file will write it, with
// where its address lies when the plan says so, and its details beside it
// while the conversion writes them (model/listing_details.h).
void BuildListingLine(const NodeEntry& entry, Conversion& conversion);
// The same, the entry's rest taken on from `fields`, the scan of its line
// that took the fields before it (made with ServiceFlagEnds(), its Rest()
// the entry's rest), so that no byte is scanned twice.
void BuildListingLine(const NodeEntry& entry, FieldScan& fields, Conversion& conversion);

}  // namespace rosta::convert
