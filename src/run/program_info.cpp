/*
 * Matches one argument against fixed spellings and answers it with catalogue rows, gathered into
 * one string so that a single write and flush decide the exit status.
 */
#include "run/program_info.h"

#include <string>

#include "platform/host_text.h"

namespace rosta::run {

std::optional<ProgramInfo> ProgramInfoAsked(std::string_view onlyArgument) {
  if (onlyArgument == "--help" || onlyArgument == "-h") {
    return ProgramInfo::Usage;
  }
  if (onlyArgument == "--version" || onlyArgument == "-V") {
    return ProgramInfo::Version;
  }
  return std::nullopt;
}

int ShowProgramInfo(ProgramInfo info, const text::MessageCatalogue& messages, std::FILE* out) {
  std::string text;
  for (const std::string& row :
       info == ProgramInfo::Usage ? messages.helpRows : messages.versionRows) {
    text += platform::ToHost(row);
    text += '\n';
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // The flush counts too: stdio may still buffer the rows, and a full disk then shows only here.
  return written && std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace rosta::run
