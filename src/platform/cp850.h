// Code page 850, the program's own text: one byte a character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rosta::platform {

// UTF-8 to CP850; a character the code page lacks, and a sequence that is no
// UTF-8, becomes "?".
std::string Cp850FromUtf8(std::string_view utf8);
// UTF-8 to CP850 when the code page holds every character of a well-formed
// text; nothing otherwise, so that no "?" takes the place of what was meant.
std::optional<std::string> Cp850FromUtf8Exactly(std::string_view utf8);
// CP850 to UTF-8.
std::string Utf8FromCp850(std::string_view cp850);

}  // namespace rosta::platform
