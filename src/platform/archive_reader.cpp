#include "platform/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos_names.h"
#include "platform/host_files.h"
#include "platform/processors.h"
#include "platform/unique_fd.h"
#include "platform/unpacker.h"
#include "platform/zip_directory.h"

namespace rosta::platform {

namespace {

// libarchive reads the file through its descriptor in blocks of this size.
constexpr std::size_t kArchiveBlockSize = std::size_t{64} * 1024;

// A member is unpacked ahead where its thread has a processor of its own
// beside the run's two conversions. On two processors the three threads
// taking turns were no faster than the reads unpacking the member (2.26 and
// 2.30 against 2.22 and 2.28 times diff, two runs of 101 paired rounds),
// and the block unpacked ahead and the thread's stack raised the peak
// memory by about 250 KiB.
constexpr int kThreadsBesideUnpacking = 2;

// libarchive is loaded when the run first reads an archive: a run on plain
// lists never loads it nor the chain of libraries it brings (XML, Unicode,
// compression, cryptography), which would double the program's start-up
// and memory. It is the library of the soname the program was built
// against, the one its package depends on.
struct ArchiveLibrary {
  decltype(&archive_read_support_format_7zip) support7zip;
  decltype(&archive_read_support_format_rar5) supportRar5;
  decltype(&archive_read_support_format_rar) supportRar;
  decltype(&archive_read_support_format_lha) supportLha;
  decltype(&archive_read_support_format_zip) supportZip;
  decltype(&archive_read_new) readNew;
  decltype(&archive_read_free) readFree;
  decltype(&archive_read_open_fd) openFd;
  decltype(&archive_read_next_header) nextHeader;
  decltype(&archive_read_data) readData;
  decltype(&archive_entry_pathname) entryPathname;
  decltype(&archive_entry_size_is_set) entrySizeIsSet;
  decltype(&archive_entry_size) entrySize;
  decltype(&archive_format) format;
  decltype(&archive_entry_filetype) entryFiletype;
  decltype(&archive_entry_hardlink) entryHardlink;
  decltype(&archive_entry_symlink) entrySymlink;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::optional<ArchiveLibrary> LoadArchiveLibrary() {
  void* const library = dlopen(ROSTA_ARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return std::nullopt;
  }
  ArchiveLibrary found{};
  if (Find(library, "archive_read_support_format_7zip", found.support7zip) &&
      Find(library, "archive_read_support_format_rar5", found.supportRar5) &&
      Find(library, "archive_read_support_format_rar", found.supportRar) &&
      Find(library, "archive_read_support_format_lha", found.supportLha) &&
      Find(library, "archive_read_support_format_zip", found.supportZip) &&
      Find(library, "archive_read_new", found.readNew) &&
      Find(library, "archive_read_free", found.readFree) &&
      Find(library, "archive_read_open_fd", found.openFd) &&
      Find(library, "archive_read_next_header", found.nextHeader) &&
      Find(library, "archive_read_data", found.readData) &&
      Find(library, "archive_entry_pathname", found.entryPathname) &&
      Find(library, "archive_entry_size_is_set", found.entrySizeIsSet) &&
      Find(library, "archive_entry_size", found.entrySize) &&
      Find(library, "archive_format", found.format) &&
      Find(library, "archive_entry_filetype", found.entryFiletype) &&
      Find(library, "archive_entry_hardlink", found.entryHardlink) &&
      Find(library, "archive_entry_symlink", found.entrySymlink)) {
    return found;  // the library stays loaded for the rest of the run
  }
  dlclose(library);
  return std::nullopt;
}

// Loaded once, by whichever thread reads an archive first.
const std::optional<ArchiveLibrary>& LoadedOnce() {
  static const std::optional<ArchiveLibrary> library = LoadArchiveLibrary();
  return library;
}

const ArchiveLibrary& Library(FailureLocation location) {
  if (!LoadedOnce()) {
    Raise(failure_type::kArchiveLibraryMissing, location);
  }
  return *LoadedOnce();
}

// What every step after the reader's making calls: the library is there.
const ArchiveLibrary& Archive() {
  return *LoadedOnce();
}
// Enough of the start of a file to know an ARC or ARJ archive by.
constexpr std::size_t kMarkBytes = 2;

// A reader that knows the formats a nodelist is packed in and nothing else,
// so that no other kind of file is taken apart.
struct archive* NewArchiveReader(FailureLocation location) {
  struct archive* const reader = Library(location).readNew();
  if (reader == nullptr) {
    Raise(failure_type::kOutOfMemory, location);
  }
  Archive().supportZip(reader);
  Archive().supportRar(reader);
  Archive().supportRar5(reader);
  Archive().supportLha(reader);
  Archive().support7zip(reader);
  return reader;
}

// The archive opened over a descriptor of its own; false when libarchive
// cannot read it.
bool OpenArchive(struct archive* reader, int fd) {
  return Archive().openFd(reader, fd, kArchiveBlockSize) == ARCHIVE_OK;
}

// The kind of an archive that only a program reads, by the first bytes of
// the file open on `fd`.
std::optional<UnpackedKind> ProgramReadKind(const UniqueFd& fd, const std::string& hostName,
                                            FailureLocation location) {
  std::array<char, kMarkBytes> mark{};
  const ssize_t n = pread(fd.Get(), mark.data(), mark.size(), 0);
  if (n < 0) {
    RaiseHostError(errno, hostName, location);
  }
  return UnpackedKindOf(std::string_view(mark.data(), static_cast<std::size_t>(n)));
}

}  // namespace

// An archive file and libarchive's reader of it, both let go together.
class OpenedArchive {
 public:
  OpenedArchive(UniqueFd fd, FailureLocation location)
      : fd_(std::move(fd)),
        tooManyEntries_(!ZipEntriesWithin(fd_.Get(), kMaxArchiveEntries)),
        reader_(NewArchiveReader(location)) {}
  ~OpenedArchive() { Archive().readFree(reader_); }
  OpenedArchive(const OpenedArchive&) = delete;
  OpenedArchive& operator=(const OpenedArchive&) = delete;

