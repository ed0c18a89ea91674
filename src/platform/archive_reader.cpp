#include "platform/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "platform/dos_names.h"
#include "platform/host_files.h"
#include "platform/unpacker.h"

namespace rosta::platform {

namespace {

// libarchive reads the file through its descriptor in blocks of this size.
constexpr std::size_t kArchiveBlockSize = std::size_t{64} * 1024;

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

struct OpenedArchive {
  struct archive* reader;
  int fd;
};

OpenedArchive OpenArchiveFile(const std::string& hostName, FailureLocation location) {
  const int fd = OpenHost(hostName, O_RDONLY, location);
  struct archive* reader = nullptr;
  try {
    reader = NewArchiveReader(location);
  } catch (...) {
    close(fd);
    throw;
  }
  return {reader, fd};
}

void CloseArchive(OpenedArchive opened) {
  if (opened.reader != nullptr) {
    Archive().readFree(opened.reader);
  }
  if (opened.fd >= 0) {
    close(opened.fd);
  }
}

// The kind of an archive that only a program reads, by its first bytes.
std::optional<UnpackedKind> ProgramReadKind(const std::string& hostName, FailureLocation location) {
  const int fd = OpenHost(hostName, O_RDONLY, location);
  std::array<char, kMarkBytes> mark{};
  const ssize_t n = pread(fd, mark.data(), mark.size(), 0);
  close(fd);
  if (n < 0) {
    RaiseHostError(errno, hostName, location);
  }
  return UnpackedKindOf(std::string_view(mark.data(), static_cast<std::size_t>(n)));
}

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

ArchiveListing ListLibarchive(const std::string& hostName,
                              const std::function<bool(std::string_view)>& wanted,
                              FailureLocation location) {
  const OpenedArchive opened = OpenArchiveFile(hostName, location);
  ArchiveListing listing{ArchiveState::Damaged, {}};
  if (OpenArchive(opened.reader, opened.fd)) {
    archive_entry* entry = nullptr;
    std::size_t entries = 0;
    int status = ARCHIVE_OK;
    while ((status = Archive().nextHeader(opened.reader, &entry)) == ARCHIVE_OK) {
      if (++entries > kMaxArchiveEntries) {
        status = ARCHIVE_FATAL;
        break;
      }
      const char* const name = Archive().entryPathname(entry);
      if (name != nullptr && IsRegularEntry(entry) && wanted(name)) {
        listing.names.emplace_back(name);
      }
      if (!PassOver(opened.reader)) {
        status = ARCHIVE_FATAL;
        break;
      }
    }
    if (status == ARCHIVE_EOF) {
      listing.state = ArchiveState::Read;
    } else {
      listing.names.clear();
    }
  }
  CloseArchive(opened);
  return listing;
}

}  // namespace

ArchiveListing ListArchive(const std::string& archiveName,
                           const std::function<bool(std::string_view)>& wanted,
                           FailureLocation location) {
  const std::string hostName = ResolveHostPath(archiveName);
  if (const auto kind = ProgramReadKind(hostName, location)) {
    if (!UnpackerInstalled(*kind)) {
      return {ArchiveState::NoUnpacker, {}, std::string(UnpackerPackage(*kind))};
    }
    auto names = UnpackedNames(*kind, hostName, wanted);
    if (!names) {
      return {ArchiveState::Damaged, {}};
    }
    return {ArchiveState::Read, std::move(*names)};
  }
  return ListLibarchive(hostName, wanted, location);
}

ArchiveMember::ArchiveMember(const std::string& archiveName, const std::string& memberName,
                             FailureLocation openLocation) {
  const std::string hostName = ResolveHostPath(archiveName);
  if (const auto kind = ProgramReadKind(hostName, openLocation)) {
    unpacked_ = std::make_unique<UnpackedMember>(*kind, hostName, memberName, openLocation);
    return;
  }
  const OpenedArchive opened = OpenArchiveFile(hostName, openLocation);
  archive_ = opened.reader;
  fd_ = opened.fd;
  // The destructor does not run for a constructor that fails.
  try {
    FindMember(memberName, openLocation);
  } catch (...) {
    CloseArchive(opened);
    throw;
  }
}

void ArchiveMember::FindMember(const std::string& memberName, FailureLocation openLocation) {
  if (!OpenArchive(archive_, fd_)) {
    Raise(failure_type::kDamagedArchive, openLocation);
  }
  archive_entry* entry = nullptr;
  for (std::size_t entries = 1;; ++entries) {
    const int status = Archive().nextHeader(archive_, &entry);
    if (status == ARCHIVE_EOF) {
      Raise(failure_type::kFileNotFound, openLocation);
    }
    if (status != ARCHIVE_OK || entries > kMaxArchiveEntries) {
      Raise(failure_type::kDamagedArchive, openLocation);
    }
    const char* const name = Archive().entryPathname(entry);
    if (name != nullptr && memberName == name && IsRegularEntry(entry)) {
      break;
    }
    if (!PassOver(archive_)) {
      Raise(failure_type::kDamagedArchive, openLocation);
    }
  }
  if (Archive().entrySizeIsSet(entry) != 0 &&
      static_cast<std::uint64_t>(Archive().entrySize(entry)) > kMaxMemberSize) {
    Raise(failure_type::kDamagedArchive, openLocation);
  }
}

ArchiveMember::~ArchiveMember() {
  CloseArchive({archive_, fd_});
}

std::size_t ArchiveMember::Read(char* into, std::size_t size, FailureLocation location) {
  if (unpacked_) {
    return Counted(unpacked_->Read(into, size, location), location);
  }
  const la_ssize_t n = Archive().readData(archive_, into, size);
  if (n < 0) {
    Raise(failure_type::kDamagedArchive, location);
  }
  return Counted(static_cast<std::size_t>(n), location);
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
