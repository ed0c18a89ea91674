// The settings screen of every run and the usage screen of a refused one.
#pragma once

#include "model/run_context.h"

namespace rosta::run {

// Clears the screen and shows the banner and the completed settings.
void ShowSettingsScreen(const model::RunContext& run);
// Shows the usage rows, waits for a key and, unless it is Esc, the options;
// then ends the run.
[[noreturn]] void ShowUsageScreen(model::RunContext& run);

}  // namespace rosta::run
