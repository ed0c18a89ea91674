// The encoding of the text a report already holds (files.h), read without
// changing anything.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/host_text.h"

namespace rosta::platform {

std::optional<TextEncoding> EncodingOfFile(const std::string& name, FailureLocation location) {
  return AtStep(location, [&]() -> std::optional<TextEncoding> {
    const std::string hostPath = ResolveHostPath(name);
    struct stat info {};
    if (stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      return std::nullopt;
    }
    // Without waiting, should a pipe have taken the file's place since.
    UniqueFd fd;
    do {
      fd.Reset(open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    } while (!fd.IsOpen() && errno == EINTR);
    if (!fd.IsOpen()) {
      return std::nullopt;
    }
    ByteBlock block;
    block.Reserve(kTextBlockSize);
    EncodingScan scan;
    while (!scan.Decided()) {
      const ssize_t n = read(fd.Get(), block.data(), block.size());
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0) {
        RaiseHostError(errno, hostPath, location);
      }
      if (n == 0) {
        break;
      }
      scan.Add(std::string_view(block.data(), static_cast<std::size_t>(n)));
    }
    return scan.Result();
  });
}

}  // namespace rosta::platform
