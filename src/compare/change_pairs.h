// The changed systems: a line only the newest listing has and a line only the
// previous one has, with the same address, are one system whose listed data
// changed. The pairing runs on the two result files after the comparison and
// the sort, and moves such pairs into TEMP09.WRK for the report's third
// section: each the previous listing's line, then the newest's under it.
#pragma once

#include "model/run_context.h"
#include "model/run_options.h"

namespace rosta::compare {

// Asked for, and the address among the columns: then the work files' lines
// carry where their address lies (model/carried_address.h).
bool ListsChangedSystems(const model::RunOptions& options);

// Pairs the k-th line of an address in TEMP01.WRK with the k-th line of that
// address in TEMP02.WRK. The pairs follow the order of TEMP01.WRK, so sorted
// results give pairs sorted by their new lines; the lines left unpaired stay
// in their files, in their order. The address of a line is the one it
// carries, never read back from its text; every line is written as the
// report shows it, without what it carries.
//
// Memory is bounded whatever the sizes of the files: a block of TEMP01.WRK
// in BlockA, the partners found for it in BlockB, an index of its addresses
// (BlockCapacity entries) and the line being read. TEMP02.WRK is read once
// per block, and what is left of it unpaired written back each time.
void PairChangedSystems(model::RunContext& run);

}  // namespace rosta::compare
