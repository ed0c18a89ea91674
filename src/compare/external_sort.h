// The pieces of the external sort that the tests look at on their own: the
// order of the sort keys and the sort of one block. SortWorkFile (phases.h)
// runs them over a whole file.
#pragma once

#include <string_view>

#include "model/run_state.h"
#include "platform/console.h"
#include "util/spinner.h"

namespace rosta::compare {

// Whether the key of one line sorts before the key of another: byte by byte,
// unsigned, a proper prefix first. The key of a line is the line with its
// capital letters folded to small ones, the accented capitals of code page
// 850 that have a small form included; it is folded as it goes, so it makes
// no copy.
bool FoldedKeyLess(std::string_view left, std::string_view right);

// What of a line its key is made of: the whole line, or the line without the
// details it carries for the JSON Lines report (model/listing_details.h), so
// that the details change no order.
enum class SortKeys { WholeLines, WithoutDetails };

// Sorts entries 1 to count of a table by their keys, with a diminishing-gap
// insertion sort, turning the spinner once per exchange. True when it
// exchanged any two lines.
bool SortBlock(model::BlockTable& table, int count, platform::Console& console,
               util::SpinnerPhase& spinner, SortKeys keys = SortKeys::WholeLines);

}  // namespace rosta::compare
