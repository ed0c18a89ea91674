/*
 * Resolves the name and asks stat, which follows links, so a link to a regular file gives that
 * file's size.
 */
#include "platform/file_bytes.h"

#include <sys/stat.h>

#include "platform/dos_names.h"

namespace rosta::platform {

std::optional<std::uint64_t> FileBytes(const std::string& name) {
  struct stat info {};
  if (stat(ResolveHostPath(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace rosta::platform
