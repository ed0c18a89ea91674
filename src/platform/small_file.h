// The whole text of a small file of the program's own, for a step to which
// a file that is missing, unreadable or damaged means only "nothing known".
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace rosta::platform {

// The bytes of the regular file a CP850 name leads to, links followed;
// nothing when there is none, it cannot be read, or it holds more than
// `maxSize` bytes. Creates and changes nothing, and never waits on a pipe.
std::optional<std::string> ReadSmallFile(const std::string& name, std::size_t maxSize);

}  // namespace rosta::platform
