// The phases after the conversion: the comparison of the two listings, the
// optional sort of the two result files and the report.
#pragma once

#include "model/run_context.h"

namespace rosta::compare {

// Leaves in TEMP01.WRK the lines only the newest listing has and in
// TEMP02.WRK those only the previous one has, each in its listing's order.
void CompareListings(model::RunContext& run);

enum class WorkFile { First, Second };
// Sorts TEMP01.WRK (through TEMP04.WRK) or TEMP02.WRK (through TEMP05.WRK).
void SortWorkFile(WorkFile file, model::RunContext& run);

// Appends (or writes anew) the report, then deletes the two result files.
void WriteReport(model::RunContext& run);

}  // namespace rosta::compare
