// What a listing of an archive says of each of its members, for the checks
// that decide which member, if any, is a list to read: its name as the
// archive spells it (a path included), whether it is a regular file (no
// link, device or directory), whether it continues in or from another
// volume of a multi-volume archive, and the size it states. Every member is
// listed, in the archive's order, a name twice included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rosta::platform {

struct ListedMember {
  std::string name;
  bool regularFile = true;
  bool otherVolume = false;
  std::optional<std::uint64_t> statedSize = {};
  friend bool operator==(const ListedMember&, const ListedMember&) = default;
};

// Read: `members` holds them all. Damaged: the archive, or its program's
// listing, cannot be read. TooManyEntries: more entries than any nodelist
// archive holds, refused before they are all read. NoUnpacker: the program
// that reads its kind is not installed (`package` names the Debian package).
// UnpackerTimedOut: the program did not list it within its time bound.
enum class ArchiveState { Read, Damaged, TooManyEntries, NoUnpacker, UnpackerTimedOut };

struct ArchiveListing {
  ArchiveState state = ArchiveState::Read;
  std::vector<ListedMember> members = {};
  std::string package = {};
};

// No nodelist archive holds more entries; one that does is refused before
// its whole index is read.
inline constexpr std::size_t kMaxArchiveEntries = 4096;

}  // namespace rosta::platform
