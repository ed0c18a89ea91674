// The report's place, checked before the conversion: a report that could not
// be written fails the run at once, not after both nodelists were converted.
#pragma once

#include "model/run_options.h"

namespace rosta::compare {

// Fails at 7500, with the type the opening of the report would have had, when
// the report can be neither appended to nor created: a missing directory, a
// directory of that name, a file or directory that may not be written, a name
// that code page 850 cannot hold. Creates and changes nothing.
void CheckReportPlace(const model::RunOptions& options);

}  // namespace rosta::compare
