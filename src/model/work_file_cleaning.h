// Clearing away the work files an earlier run left behind. Every TEMP*.WRK
// of the current directory is the run's own (the names are in run_state.h).
#pragma once

namespace rosta::model {

// Deletes every TEMP*.WRK of the current directory that is no directory, if
// there is one.
void CleanWorkFiles();

}  // namespace rosta::model