  struct archive* Reader() const {
    return reader_;
  }
  int Fd() const { return fd_.Get(); }
  // A ZIP archive whose central directory lists more entries than any
  // nodelist archive holds: libarchive would read all of it at once.
  bool TooManyEntries() const { return tooManyEntries_; }

 private:
  UniqueFd fd_;
  bool tooManyEntries_;
  struct archive* reader_;
};

namespace {

// In a solid archive libarchive cannot always skip a large entry, yet reads
// it correctly; so the data of an entry passed over is read and dropped
// there. False when the entry is damaged or larger than any nodelist.
bool PassOver(struct archive* reader) {
  if (Archive().format(reader) != ARCHIVE_FORMAT_7ZIP &&
      (Archive().format(reader) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_RAR) {
    return true;  // skipped by the next header's read
  }
  std::array<char, kArchiveBlockSize> dropped{};
  std::uint64_t total = 0;
  for (;;) {
    const la_ssize_t n = Archive().readData(reader, dropped.data(), dropped.size());
    if (n == 0) {
      return true;
    }
    total += static_cast<std::uint64_t>(n);
    if (n < 0 || total > kMaxMemberSize) {
      return false;
    }
  }
}

bool IsRegularEntry(archive_entry* entry) {
  return Archive().entryFiletype(entry) == AE_IFREG && Archive().entryHardlink(entry) == nullptr &&
         Archive().entrySymlink(entry) == nullptr;
}

ListedMember ListedOf(archive_entry* entry, const char* name) {
  std::optional<std::uint64_t> size;
  if (Archive().entrySizeIsSet(entry) != 0 && Archive().entrySize(entry) >= 0) {
    size = static_cast<std::uint64_t>(Archive().entrySize(entry));
  }
  return {name, IsRegularEntry(entry), false, size};
}

ArchiveListing ListLibarchive(UniqueFd fd, FailureLocation location) {
  OpenedArchive opened(std::move(fd), location);
  if (opened.TooManyEntries()) {
    return {ArchiveState::TooManyEntries};
  }
  if (!OpenArchive(opened.Reader(), opened.Fd())) {
    return {ArchiveState::Damaged};
  }
  ArchiveListing listing;
  archive_entry* entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = Archive().nextHeader(opened.Reader(), &entry)) == ARCHIVE_OK) {
    if (listing.members.size() == kMaxArchiveEntries) {
      return {ArchiveState::TooManyEntries};
    }
    const char* const name = Archive().entryPathname(entry);
    if (name == nullptr || !PassOver(opened.Reader())) {
      return {ArchiveState::Damaged};
    }
    listing.members.push_back(ListedOf(entry, name));
  }
  if (status != ARCHIVE_EOF) {
    return {ArchiveState::Damaged};
  }
  return listing;
}

}  // namespace

// The file is opened once for its kind and libarchive's reading; a program
// that reads it opens it by its name.
ArchiveListing ListArchiveMembers(const std::string& archiveName, FailureLocation location) {
  const std::string hostName = ResolveHostPath(archiveName);
  UniqueFd fd(OpenHost(hostName, O_RDONLY, location));
  if (const auto kind = ProgramReadKind(fd, hostName, location)) {
    fd = UniqueFd();
    return UnpackedListing(*kind, hostName);
  }
  return ListLibarchive(std::move(fd), location);
}

// A member unpacked a block ahead of its reader by a thread of its own,
// which takes the archive's reader over once the member is found. Each
// block is what one libarchive read of the reader's size gives (a block is
// short only at the member's end, and a failure within it drops it), so the
// reader gets the same bytes, end and failure in the same blocks either
// way. The thread unpacks into a block of its own and hands it over whole,
// the two blocks changing places, so that no block is copied: the reader
// leaves its block for the thread when it waits (the inflate is the slower
// of the two, so it mostly does), and the thread goes on to the next block
// at once rather than wait for the reader to wake and take it.
ByteBlock BlockOf(std::size_t size) {
  ByteBlock block;
  block.Reserve(size);
  return block;
}

class UnpackingAhead {
 public:
  // Blocks of `blockSize` bytes; the first one's unpacked bytes begin
  // `firstOffset` bytes in, after what the reader has of it already.
  UnpackingAhead(struct archive* reader, std::size_t blockSize, std::size_t firstOffset)
      : reader_(reader),
        blockSize_(blockSize),
        firstOffset_(firstOffset),
        block_(BlockOf(blockSize)),
        thread_([this] { Unpack(); }) {}
  ~UnpackingAhead() {
    {
      const std::scoped_lock lock(mutex_);
      stopping_ = true;
    }
    taken_.notify_one();
    thread_.join();
  }
  UnpackingAhead(const UnpackingAhead&) = delete;
  UnpackingAhead& operator=(const UnpackingAhead&) = delete;

