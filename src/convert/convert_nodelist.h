// The conversion of the two nodelists of a run: each is streamed line by line
// through the classification into its work file, under a progress row that
// counts the lines read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/run_context.h"

namespace rosta::convert {

// The progress row is drawn every this many lines (and for every line not
// understood, and for the last line).
inline constexpr std::int32_t kProgressPace = 1024;

// Called once nodelist 1 (the newest) or 2 is converted (or has failed),
// before anything else of the run goes on: false refuses the list, and the
// conversion stops there with no failure, for the run to say why.
using ListConverted = std::function<bool(int fileNumber)>;

// Whether the previous nodelist has a thread of its own, and whether each
// list is cut in parts converted on threads of their own: when the sizes and
// the processors make that worth it, or, for the tests that hold the ways
// to each other, two threads and no parts, one thread, or two threads and
// each list cut in as many parts as it has places for, up to kMostParts.
enum class ConversionThreads : std::uint8_t { kAsWorthIt, kTwo, kOne, kSplit };

// The newest nodelist into TEMP01.WRK, then the previous one into
// TEMP02.WRK, and the row that says both are done. The previous one, unless
// it is small, is converted on a thread of its own at the same time; what
// the console shows and the failures met are those of a run that converts
// one after the other. False when a list was refused.
//
// beforeNewest, when given, is what must be done before the newest list can
// be read (making it from nodediffs); the previous list, which it must not
// touch, is converted beside it.
bool ConvertBothNodelists(
    model::RunContext& run, const ListConverted& converted = [](int) { return true; },
    ConversionThreads threads = ConversionThreads::kAsWorthIt,
    const std::function<void()>& beforeNewest = {});
// Converts nodelist 1 (the newest) into TEMP01.WRK or 2 into TEMP02.WRK.
void ConvertNodelist(model::RunContext& run, int fileNumber, const platform::TextSource& nodelist);

}  // namespace rosta::convert
