// The whole run, phase after phase, with the error trap in force from the
// first step. Returns the exit status.
#pragma once

#include <string_view>

#include "model/run_context.h"

namespace rosta::run {

int RunProgram(platform::Console& console, const platform::Clock& clock,
               const text::MessageCatalogue& messages, std::string_view commandTail);

}  // namespace rosta::run