  // The next block, in place of `into` (a block of the same size), as
  // libarchive's read of the block size gives it: its size, 0 after the
  // end, negative for a damaged member; the end and a failure are given
  // again to every later read.
  la_ssize_t Read(ByteBlock& into) {
    std::unique_lock lock(mutex_);
    if (!ready_ && !delivered_) {
      waiting_ = &into;
    }
    made_.wait(lock, [this] { return delivered_ || ready_; });
    if (delivered_) {
      const la_ssize_t size = *delivered_;
      delivered_.reset();
      return size;
    }
    waiting_ = nullptr;
    const la_ssize_t size = size_;
    if (size <= 0) {
      return size;
    }
    std::swap(into, block_);
    ready_ = false;
    lock.unlock();
    taken_.notify_one();
    return size;
  }

 private:
  // The thread: a block at a time, until the member ends or fails or the
  // reader is let go. A block goes straight to a reader waiting for it;
  // otherwise it waits in the thread's hands until taken.
  void Unpack() {
    PlaceRunHelper();
    for (std::size_t offset = firstOffset_;; offset = 0) {
      const la_ssize_t size =
          Archive().readData(reader_, block_.data() + offset, blockSize_ - offset);
      std::unique_lock lock(mutex_);
      if (size > 0 && waiting_ != nullptr) {
        std::swap(*waiting_, block_);
        waiting_ = nullptr;
        delivered_ = size;
        made_.notify_one();
        continue;
      }
      size_ = size;
      ready_ = true;
      made_.notify_one();
      if (size <= 0) {
        return;  // nothing follows the end or a failure
      }
      taken_.wait(lock, [this] { return !ready_ || stopping_; });
      if (stopping_) {
        return;
      }
    }
  }

