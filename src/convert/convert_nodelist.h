// The conversion of the two nodelists of a run: each is streamed line by line
// through the classification into its work file, under a progress row that
// is rewritten for every line read.
#pragma once

#include <string>

#include "model/run_context.h"

namespace rosta::convert {

// The newest nodelist into TEMP01.WRK, then the previous one into
// TEMP02.WRK, and the row that says both are done.
void ConvertBothNodelists(model::RunContext& run);
// Converts nodelist 1 (the newest) into TEMP01.WRK or 2 into TEMP02.WRK.
void ConvertNodelist(model::RunContext& run, int fileNumber, const platform::TextSource& nodelist);

}  // namespace rosta::convert
