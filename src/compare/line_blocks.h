// Moving line blocks between the work files and the two line tables. A
// block goes with its count of lines, so no line of a file, even an empty
// one, can cut a block short.
#pragma once

#include <string>

#include "model/run_state.h"
#include "platform/files.h"

namespace rosta::compare {

using model::kCandidateFile;
using model::kChangedWorkFile;
using model::kFirstRecordFile;
using model::kFirstScratchFile;
using model::kFirstWorkFile;
using model::kJoinFile;
using model::kJoinRunsFile;
using model::kSecondRecordFile;
using model::kSecondScratchFile;
using model::kSecondWorkFile;

// Reads up to `capacity` lines into entries 1 onwards of a table and returns
// how many it read; fewer than `capacity` means the file has ended.
int FillBlock(platform::TextReader& input, model::BlockTable& table, int capacity,
              FailureLocation location);

// Empties every entry, keeping the storage of each for the next block.
void ClearBlock(model::BlockTable& table);
// The same for entries 1 to `used`, when no other entry holds a text.
void ClearBlock(model::BlockTable& table, int used);

}  // namespace rosta::compare
