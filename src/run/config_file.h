// The configuration file: ROSTA.CFG (TOVRAK.CFG in its absence) or the file
// named by CFG=, one setting per line.
#pragma once

#include <string_view>

#include "model/run_context.h"

namespace rosta::run {

// Reads and applies the whole file, or ends the run on its refusal paths.
void ReadConfiguration(model::RunContext& run);
// Applies one upper-cased line that is not a comment; false when illegal.
bool ApplyConfigLine(std::string_view line, model::RunOptions& options);
[[noreturn]] void RefuseConfigLine(model::RunContext& run, std::string_view lineAsRead);

}  // namespace rosta::run
