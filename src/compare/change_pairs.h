// The changed systems: a line only the newest listing has and a line only the
// previous one has, with the same address, are one system whose listed data
// changed. The pairing runs on the two result files after the comparison and
// the sort, and moves such pairs into TEMP09.WRK for the report's third
// section: each the previous listing's line, then the newest's under it.
#pragma once

#include <string_view>

#include "model/run_context.h"
#include "model/run_options.h"

namespace rosta::compare {

// Asked for, and the address among the columns.
bool ListsChangedSystems(const model::RunOptions& options);

// The text of the first address column of a listing line laid out by the
// settings, without the blanks that pad it; empty when the order shows no
// address or the line is too short to hold it.
std::string_view LineAddress(std::string_view line, const model::RunOptions& options);

// Pairs the k-th line of an address in TEMP01.WRK with the k-th line of that
// address in TEMP02.WRK. The pairs follow the order of TEMP01.WRK, so sorted
// results give pairs sorted by their new lines; the lines left unpaired stay
// in their files, in their order.
//
// Memory is bounded whatever the sizes of the files: a block of TEMP01.WRK
// in BlockA, the partners found for it in BlockB, an index of its addresses
// (BlockCapacity entries) and the line being read. TEMP02.WRK is read once
// per block, and what is left of it unpaired written back each time.
void PairChangedSystems(model::RunContext& run);

}  // namespace rosta::compare
