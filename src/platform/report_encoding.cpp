// The encoding of the text a report already holds and its first byte
// (files.h), read without changing anything.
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

namespace {

// Hands the bytes of the regular file a name leads to, block by block, to
// take(bytes) until it says it has enough or the file ends; false when the
// name leads to no regular file or to one that cannot be opened.
template <class Take>
bool ReadRegularFile(NameListing& names, const std::string& name, FailureLocation location,
                     Take&& take) {
  const std::string hostPath = names.ResolveHostPath(name);
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  // Without waiting, should a pipe have taken the file's place since.
  UniqueFd fd;
  do {
    fd.Reset(open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  } while (!fd.IsOpen() && errno == EINTR);
  if (!fd.IsOpen()) {
    return false;
  }
  ByteBlock block;
  block.Reserve(kTextBlockSize);
  for (bool enough = false; !enough;) {
    const std::size_t n = ReadHost(fd.Get(), block.data(), block.size(), hostPath, location);
    if (n == 0) {
      break;
    }
    enough = take(std::string_view(block.data(), n));
  }
  return true;
}

}  // namespace

std::optional<TextEncoding> EncodingOfFile(NameListing& names, const std::string& name,
                                           FailureLocation location) {
  return AtStep(location, [&]() -> std::optional<TextEncoding> {
    EncodingScan scan;
    if (!ReadRegularFile(names, name, location, [&scan](std::string_view bytes) {
          scan.Add(bytes);
          return scan.Decided();
        })) {
      return std::nullopt;
    }
    return scan.Result();
  });
}

std::optional<char> FirstByteOfFile(NameListing& names, const std::string& name,
                                    FailureLocation location) {
  return AtStep(location, [&]() -> std::optional<char> {
    std::optional<char> first;
    ReadRegularFile(names, name, location, [&first](std::string_view bytes) {
      first = bytes.front();
      return true;
    });
    return first;
  });
}

}  // namespace rosta::platform
