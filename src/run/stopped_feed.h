// A feed that stopped is told: when the newest list of the series is dated
// more than `staleDays` days before today (14 unless STALE= says, 0 never),
// a row and a line on standard error give its date and its age, shown in a
// quiet run too. The report is written as ever.
#pragma once

#include <optional>

#include "model/run_context.h"
#include "platform/quiet_console.h"

namespace rosta::run {

// The newest list's date as a day count (util::DayCount), as the series
// dates its lists: its first line's, else that of its day number, this
// year's or last year's; nothing when neither is known.
std::optional<long long> NewestListDay(const model::RunContext& run);

void TellIfFeedStopped(const model::RunContext& run, platform::QuietConsole& console);

}  // namespace rosta::run
