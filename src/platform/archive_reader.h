// Archives: ZIP, RAR, LZH and 7-Zip read with libarchive, a member streamed
// from its archive and never unpacked to disk; ARC and ARJ through the
// programs that unpack them (platform/unpacker.h). An archive is
// untrusted input: one that is damaged or cut short, or a member larger than
// any nodelist (an archive bomb among them), fails as a damaged archive
// rather than being read on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

struct archive;

namespace rosta::platform {
class UnpackedMember;
}

namespace rosta::platform {

// No nodelist comes near this size; a member that unpacks to more is refused.
inline constexpr std::uint64_t kMaxMemberSize = std::uint64_t{64} * 1024 * 1024;

// No nodelist archive holds more entries; one that does is refused before
// its whole index is read.
inline constexpr std::size_t kMaxArchiveEntries = 4096;

// What an archive holds of a series: the names of its members (as the
// archive spells them, a path included) that the test takes, in their order.
// Members that are not regular files (links, devices, directories) are no
// lists and never offered. The entries are looked through as a stream, so
// only those names are held.
enum class ArchiveState { Read, Damaged, NoUnpacker };
struct ArchiveListing {
  ArchiveState state = ArchiveState::Read;
  std::vector<std::string> names;
  std::string package = {};  // for NoUnpacker: the Debian package that reads the archive
};
ArchiveListing ListArchive(const std::string& archiveName,
                           const std::function<bool(std::string_view)>& wanted,
                           FailureLocation location);

// One member of an archive, read in order.
class ArchiveMember {
 public:
  // Fails as a file that is missing when the archive holds no such member.
  ArchiveMember(const std::string& archiveName, const std::string& memberName,
                FailureLocation openLocation);
  ~ArchiveMember();
  ArchiveMember(const ArchiveMember&) = delete;
  ArchiveMember& operator=(const ArchiveMember&) = delete;

  // Up to `size` bytes of the member; 0 at its end.
  std::size_t Read(char* into, std::size_t size, FailureLocation location);

 private:
  // Counts the bytes read, refusing a member larger than any nodelist.
  std::size_t Counted(std::size_t bytes, FailureLocation location);
  // Reads the headers up to the member's and checks the size it states.
  void FindMember(const std::string& memberName, FailureLocation openLocation);

  struct archive* archive_ = nullptr;  // null for a member a program unpacks
  std::unique_ptr<UnpackedMember> unpacked_;
  int fd_ = -1;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace rosta::platform
