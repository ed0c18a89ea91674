// Nodediffs give the newest list: a diff of a later day than the newest list
// whose first line repeats that list's first line is applied to it, and
// further diffs in turn while their first lines chain. The last list made is
// compared with the list before it. The lists made are work files.
#pragma once

#include <string>

#include "model/run_context.h"

namespace rosta::run {

// The series of the nodediffs: the one DIF names, else the default one of
// the series (NODEDIFF beside NODELIST); empty when there is none.
std::string DiffBaseOf(const model::RunOptions& options);

// After the configuration, which may name the diffs' series (DIF): sets the
// diffs to apply and the names and sources of the two lists then compared.
// Refuses a series left without a previous list.
void FindNodediffs(model::RunContext& run);

// After the cleaning: makes the lists of the diffs found, each checked by the
// CRC its first line states. A diff that does not fit its list fails the run
// as a bad nodediff.
void MakeListsFromNodediffs(model::RunContext& run);

// Once both lists are converted: deletes the lists made.
void DeleteMadeLists(const model::RunContext& run);

}  // namespace rosta::run
