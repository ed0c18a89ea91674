// Archives libarchive does not read, ARC and ARJ, read through the Debian
// programs that unpack them (nomarch or arc, arj), each run as a
// ChildProcess (platform/child_process.h): found once on PATH, run without
// a shell, with arguments that answer every question it could ask, bounded
// in time. Its listing is read from its own columns
// (platform/unpacker_listings.h); a member is printed on its standard output
// or unpacked into a private directory (platform/unpack_directory.h). The
// archive and the program's output are untrusted: a listing that does not
// keep its layout, a member larger than any nodelist or a program that fails
// makes the archive a damaged one; one that takes longer than its bound, an
// archive refused for that.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "platform/failure.h"
#include "platform/listed_members.h"
#include "platform/unique_fd.h"

namespace rosta::platform {

enum class UnpackedKind { Arc, Arj };

// The kind an archive's first bytes show, when it is one of those.
std::optional<UnpackedKind> UnpackedKindOf(std::string_view firstBytes);

// The Debian package to install for the kind, named in the refusal when no
// program of the kind is installed.
std::string_view UnpackerPackage(UnpackedKind kind);
// Whether a program that reads the kind is installed.
bool UnpackerInstalled(UnpackedKind kind);

// How long a run waits on a program for one listing or one member of an
// archive of that size: 5 seconds, and one more for every 256 KiB. The
// programs list a nodelist archive in milliseconds and unpack the largest
// member allowed (64 MiB) in well under a second, so only a program that
// hangs (on a question, in a loop, or through what it left running) comes
// near the bound, while a slow or loaded machine stays well inside it.
std::chrono::milliseconds UnpackerTimeBound(std::uint64_t archiveBytes);

// Every member the program lists, or why there is no such list.
ArchiveListing UnpackedListing(UnpackedKind kind, const std::string& hostArchive);

// One member, read in order: from the standard output of the program that
// prints it (nomarch), or else from the file the program unpacked it to in a
// private directory that is removed before the member is read. A member
// that cannot be had, a program that fails, or one that prints nothing (it
// found no such member) is a damaged archive; a program past its bound
// fails as one that did not end in time, one that found no room to unpack
// as a full disk of the directory unpacked to.
class UnpackedMember {
 public:
  UnpackedMember(UnpackedKind kind, const std::string& hostArchive, const std::string& memberName,
                 FailureLocation location);

  // Up to `size` bytes of the member; 0 at its end.
  std::size_t Read(char* into, std::size_t size, FailureLocation location);

 private:
  std::unique_ptr<ChildProcess> printing_;  // while the program prints the member
  UniqueFd file_;                           // the member unpacked, otherwise
  std::uint64_t bytes_ = 0;
};

}  // namespace rosta::platform
