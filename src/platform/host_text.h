// What the host's locale makes of text: on a UTF-8 locale the program's CP850
// becomes UTF-8 at the boundary (console output, file names, arguments); in
// any other locale bytes pass unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rosta::platform {

// Reads the locale once (setlocale from the environment); call at start-up.
// A locale that is not installed (LANG=fr_FR.UTF-8 where it was never
// generated) still means UTF-8 when its name says so.
void InitHostText();
// True when a locale's name names UTF-8 as its codeset, in any letter case,
// with or without the hyphen: fr_FR.UTF-8, de_DE.utf8, C.UTF-8@euro.
bool NamesUtf8Codeset(std::string_view localeName);
std::string ToHost(std::string_view cp850);
std::string FromHost(std::string_view host);
// The CP850 of a host text that code page 850 holds whole: nothing when, on a
// UTF-8 locale, a character is missing from the code page or the text is no
// UTF-8. A name must come through this way, so that two names never become
// one and no name becomes another.
std::optional<std::string> FromHostExactly(std::string_view host);
// The system's text for an errno, as its locale words it, in CP850; empty
// for 0.
std::string HostErrorText(int error);

}  // namespace rosta::platform
