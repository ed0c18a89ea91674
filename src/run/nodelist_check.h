// The nodelists of a run refused when damaged: a list whose first line
// states a CRC-16 that its bytes do not have refuses the run once the read
// that took the CRC is done, before anything of it reaches the report.
#pragma once

#include "model/run_context.h"
#include "series/list_crc.h"

namespace rosta::run {

// Converts the newest and the previous list, each checked by its CRC as its
// conversion ends; a damaged one refuses the run there.
void ConvertCheckedNodelists(model::RunContext& run);

// Makes the lists of the chain of difference files, each checked as it is
// read or made (a damaged one refuses the run), keeps the newest made when
// the settings ask, then converts both lists checked. The previous list,
// unless the chain makes it, is converted while the chain makes the newest.
void MakeAndConvertCheckedLists(model::RunContext& run);

// The console row and the log entry naming the list and the two CRCs; the
// stated one as the first line has it, even one no list can have.
[[noreturn]] void RefuseDamagedNodelist(model::RunContext& run, const series::DamagedList& list);

}  // namespace rosta::run
