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
#include <mutex>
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

  // The next bytes of the member, up to the block's size, in place of the
  // block's: a member unpacked ahead hands over a block of its own, of the
  // size it was opened for, and takes this one for the next. 0 at its end.
  std::size_t Read(ByteBlock& block, FailureLocation location);

  // Whether the member can go on for a reader of its whole text in blocks
  // of `blockSize` (ContinueFromStart): it is one libarchive reads, and
  // every byte it gave so far, within one such block, is still at hand.
  bool CanContinueFromStart(std::size_t blockSize) const;
  // Goes on for a reader that reads the member from its start: its first
  // read gives again the bytes already read, and the rest of its block from
  // where the archive stands, so that it gets the blocks, end and failure of
  // the member opened afresh without the archive being opened and those
  // bytes unpacked again.
  void ContinueFromStart(Unpacking unpacking, std::size_t blockSize);

 private:
  // Counts the bytes read, refusing a member larger than any nodelist.
  std::size_t Counted(std::size_t bytes, FailureLocation location);
  // Reads from libarchive into the block from `offset` on, unpacked ahead
  // or in the read.
  std::size_t ReadArchive(ByteBlock& block, std::size_t offset, FailureLocation location);
  // Keeps what a look at the first bytes read, for ContinueFromStart.
  void KeepGiven(const char* bytes, std::size_t size);
  // Reads the headers up to the member's and checks the size it states.
  void FindMember(const std::string& memberName, FailureLocation openLocation);
  void UnpackAhead(std::size_t blockSize, std::size_t firstOffset);

  std::unique_ptr<OpenedArchive> opened_;  // null for a member a program unpacks
  std::unique_ptr<UnpackingAhead> ahead_;  // set while a thread unpacks the member
  std::unique_ptr<UnpackedMember> unpacked_;
  std::uint64_t bytesRead_ = 0;
  bool damaged_ = false;  // a read failed: every later one fails alike
  // Every byte given so far, while they are few (kept for
  // ContinueFromStart); `keeping_` ends once more were read.
  std::string given_;
  bool keeping_ = true;
  // Given again before the next read's bytes, once continued from the start.
  std::string givenAgain_;
};

// A member opened for a look at its first lines (a series' catalogue
// reading the first line of each packed list), held for the reader that
// reads it whole next, the list's conversion: that reader goes on from where
// the look stopped (ArchiveMember::ContinueFromStart). Taken once, by
// whichever thread opens the source first; any other reader of the source
// opens the member afresh.
class HeldMember {
 public:
  explicit HeldMember(std::unique_ptr<ArchiveMember> member);
  ~HeldMember();
  HeldMember(const HeldMember&) = delete;
  HeldMember& operator=(const HeldMember&) = delete;

  // The member, when it is still held and can go on in blocks of
  // `blockSize`; nothing otherwise (it is then let go).
  std::unique_ptr<ArchiveMember> Take(std::size_t blockSize);

 private:
  std::mutex mutex_;
  std::unique_ptr<ArchiveMember> member_;
};

}  // namespace rosta::platform
