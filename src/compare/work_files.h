// The work files that the comparison, the sort and the report hand on to
// each other, and the moving of line blocks between them and the two line
// tables. A block goes with its count of lines, so no line of a file, even an
// empty one, can cut a block short.
#pragma once

#include <string>

#include "platform/files.h"
#include "run/run_state.h"

namespace rosta::compare {

inline const std::string kFirstWorkFile = "TEMP01.WRK";      // the newest listing
inline const std::string kSecondWorkFile = "TEMP02.WRK";     // the previous listing
inline const std::string kFirstScratchFile = "TEMP04.WRK";   // new content of TEMP01.WRK
inline const std::string kSecondScratchFile = "TEMP05.WRK";  // new content of TEMP02.WRK

// Reads up to `capacity` lines into entries 1 onwards of a table and returns
// how many it read; fewer than `capacity` means the file has ended.
int FillBlock(platform::TextReader& input, run::BlockTable& table, int capacity,
              FailureLocation location);

// Empties every entry, keeping the storage of each for the next block.
void ClearBlock(run::BlockTable& table);

}  // namespace rosta::compare
