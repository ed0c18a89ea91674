// What the platform's file modules share and the rest of the program never
// sees: host paths (already translated from code page 850) and host errors.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

namespace rosta::platform {

// Raises the failure of a host error; the path, when known, tells a missing
// file from a missing directory.
[[noreturn]] void RaiseHostError(int error, std::string_view hostPath, FailureLocation location);

// Raises a failure of that type for a host error that says less than the
// type does (ENXIO from a FIFO nobody reads, say).
[[noreturn]] void RaiseAs(FailureType type, int error, std::string_view hostPath,
                          FailureLocation location);

// Names the file of a failure that does not name one yet.
void NameTheFile(Failure& failure, std::string_view hostPath);

// Reads what the file gives at once, at most `size` bytes, through
// interruptions: at `offset` when one is given, else where the descriptor
// stands; 0 at the file's end. A fault is raised against the host path.
std::size_t ReadHost(int fd, char* into, std::size_t size, std::string_view hostPath,
                     FailureLocation location, std::optional<std::uint64_t> offset = std::nullopt);

// Opens a host path (close-on-exec, through interruptions), or raises.
int OpenHost(const std::string& hostPath, int flags, FailureLocation location);

// Opens a host path to be written (close-on-exec, through interruptions)
// without waiting in the open: a FIFO or a socket would hold the run there
// until something read it. What is neither a regular file nor a character
// device (a terminal, /dev/null) is refused as no regular file; with
// `Pipes::ThatAreRead`, a pipe or FIFO that a reader holds open already (the
// standard output named /dev/stdout, say) is written to, and one that no
// reader holds is refused as such.
// A regular file of more than one name is refused, as a symbolic link is,
// when links are refused.
enum class Pipes { Refused, ThatAreRead };
int OpenHostForWriting(const std::string& hostPath, int flags, FailureLocation location,
                       bool linksRefused = false, Pipes pipes = Pipes::Refused);

// The host path a path leads to once the links of its last component are
// followed, whether or not the file they lead to exists.
std::string HostPathBehindLinks(const std::string& hostPath);

// Runs a file operation so that memory running out inside it is reported at
// the operation's own step.
template <typename Operation>
auto AtStep(FailureLocation location, Operation operation) {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    Raise(failure_type::kOutOfMemory, location);
  }
}

inline int LinkFlags(Links links) {
  return links == Links::Refused ? O_NOFOLLOW : 0;
}

// Opens a file of the name to be read; a directory is refused, as DOS
// refused it.
UniqueFd OpenForReading(const std::string& name, FailureLocation location, Links links);

// Closes the descriptor, which holds none afterwards, raising at the
// location when the close fails.
void CloseFile(UniqueFd& fd, const std::string& hostPath, FailureLocation location);

}  // namespace rosta::platform
