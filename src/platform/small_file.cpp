/*
 * Opens the file before checking it, so that the type check, the size check and the reads all
 * concern one descriptor, whatever happens to the name meanwhile.
 */
#include "platform/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_names.h"
#include "platform/unique_fd.h"

namespace rosta::platform {

std::optional<std::string> ReadSmallFile(const std::string& name, std::size_t maxSize) {
  const std::string hostPath = ResolveHostPath(name);
  int fd;
  do {
    // Without O_NONBLOCK, a pipe with no writer would block here, before S_ISREG can refuse it.
    fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  const UniqueFd file(fd);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::size_t>(info.st_size) > maxSize) {
    return std::nullopt;
  }
  // One byte of room beyond the limit reveals a file grown since fstat: with maxSize 100, reading
  // 101 bytes means refusal.
  std::string bytes(maxSize + 1, '\0');
  std::size_t size = 0;
  while (size < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + size, bytes.size() - size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    size += static_cast<std::size_t>(n);
  }
  if (size > maxSize) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace rosta::platform
