// One key press from a descriptor. On a terminal the key is read in raw mode
// without echo, and the terminal's mode is restored on every way out, the
// signals that end the process included (SIGINT, SIGTERM, SIGQUIT, SIGHUP);
// Ctrl-Z gives it back before the process stops, and raw mode is taken again
// when it goes on. Esc is the lone byte 1B, and a 1B that more bytes follow
// at once is a cursor or function key. A key is waited for only when both
// the input and the console's output are terminals, since only then can
// someone see the question and answer it. Otherwise a byte already waiting
// on the input, or arriving within about a tenth of a second, answers: 1B is
// Esc, any other byte, the end of input or no byte another key.
#pragma once

#include "platform/console.h"

namespace rosta::platform {

Key ReadKey(int inFd, int outFd);

}  // namespace rosta::platform
