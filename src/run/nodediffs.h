// Nodediffs give the newest list: a diff of a later day than the newest list
// whose first line repeats that list's first line is applied to it, and
// further diffs in turn while their first lines chain. The last list made is
// compared with the list before it. The lists made are work files.
#pragma once

#include <cstddef>

#include "model/run_context.h"
#include "platform/files.h"

namespace rosta::run {

// After the configuration: when it names the diffs' series (DIF), chooses
// the lists again with those diffs instead of the default ones.
void FindNodediffs(model::RunContext& run);

// Where the list made by the chain's step of that number is written.
platform::TextSource MadeListSource(std::size_t step);

// After the cleaning: makes the lists of the diffs found, each checked by the
// CRC its first line states. A diff that does not fit its list fails the run
// as a bad nodediff.
void MakeListsFromNodediffs(model::RunContext& run);

// With KEEP: the newest list made is copied beside the series under its own
// name, through a work file there that takes the name only once whole and
// checked by its CRC, and never over a file of that name.
void KeepNewestMadeList(model::RunContext& run);

// Once both lists are converted: deletes the lists made.
void DeleteMadeLists(const model::RunContext& run);

}  // namespace rosta::run
