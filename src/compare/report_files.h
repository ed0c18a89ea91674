// The steps that every form of the report takes alike: how the report is
// opened, how the result files are let go once it holds their lines, and how
// it is kept.
#pragma once

#include <string>

#include "model/run_context.h"
#include "model/run_options.h"
#include "platform/files.h"
#include "platform/guarded_writer.h"

namespace rosta::compare {

// Appended to, or written anew with OUTPUT=OVERWRITE.
platform::WriteMode ReportMode(const model::RunOptions& options);

// Reads the next pair of the changed systems' file: the previous listing's
// line, then the newest's. False when no whole pair is left.
bool ReadChangedPair(platform::TextReader& changedSystems, std::string& before, std::string& after);

// Once the whole report is written and its disk is at work on it
// (StartWriteBack), what the run no longer needs goes while the disk works:
// TEMP02.WRK is closed and the result files are deleted, each step passed
// over when it fails, and the comparison's tables are freed (a small run's
// thousand lines are as many blocks of memory to give back). A full disk has
// failed the run before, while the result files still existed.
void LetGoWhileReportIsKept(model::RunContext& run, platform::TextReader& goneSystems,
                            bool listsChanged);

// The report put on its disk (the run's one wait for the disk), closed
// (passed over when that fails: its lines are on the disk first) and in its
// place.
void KeepReport(platform::GuardedTextWriter& report);

}  // namespace rosta::compare
