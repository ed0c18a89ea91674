// The whole run, phase after phase, with the error trap in force from the
// first step. Returns the exit status.
#pragma once

#include <string>
#include <string_view>

#include "model/run_context.h"

namespace rosta::run {

int RunProgram(platform::Console& console, const platform::Clock& clock,
               const text::MessageCatalogue& messages, std::string_view commandTail);

// Deletes every TEMP*.WRK of the current directory, if there is one.
void CleanWorkFiles();
// Converts nodelist 1 (the newest) into TEMP01.WRK or 2 into TEMP02.WRK.
void ConvertNodelist(model::RunContext& run, int fileNumber, const std::string& nodelistName);
void ShowProcessingTime(model::RunContext& run);
// The seconds text of the processing time ("05.25", ".5", "012.5").
std::string ProcessingTimeText(float elapsedSeconds);

}  // namespace rosta::run
