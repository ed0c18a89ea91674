// What the settings hold once the defaults, the configuration file and the
// command line have all been applied: from then on they are only read.
#pragma once

#include "model/run_options.h"

namespace rosta::model {

// Gives the settings what none of their sources gave them: the default
// column order when no column order was given.
void CompleteSettings(RunOptions& options);

}  // namespace rosta::model
