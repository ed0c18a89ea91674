// Archives: ZIP, RAR, LZH and 7-Zip read with libarchive, a member streamed
// from its archive and never unpacked to disk; ARC and ARJ through the
// programs that unpack them (platform/unpacker.h). An archive is
// untrusted input: one that is damaged or cut short, or a member larger than
// any nodelist (an archive bomb among them), fails as a damaged archive
// rather than being read on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/listed_members.h"

namespace rosta::platform {

class OpenedArchive;
class UnpackedMember;
class UnpackingAhead;

// No nodelist comes near this size; a member that unpacks to more is refused.
inline constexpr std::uint64_t kMaxMemberSize = std::uint64_t{64} * 1024 * 1024;

// Every member of an archive, in its order, with what the checks of a
// series need to know of each (platform/listed_members.h). The entries are
// looked through as a stream, and a ZIP archive's central directory is
// counted before libarchive reads it, so that an archive of more entries
// than any nodelist archive holds is refused in bounded memory.
ArchiveListing ListArchiveMembers(const std::string& archiveName, FailureLocation location);

// One member of an archive, read in order.
class ArchiveMember {
 public:
  // Fails as a file that is missing when the archive holds no such member.
  // A member libarchive reads is unpacked ahead when asked for
  // (platform/files.h), in blocks of `blockSize`, the size that every read
  // of it then asks for.
  ArchiveMember(const std::string& archiveName, const std::string& memberName,
                FailureLocation openLocation, Unpacking unpacking = Unpacking::InReads,
                std::size_t blockSize = 0);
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
  void UnpackAhead(std::size_t blockSize);

  std::unique_ptr<OpenedArchive> opened_;  // null for a member a program unpacks
  std::unique_ptr<UnpackingAhead> ahead_;  // set while a thread unpacks the member
  std::unique_ptr<UnpackedMember> unpacked_;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace rosta::platform
