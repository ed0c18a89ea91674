// The steps that every form of the report takes alike: how the report is
// opened, how the result files are let go once it holds their lines, and how
// it is kept.
#pragma once

#include <string>

#include "model/run_options.h"
#include "platform/files.h"
#include "platform/guarded_writer.h"

namespace rosta::compare {

// Appended to, or written anew with OUTPUT=OVERWRITE.
platform::WriteMode ReportMode(const model::RunOptions& options);

// Reads the next pair of the changed systems' file: the previous listing's
// line, then the newest's. False when no whole pair is left.
bool ReadChangedPair(platform::TextReader& changedSystems, std::string& before, std::string& after);

// Once everything copied is on disk, so that a full disk fails the run while
// they still exist: closes TEMP02.WRK and deletes the result files, each step
// passed over when it fails.
void LetGoResultFiles(platform::TextReader& goneSystems, bool listsChanged);

// The report put on its disk, closed (passed over when that fails: its lines
// are on the disk first) and in its place.
void KeepReport(platform::GuardedTextWriter& report);

}  // namespace rosta::compare
