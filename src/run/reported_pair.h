// Each pair of lists reported once (ONCE): the pair a report was last
// written from, for each series reported into it, is kept in REPORTED.WRK in
// the report's directory (the current directory for the standard output).
// A run on a pair already reported writes nothing and says so on one row.
// The file is written whole or not at all; one that is missing or damaged
// means that nothing was reported yet.
#pragma once

#include <string>

#include "model/run_context.h"

namespace rosta::run {

inline constexpr std::string_view kReportedPairFileName = "REPORTED.WRK";

// Where the pairs reported into the run's report are kept.
std::string ReportedPairFile(const model::RunOptions& options);

// With ONCE, a pair already reported ends the run here, with its row and the
// no-change status; otherwise raises what writing the file would raise, so
// that a file that cannot be kept fails the run before any work.
void EndRunIfAlreadyReported(model::RunContext& run);
// With ONCE, keeps the run's pair as the one its report was written from.
void RememberReportedPair(const model::RunContext& run);

}  // namespace rosta::run
