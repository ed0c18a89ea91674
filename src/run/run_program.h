// The whole run, phase after phase, with the error trap in force from the
// first step. Returns the exit status.
#pragma once

#include "model/run_context.h"
#include "platform/command_tail.h"

namespace rosta::run {

int RunProgram(platform::Console& console, const platform::Clock& clock,
               const text::MessageCatalogue& messages, const platform::CommandWords& arguments);

}  // namespace rosta::run
