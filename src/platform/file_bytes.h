// The size of a file, for a run to judge how much work a file is before it
// reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rosta::platform {

// The bytes a regular file of that CP850 name holds; nothing when it cannot
// be told (no such file, or not a regular one).
std::optional<std::uint64_t> FileBytes(const std::string& name);

}  // namespace rosta::platform
