// Where a list may be cut to be converted in parts, each on a thread of its
// own. A part begins at a Zone, Region or Host line, which sets the net and
// the node anew, so that of the lines before it the part needs only the
// zone, which the last Zone line before it sets. The places are found by
// reading a few blocks of the file where they lie, not the whole list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rosta::convert {

// Where the parts after the first begin, in bytes from the start of a file
// of `bytes` bytes cut in `parts`: each the first Zone, Region or Host line
// that follows a LF at or after its even share of the file and the list's
// first Zone line. Fewer where a share holds none; none in a list without
// a Zone line, or that cannot be read.
std::vector<std::uint64_t> FindListCuts(const std::string& file, std::uint64_t bytes, int parts);

// The zone in force at a line start of the file: the one the last Zone line
// before it sets. None when no Zone line lies before it, when its zone
// cannot be taken, or when the file cannot be read.
std::optional<std::string> ZoneAt(const std::string& file, std::uint64_t lineStart);

}  // namespace rosta::convert
