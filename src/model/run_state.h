// The run's own state and the two line tables of the comparison and the sort.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/recorded_counts.h"
#include "util/nodelist_header.h"

namespace rosta::model {

// Lines of one file held in memory at once by the comparison and the sort.
inline constexpr int BlockCapacity = 3000;

// Entries 1 to BlockCapacity; entry 0 exists and is never used. An empty
// entry marks the end of the data.
using BlockTable = std::vector<std::string>;

// The work files through which the phases hand on their results; every
// TEMP*.WRK is the run's own and is deleted before the conversion.
inline const std::string kWorkFilePattern = "TEMP*.WRK";
inline const std::string kFirstWorkFile = "TEMP01.WRK";      // the newest listing
inline const std::string kSecondWorkFile = "TEMP02.WRK";     // the previous listing
inline const std::string kFirstScratchFile = "TEMP04.WRK";   // new content of TEMP01.WRK
inline const std::string kSecondScratchFile = "TEMP05.WRK";  // new content of TEMP02.WRK
// The records of the lines of TEMP02.WRK and of TEMP01.WRK, for the comparison.
inline const std::string kSecondRecordFile = "TEMP03.WRK";
inline const std::string kFirstRecordFile = "TEMP06.WRK";
// The lists made from nodediffs, in turn: each diff is applied to the list
// the one before made.
inline const std::array<std::string, 2> kMadeListFiles = {"TEMP07.WRK", "TEMP08.WRK"};
// A list made on the way that is compared, held apart from those in turn.
inline const std::string kHeldMadeListFile = "TEMP15.WRK";
// The changed systems, paired after the comparison and the sort.
inline const std::string kChangedWorkFile = "TEMP09.WRK";
// The keys of the first listing and of the second, by partitions of their
// hashes, and the lines of the second listing each sequence of a comparison
// pass may match, in the sorted runs of their pairs.
inline const std::string kJoinFile = "TEMP10.WRK";
inline const std::string kJoinRunsFile = "TEMP11.WRK";
inline const std::string kCandidateFile = "TEMP12.WRK";
// The details of TEMP01.WRK's and of TEMP02.WRK's lines, line for line, while
// the report is written as JSON Lines (model/listing_details.h).
inline const std::string kFirstDetailsFile = "TEMP13.WRK";
inline const std::string kSecondDetailsFile = "TEMP14.WRK";
// Every work file a run makes.
inline const std::array<std::string, 15> kEveryWorkFile = {
    kFirstWorkFile,   kSecondWorkFile,   kSecondRecordFile, kFirstScratchFile,  kSecondScratchFile,
    kFirstRecordFile, kMadeListFiles[0], kMadeListFiles[1], kChangedWorkFile,   kJoinFile,
    kJoinRunsFile,    kCandidateFile,    kFirstDetailsFile, kSecondDetailsFile, kHeldMadeListFile};

inline BlockTable MakeBlockTable() {
  return BlockTable(BlockCapacity + 1);
}

// A table for files of at most `lines` lines: a block of them, and the entry
// after it that a block's reading stops at, up to the whole table. A small
// run so makes and touches the entries its lists can fill, not the whole
// table's 96 KB (24 pages, a page fault costing about 1.5 us here).
inline BlockTable MakeBlockTable(std::int64_t lines) {
  return BlockTable(static_cast<std::size_t>(std::min<std::int64_t>(lines, BlockCapacity - 1)) + 2);
}

// The CRC a list's first line states and the one the rest of its bytes has.
struct ListCrcs {
  util::StatedCrc stated;  // as the first line has it, even one no list can have
  std::uint16_t found;
};

// What the run found, counted by the phases as they go: the lines each
// listing holds after the filters, and those each section of the report
// lists.
struct SystemCounts {
  std::int64_t newestListed = 0;
  std::int64_t previousListed = 0;
  std::int64_t newSystems = 0;
  std::int64_t goneSystems = 0;
  std::int64_t changedSystems = 0;

  // A new and a gone line become one changed system.
  void Pair() {
    --newSystems;
    --goneSystems;
    ++changedSystems;
  }
};

struct RunState {
  float startSeconds = 0;
  int currentFile = 0;  // 1 and 2 while converting, 3 once both are done
  std::int32_t lineCounter = 0;
  std::string nodediffApplied;  // while a nodediff is applied, its name
  // What TEMP01.WRK and TEMP02.WRK hold, once their conversion has written
  // the records of their lines beside them.
  std::array<std::optional<RecordedCounts>, 2> recorded;
  // The CRCs of the newest and the previous nodelist, taken as they were
  // converted, when their first line states one and the check is on.
  std::array<std::optional<ListCrcs>, 2> convertedCrcs;
  SystemCounts counts;
};

}  // namespace rosta::model
