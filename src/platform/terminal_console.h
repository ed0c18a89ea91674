// The host's console, chosen by what the output is. A terminal that takes
// escape sequences gets the terminal console: ANSI sequences, with in-place
// rewrites of a row coalesced to about thirty redraws a second, the last
// state of a row always drawn before the row ends, and the cursor shown where
// the program has it. Any other output, and a terminal that takes none, gets
// the plain console (platform/plain_console.h). On both, output waiting to
// be written is written before a key is waited for and at the end, keys are
// read in raw mode on a terminal, and text is CP850 inside and UTF-8 outside
// on a UTF-8 locale.
#pragma once

#include <memory>

#include "platform/console.h"

namespace rosta::platform {

enum class ConsoleKind { Terminal, Plain };

// The terminal console only for output to a terminal whose type (TERM, null
// when unset) is neither empty nor "dumb".
ConsoleKind ChooseConsoleKind(bool outputIsTerminal, const char* terminalType);

enum class ConsoleOutput { Output, Error };

// The console of this process on standard input and standard output (or
// standard error).
std::unique_ptr<Console> MakeHostConsole(ConsoleOutput output = ConsoleOutput::Output);
// The same console over other descriptors: keys from inFd, text to outFd.
std::unique_ptr<Console> MakeConsole(int inFd, int outFd);

}  // namespace rosta::platform
