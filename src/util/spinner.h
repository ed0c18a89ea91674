// The one-character progress spinner of the long loops. Its phase is shared
// by every caller of a run, so the cycle goes on from where the last caller
// left it.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace rosta::util {

struct SpinnerPhase {
  std::int16_t value = 0;  // 0 before the first turn, then 1 to 4
};

// Turns the spinner: the next of "\", "|", "/", "-" in column 15 of the row.
void AdvanceSpinner(platform::Console& console, SpinnerPhase& phase);
// Turns it `turns` times and draws where it stops: a loop that writes nothing
// else between its turns shows the same as when it draws every turn.
void AdvanceSpinner(platform::Console& console, SpinnerPhase& phase, std::int64_t turns);

}  // namespace rosta::util
