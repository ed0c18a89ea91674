// The phases after the conversion: the comparison of the two listings, the
// optional sort of the two result files and the report.
#pragma once

#include <cstdint>

#include "model/run_context.h"

namespace rosta::compare {

// How many keys of the first listing's blocks and how many candidates a
// pass of the comparison finds in memory; a pass that has more finds them
// through work files. A test may ask for less, to take the files' way, and
// for smaller partitions of the keys there.
struct CandidateBounds {
  std::uint64_t keys = std::uint64_t{48} * 1024;
  std::uint64_t pairs = std::uint64_t{64} * 1024;
  // Through work files, the keys are joined by partitions of about this
  // many keys of the first listing or fewer.
  std::uint64_t partitionKeys = std::uint64_t{16} * 1024;
};

// Leaves in TEMP01.WRK the lines only the newest listing has and in
// TEMP02.WRK those only the previous one has, each in its listing's order.
void CompareListings(model::RunContext& run);
// The same within other bounds.
void CompareListingsWithin(model::RunContext& run, const CandidateBounds& bounds);

enum class WorkFile { First, Second };
// Sorts TEMP01.WRK (through TEMP04.WRK) or TEMP02.WRK (through TEMP05.WRK).
void SortWorkFile(WorkFile file, model::RunContext& run);

// Appends (or writes anew) the report, then deletes the two result files.
void WriteReport(model::RunContext& run);

}  // namespace rosta::compare