  struct archive* reader_;
  std::size_t blockSize_;
  std::size_t firstOffset_;
  ByteBlock block_;  // the thread's, until handed over
  std::mutex mutex_;
  std::condition_variable made_;         // a block is ready or delivered
  std::condition_variable taken_;        // the block was taken, or the reader let go
  ByteBlock* waiting_ = nullptr;         // the block of a reader waiting for one
  std::optional<la_ssize_t> delivered_;  // a block handed over there, not yet seen
  la_ssize_t size_ = 0;                  // of the block waiting in block_
  bool ready_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything it uses is there
};

ArchiveMember::ArchiveMember(const std::string& archiveName, const std::string& memberName,
                             FailureLocation openLocation, Unpacking unpacking,
                             std::size_t blockSize) {
  const std::string hostName = ResolveHostPath(archiveName);
  UniqueFd fd(OpenHost(hostName, O_RDONLY, openLocation));
  if (const auto kind = ProgramReadKind(fd, hostName, openLocation)) {
    fd = UniqueFd();
    unpacked_ = std::make_unique<UnpackedMember>(*kind, hostName, memberName, openLocation);
    return;
  }
  opened_ = std::make_unique<OpenedArchive>(std::move(fd), openLocation);
  FindMember(memberName, openLocation);
  if (unpacking == Unpacking::Ahead && ProcessorForAHelper(kThreadsBesideUnpacking)) {
    UnpackAhead(blockSize, 0);
  }
}

// Without a thread to be had, the reads unpack the member themselves.
void ArchiveMember::UnpackAhead(std::size_t blockSize, std::size_t firstOffset) {
  try {
    ahead_ = std::make_unique<UnpackingAhead>(opened_->Reader(), blockSize, firstOffset);
  } catch (const std::system_error&) {
    ahead_.reset();
  }
}

bool ArchiveMember::CanContinueFromStart(std::size_t blockSize) const {
  return opened_ && !ahead_ && keeping_ && given_.size() < blockSize;
}

void ArchiveMember::ContinueFromStart(Unpacking unpacking, std::size_t blockSize) {
  givenAgain_ = std::move(given_);
  given_ = std::string();
  keeping_ = false;
  if (unpacking == Unpacking::Ahead && ProcessorForAHelper(kThreadsBesideUnpacking)) {
    UnpackAhead(blockSize, givenAgain_.size());
  }
}

void ArchiveMember::FindMember(const std::string& memberName, FailureLocation openLocation) {
  if (opened_->TooManyEntries()) {
    Raise(failure_type::kTooManyEntries, openLocation);
  }
  if (!OpenArchive(opened_->Reader(), opened_->Fd())) {
    Raise(failure_type::kDamagedArchive, openLocation);
  }
  archive_entry* entry = nullptr;
  for (std::size_t entries = 1;; ++entries) {
    const int status = Archive().nextHeader(opened_->Reader(), &entry);
    if (status == ARCHIVE_EOF) {
      Raise(failure_type::kFileNotFound, openLocation);
    }
    if (status != ARCHIVE_OK) {
      Raise(failure_type::kDamagedArchive, openLocation);
    }
    if (entries > kMaxArchiveEntries) {
      Raise(failure_type::kTooManyEntries, openLocation);
    }
    const char* const name = Archive().entryPathname(entry);
    if (name != nullptr && memberName == name && IsRegularEntry(entry)) {
      break;
    }
    if (!PassOver(opened_->Reader())) {
      Raise(failure_type::kDamagedArchive, openLocation);
    }
  }
  if (Archive().entrySizeIsSet(entry) != 0 &&
      static_cast<std::uint64_t>(Archive().entrySize(entry)) > kMaxMemberSize) {
    Raise(failure_type::kDamagedArchive, openLocation);
  }
}

ArchiveMember::~ArchiveMember() = default;

HeldMember::HeldMember(std::unique_ptr<ArchiveMember> member) : member_(std::move(member)) {}

HeldMember::~HeldMember() = default;

std::unique_ptr<ArchiveMember> HeldMember::Take(std::size_t blockSize) {
  std::unique_ptr<ArchiveMember> member;
  {
    const std::scoped_lock lock(mutex_);
    member = std::move(member_);
  }
  if (!member || !member->CanContinueFromStart(blockSize)) {
    return nullptr;
  }
  return member;
}

std::size_t ArchiveMember::Read(ByteBlock& block, FailureLocation location) {
  if (unpacked_) {
    return Counted(unpacked_->Read(block.data(), block.size(), location), location);
  }
  // The bytes of a look go first, then the rest of the block; a failure
  // there drops the whole block, as a read of the member opened afresh would.
  const std::size_t again = givenAgain_.size();
  const std::size_t n = ReadArchive(block, again, location);
  if (again == 0) {
    KeepGiven(block.data(), n);
    return n;
  }
  std::memcpy(block.data(), givenAgain_.data(), again);
  givenAgain_ = std::string();
  return again + n;
}

std::size_t ArchiveMember::ReadArchive(ByteBlock& block, std::size_t offset,
                                       FailureLocation location) {
  // A damaged member stays damaged: libarchive may give a later read the
  // bytes after the damage, or an end, and a reader that read on would take
  // the member for whole but short.
  if (damaged_) {
    Raise(failure_type::kDamagedArchive, location);
  }
  const la_ssize_t n =
      ahead_ ? ahead_->Read(block)
             : Archive().readData(opened_->Reader(), block.data() + offset, block.size() - offset);
  if (n < 0) {
    damaged_ = true;
    Raise(failure_type::kDamagedArchive, location);
  }
  return Counted(static_cast<std::size_t>(n), location);
}

// A look reads a few kilobytes; a reader of the whole member, blocks of
// far more, which are not kept.
void ArchiveMember::KeepGiven(const char* bytes, std::size_t size) {
  constexpr std::size_t kMostKept = std::size_t{64} * 1024;
  if (!keeping_) {
    return;
  }
  if (given_.size() + size > kMostKept) {
    keeping_ = false;
    given_ = std::string();
    return;
  }
  given_.append(bytes, size);
}

// The size a header states may lie; the bytes unpacked are what count.
std::size_t ArchiveMember::Counted(std::size_t bytes, FailureLocation location) {
  bytesRead_ += bytes;
  if (bytesRead_ > kMaxMemberSize) {
    Raise(failure_type::kDamagedArchive, location);
  }
  return bytes;
}

}  // namespace rosta::platform
