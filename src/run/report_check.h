// The report is none of the run's other files: not either nodelist, the
// configuration file, the error log or a work file, nor any file of the
// series or of its nodediffs, under whatever name, letter case or link it is
// reached by.
#pragma once

#include <cstddef>

#include "model/run_context.h"

namespace rosta::run {

// Refuses the report as a report named like a work file is refused.
void CheckReportIsNoOtherFile(model::RunContext& run);

// Refuses, with a row and a log entry that name the report, to append a
// report in UTF-8 to one that holds code page 850 text, or the other way
// round, and JSON Lines to a text report or text to JSON Lines: one file
// keeps one encoding and one form.
void CheckReportEncoding(model::RunContext& run);

// An FTN message's lines hold at most 79 columns.
inline constexpr std::size_t kWidestPostedLine = 79;
// Refuses to post a report whose columns, at their widths, are wider than a
// message's lines, and to post JSON Lines, which are no message.
void CheckPostedWidth(model::RunContext& run);

}  // namespace rosta::run
