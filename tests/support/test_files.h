// Files in the current directory as the tests make and read them: the lines
// a file holds, files made by name, and the work files a run may leave.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace rosta::testing {

// Every line of a file, or of a member of an archive, as the program's reader
// gives them, whatever its line ends.
std::vector<std::string> ReadAllLines(const platform::TextSource& source);
std::vector<std::string> ReadAllLines(const std::string& name);
// The lines of a file the program wrote, each of which must end in CR LF.
std::vector<std::string> ReadCrLfLines(const std::string& name);
// Makes each file, and the directories on its way, holding one line: the
// line given, or else its own name, so that a test sees which file was opened.
void MakeFiles(const std::vector<std::string>& names, const std::string& firstLine = {});
// True when a work file of the program (TEMP*.WRK in any letter case) is
// left in the current directory.
bool AnyWorkFileLeft();

}  // namespace rosta::testing
