// The nodelists of a run checked as they are read: a list whose first line
// states a CRC-16 that its bytes do not have is damaged (cut short in
// transfer, changed on the way) and refuses the run, since its report would
// be wrong. The CRC is taken by the read that converts the list, or that
// applies a nodediff to it or writes the list a nodediff makes, and the list
// is refused once that read is done: before anything of it reaches the
// report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/run_context.h"
#include "platform/files.h"
#include "util/nodediff.h"
#include "util/nodelist_header.h"

namespace rosta::run {

// What the first line of an opened list says; the reader then stands after
// that line. A first line beyond the input bound says nothing.
util::NodelistHeader ReadListHeader(platform::TextReader& list, FailureLocation location);

// Refuses the run when the nodelist just converted as file 1 (the newest)
// or 2 is damaged; NOCRC in the configuration file leaves the check out.
void CheckConvertedList(model::RunContext& run, int fileNumber);
// The same for the lists a nodediff was applied to and made: the list it
// started from, named `oldName` (when it was read from its first line, as
// the first diff of a chain reads it), then the list made, named `madeName`.
void CheckAppliedLists(model::RunContext& run, const std::optional<std::string>& oldName,
                       const std::string& madeName, const util::AppliedLists& lists);

// Whether a list's first line states no CRC or the CRC of the rest of it.
bool ListCrcHolds(const platform::TextSource& source);

// Whether a list's first line states no CRC or the CRC of the rest of it,
// the list read for it alone: a copy the run has written, checked once on
// its disk.
bool ListCrcHolds(const platform::TextSource& source);

// The console row and the log entry naming the list and the two CRCs; the
// stated one as the first line has it, even one no list can have.
[[noreturn]] void RefuseDamagedNodelist(model::RunContext& run, const std::string& name,
                                        std::uint32_t stated, std::uint16_t found);

}  // namespace rosta::run
