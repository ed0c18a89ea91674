// Archives libarchive does not read, ARC and ARJ, read through the Debian
// programs that unpack them (nomarch or arc, arj). A program is found once
// on PATH and run without a shell, with arguments only; its listing is read
// from its standard output as a stream, and a member is unpacked into a
// private directory that is emptied and removed before the member is read
// from the descriptor left open. The archive and the program's output are
// untrusted: a listing that runs too long, a member larger than any nodelist
// or a program that fails makes the archive a damaged one.
#pragma once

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

// A descriptor open on the member, unpacked, whose files are already gone
// from the disk; raises a damaged archive when it cannot be had.
int UnpackMember(UnpackedKind kind, const std::string& hostArchive, const std::string& memberName,
                 FailureLocation location);

}  // namespace rosta::platform
