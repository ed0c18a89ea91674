// The report's section as JSON Lines, in UTF-8, for scripts and web pages:
// one object for the run, then one for each system, in the order of the text
// report's sections (new, gone, changed), each section in its order.
#pragma once

#include "model/run_context.h"

namespace rosta::compare {

// Appends (or writes anew) the objects of the run, from the result files
// whose lines carry their details (model/listing_details.h), then deletes the
// result files as the text report does.
void WriteJsonReport(model::RunContext& run);

}  // namespace rosta::compare
