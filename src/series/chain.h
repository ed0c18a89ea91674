// The chain of difference files: each applied to the list before it (the
// base, or the list the step before made), the last list made compared with
// the list before it. The lists made are work files, each checked by the CRC
// its first line states as it is written; KEEP copies the newest beside the
// series.
#pragma once

#include <cstddef>
#include <optional>

#include "model/run_context.h"
#include "platform/files.h"
#include "series/list_crc.h"

namespace rosta::series {

// Where the list made by the chain's step of that number is written: the
// steps take two work files in turn, but for the step held apart.
platform::TextSource MadeListSource(std::size_t step, std::optional<std::size_t> heldStep);
// Whether a list of the run is one the chain makes, so that it can be read
// only once the chain is applied.
bool MadeByChain(const model::ChosenList& list);

// After the cleaning: makes the lists of the chain. A difference file that
// does not fit its list fails the run as a bad nodediff; the first list read
// or made whose CRC does not hold stops the chain there and is returned.
std::optional<DamagedList> MakeListsFromNodediffs(model::RunContext& run);

// With KEEP: the newest list made is copied beside the series under its own
// name, through a work file there that takes the name only once whole and
// checked by its CRC, and never over a file of that name.
void KeepNewestMadeList(model::RunContext& run);

// Once both lists are converted: deletes the lists made.
void DeleteMadeLists(const model::RunContext& run);

}  // namespace rosta::series
