// The last row of a run: how long it took, in minutes and seconds.
#pragma once

#include <string>

#include "model/run_context.h"

namespace rosta::run {

void ShowProcessingTime(model::RunContext& run);
// The seconds text of the processing time ("05.25", ".5", "012.5").
std::string ProcessingTimeText(float elapsedSeconds);

}  // namespace rosta::run
