// The nodelists of a run checked before anything is converted: a list whose
// first line states a CRC-16 that its bytes do not have is damaged (cut short
// in transfer, changed on the way) and refuses the run, since its report
// would be wrong.
#pragma once

#include <cstdint>
#include <string>

#include "model/run_context.h"
#include "platform/files.h"
#include "util/nodelist_header.h"

namespace rosta::run {

// What the first line of an opened list says; the reader then stands after
// that line. A first line beyond the input bound says nothing.
util::NodelistHeader ReadListHeader(platform::TextReader& list, FailureLocation location);

// Refuses the run at the first of the two chosen lists that is damaged;
// NOCRC in the configuration file leaves the check out. When nodediffs make
// the lists, the list they start from is checked here, and each list made
// once it is made.
void CheckNodelistCrcs(model::RunContext& run);
// The same for one list, named in the refusal by `name`.
void CheckListCrc(model::RunContext& run, const std::string& name,
                  const platform::TextSource& source);

// Whether a list's first line states no CRC or the CRC of the rest of it.
bool ListCrcHolds(const platform::TextSource& source);

// The console row and the log entry naming the list and the two CRCs; the
// stated one as the first line has it, even one no list can have.
[[noreturn]] void RefuseDamagedNodelist(model::RunContext& run, const std::string& name,
                                        std::uint32_t stated, std::uint16_t found);

}  // namespace rosta::run
