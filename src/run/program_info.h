// What the program says about itself: a lone --help or -h prints the usage,
// a lone --version or -V the name and version, to standard output in the
// edition's language. They stand in place of a run: no log entry, no key.
// A run needs two words, so neither can ever begin one.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "text/messages.h"

namespace rosta::run {

enum class ProgramInfo { Usage, Version };

// What the only argument of a command line asks about the program, if it
// asks anything; spelt exactly, as Unix programs take these words.
std::optional<ProgramInfo> ProgramInfoAsked(std::string_view onlyArgument);

// Prints the rows in the host's text; the exit status: 0, or 1 when the
// stream could not take them (a full disk, a closed pipe).
int ShowProgramInfo(ProgramInfo info, const text::MessageCatalogue& messages, std::FILE* out);

}  // namespace rosta::run
