// The command tail as DOS gave it: the words after the program name joined by
// single blanks, leading blanks removed, in CP850.
#pragma once

#include <string>

namespace rosta::platform {

std::string ReadCommandTail(int argc, const char* const* argv);

}  // namespace rosta::platform
