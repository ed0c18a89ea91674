#include "platform/host_text.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/cp850.h"

namespace rosta::platform {

namespace {

// Set once at start-up, before any text crosses the boundary; the locale is
// the process's own, so its answer is process-wide too.
bool hostUsesUtf8 = false;

// The locale the environment names for characters, as setlocale reads it:
// LC_ALL, else LC_CTYPE, else LANG, the first one set and not empty.
std::string_view CharacterLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return {};
}

}  // namespace

bool NamesUtf8Codeset(std::string_view localeName) {
  const std::size_t dot = localeName.find('.');
  if (dot == std::string_view::npos) {
    return false;
  }
  std::string codeset(
      localeName.substr(dot + 1, std::min(localeName.find('@', dot), localeName.size()) - dot - 1));
  std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return codeset == "utf-8" || codeset == "utf8";
}

void InitHostText() {
  std::setlocale(LC_MESSAGES, "");  // the system's reasons in the user's words
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    hostUsesUtf8 = NamesUtf8Codeset(CharacterLocaleName());
    return;
  }
  hostUsesUtf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

std::string ToHost(std::string_view cp850) {
  return hostUsesUtf8 ? platform::Utf8FromCp850(cp850) : std::string(cp850);
}

std::string FromHost(std::string_view host) {
  return hostUsesUtf8 ? platform::Cp850FromUtf8(host) : std::string(host);
}

std::optional<std::string> FromHostExactly(std::string_view host) {
  return hostUsesUtf8 ? platform::Cp850FromUtf8Exactly(host) : std::string(host);
}

std::string HostErrorText(int error) {
  return error == 0 ? std::string() : FromHost(std::strerror(error));
}

}  // namespace rosta::platform
