// The console of a log: for output that is no terminal (a batch job's
// redirection) and for a terminal that takes no escape sequences. Each row is
// written once, with its final content, when it ends: no escape sequence, no
// carriage-return rewrite, and clearing the screen ends the row instead of
// wiping what a log keeps. Ended rows go out in large blocks, at the redraw
// pace at the least, and always before a key is waited for and at the end.
// Keys are read as on any console (platform/keyboard.h).
#pragma once

#include <memory>

#include "platform/console.h"

namespace rosta::platform {

std::unique_ptr<Console> MakePlainConsole(int inFd, int outFd);

}  // namespace rosta::platform
