// The configuration file: ROSTA.CFG (TOVRAK.CFG in its absence) or the file
// named by CFG=, one setting per line.
#pragma once

#include <string_view>

#include "model/run_context.h"
#include "platform/files.h"

namespace rosta::run {

// Reads and applies the whole file, or ends the run on its refusal paths.
void ReadConfiguration(model::RunContext& run);
// Applies one upper-cased line that is not a comment; false when illegal.
// The edition's catalogue gives the words that differ by edition.
bool ApplyConfigLine(std::string_view line, model::RunOptions& options,
                     const text::MessageCatalogue& messages);
// Shows a refused line as read, and which line of the file it is (from 1),
// closes the file it came from, logs the line and ends the run.
[[noreturn]] void RefuseConfigLine(model::RunContext& run, platform::TextReader& file,
                                   std::string_view lineAsRead, int lineNumber);

}  // namespace rosta::run
