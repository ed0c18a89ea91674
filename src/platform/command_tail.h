// The command line as the shell gave it: one word per argument, in CP850, so
// that a blank inside an argument is part of its word; and the command tail
// as DOS showed it, for the rows and log lines that quote the command line.
#pragma once

#include <string>
#include <vector>

namespace rosta::platform {

struct CommandWord {
  std::string text;  // a character that code page 850 lacks shows as "?"
  // False when the text is not the argument as given (a character the code
  // page lacks, or no UTF-8 on a UTF-8 locale): a name taken from it is refused.
  bool held = true;
};

using CommandWords = std::vector<CommandWord>;

// The arguments after the program name.
CommandWords ReadCommandWords(int argc, const char* const* argv);
// The words joined by single blanks, leading blanks removed.
std::string CommandTail(const CommandWords& words);

}  // namespace rosta::platform
