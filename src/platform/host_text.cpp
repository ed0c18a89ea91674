#include "platform/host_text.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "platform/cp850.h"

namespace rosta::platform {

namespace {

// Set once at start-up, before any text crosses the boundary; the locale is
// the process's own, so its answer is process-wide too.
bool hostUsesUtf8 = false;

}  // namespace

void InitHostText() {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");  // the system's reasons in the user's words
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
