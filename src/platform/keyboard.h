// One key press from a descriptor. On a terminal the key is read in raw mode
// without echo, and the terminal's mode is restored on every way out, the
// signals that end the process included (SIGINT, SIGTERM, SIGQUIT, SIGHUP);
// Ctrl-Z gives it back before the process stops, and raw mode is taken again
// when it goes on. Esc is the lone byte 1B, and a 1B that more bytes follow
// at once is a cursor or function key. Not on a terminal, one byte is read:
// 1B is Esc, anything else or the end of input another key.
#pragma once

#include "platform/console.h"

namespace rosta::platform {

Key ReadKey(int fd);

}  // namespace rosta::platform
