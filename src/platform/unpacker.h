// Archives libarchive does not read, ARC and ARJ, read through the Debian
// programs that unpack them (nomarch or arc, arj). A program is found once
// on PATH and run without a shell, with arguments only; its listing is read
// from its standard output as a stream, and a member is unpacked into a
// private directory (platform/unpacker.cpp says which program does which). The archive and the
// program's output are untrusted: a listing that runs too long, a member larger than any nodelist
// or a program that fails makes the archive a damaged one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace rosta::platform {

enum class UnpackedKind { Arc, Arj };

// The kind an archive's first bytes show, when it is one of those.
std::optional<UnpackedKind> UnpackedKindOf(std::string_view firstBytes);

// The Debian package to install for the kind, named in the refusal when no
// program of the kind is installed.
std::string_view UnpackerPackage(UnpackedKind kind);
// Whether a program that reads the kind is installed.
bool UnpackerInstalled(UnpackedKind kind);

// The names a program's listing shows that the test takes, each once, in
// their order: the words of the listing, since the programs lay it out in
// columns of their own and a member's name holds no blank.
std::vector<std::string> ListedNames(std::string_view listing,
                                     const std::function<bool(std::string_view)>& wanted);

// The listing's names that the test takes; nothing when the program fails or
// the listing is too long for a nodelist archive.
std::optional<std::vector<std::string>> UnpackedNames(
    UnpackedKind kind, const std::string& hostArchive,
    const std::function<bool(std::string_view)>& wanted);

// One member, read in order: from the standard output of the program that
// prints it (nomarch), or else from the file the program unpacked it to in a
// private directory that is emptied and removed before the member is read.
// A member that cannot be had, a program that fails, or one that prints
// nothing (it found no such member) is a damaged archive.
class UnpackedMember {
 public:
  UnpackedMember(UnpackedKind kind, const std::string& hostArchive, const std::string& memberName,
                 FailureLocation location);
  // A program still printing is killed; every program is reaped.
  ~UnpackedMember();
  UnpackedMember(const UnpackedMember&) = delete;
  UnpackedMember& operator=(const UnpackedMember&) = delete;

  // Up to `size` bytes of the member; 0 at its end.
  std::size_t Read(char* into, std::size_t size, FailureLocation location);

 private:
  int fd_ = -1;
  pid_t child_ = -1;  // while the program prints the member
  std::uint64_t bytes_ = 0;
};

}  // namespace rosta::platform
