// Archives, read with libarchive: ZIP, RAR, LZH and 7-Zip. A member is
// streamed from its archive and never unpacked to disk. An archive is
// untrusted input: one that is damaged or cut short, or a member larger than
// any nodelist (an archive bomb among them), fails as a damaged archive
// rather than being read on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

struct archive;

namespace rosta::platform {

// No nodelist comes near this size; a member that unpacks to more is refused.
inline constexpr std::uint64_t kMaxMemberSize = std::uint64_t{64} * 1024 * 1024;

// The names of an archive's members as the archive spells them (a path
// included), in their order; nothing when the file is no archive of a kind
// that can be read (ARC, ARJ, anything else) or its headers are damaged.
std::optional<std::vector<std::string>> ArchiveMemberNames(const std::string& archiveName,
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
  // Reads the headers up to the member's and checks the size it states.
  void FindMember(const std::string& memberName, FailureLocation openLocation);

  struct archive* archive_ = nullptr;
  int fd_ = -1;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace rosta::platform
