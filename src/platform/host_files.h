// What the platform's file modules share and the rest of the program never
// sees: host paths (already translated from code page 850) and host errors.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

namespace rosta::platform {

// Raises the failure of a host error; the path, when known, tells a missing
// file from a missing directory.
[[noreturn]] void RaiseHostError(int error, std::string_view hostPath, FailureLocation location);

// Names the file of a failure that does not name one yet.
void NameTheFile(Failure& failure, std::string_view hostPath);

// Opens a host path (close-on-exec, through interruptions), or raises.
int OpenHost(const std::string& hostPath, int flags, FailureLocation location);

// The host path a path leads to once the links of its last component are
// followed, whether or not the file they lead to exists.
std::string HostPathBehindLinks(const std::string& hostPath);

}  // namespace rosta::platform
