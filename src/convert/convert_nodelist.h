// The conversion of the two nodelists of a run: each is streamed line by line
// through the classification into its work file, under a progress row that
// counts the lines read.
#pragma once

#include <cstdint>
#include <string>

#include "model/run_context.h"

namespace rosta::convert {

// The progress row is drawn every this many lines (and for every line not
// understood, and for the last line).
inline constexpr std::int32_t kProgressPace = 1024;

// The newest nodelist into TEMP01.WRK, then the previous one into
// TEMP02.WRK, and the row that says both are done.
void ConvertBothNodelists(model::RunContext& run);
// Converts nodelist 1 (the newest) into TEMP01.WRK or 2 into TEMP02.WRK.
void ConvertNodelist(model::RunContext& run, int fileNumber, const platform::TextSource& nodelist);

}  // namespace rosta::convert
