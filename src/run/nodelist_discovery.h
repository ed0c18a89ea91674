// The lists a run compares: the series' choice turned into the run's pair
// and chain, or into the row that refuses the run.
#pragma once

#include <string>

#include "model/run_context.h"

namespace rosta::run {

// Chooses the lists compared from the series and its difference files of
// the default stem (NODEDIFF beside NODELIST), or refuses the run: no list,
// no second list, a file that cannot be read standing where a list is
// wanted, or no list as old as SINCE= asks.
void FindNodelists(model::RunContext& run);
// The same with the difference files of `diffBase`.
void FindListsWithDiffs(model::RunContext& run, const std::string& diffBase);
// After the configuration: when it names the difference files' series (DIF),
// chooses the lists again with those instead of the default ones.
void FindNodediffs(model::RunContext& run);
// After the options: with SINCE= above 0, chooses the lists again, the
// previous one by its date, or refuses the run when no list is old enough.
void FindListsSince(model::RunContext& run);

}  // namespace rosta::run
