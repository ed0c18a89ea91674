#include "platform/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "platform/dos_names.h"
#include "platform/host_files.h"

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
  decltype(&archive_read_new) readNew;
  decltype(&archive_read_free) readFree;
  decltype(&archive_read_support_format_zip) supportZip;
  decltype(&archive_read_support_format_rar) supportRar;
  decltype(&archive_read_support_format_rar5) supportRar5;
  decltype(&archive_read_support_format_lha) supportLha;
  decltype(&archive_read_support_format_7zip) support7zip;
  decltype(&archive_read_open_fd) openFd;
  decltype(&archive_read_next_header) nextHeader;
  decltype(&archive_read_data) readData;
  decltype(&archive_entry_pathname) entryPathname;
  decltype(&archive_entry_size_is_set) entrySizeIsSet;
  decltype(&archive_entry_size) entrySize;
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
  if (Find(library, "archive_read_new", found.readNew) &&
      Find(library, "archive_read_free", found.readFree) &&
      Find(library, "archive_read_support_format_zip", found.supportZip) &&
      Find(library, "archive_read_support_format_rar", found.supportRar) &&
      Find(library, "archive_read_support_format_rar5", found.supportRar5) &&
      Find(library, "archive_read_support_format_lha", found.supportLha) &&
      Find(library, "archive_read_support_format_7zip", found.support7zip) &&
      Find(library, "archive_read_open_fd", found.openFd) &&
      Find(library, "archive_read_next_header", found.nextHeader) &&
      Find(library, "archive_read_data", found.readData) &&
      Find(library, "archive_entry_pathname", found.entryPathname) &&
      Find(library, "archive_entry_size_is_set", found.entrySizeIsSet) &&
      Find(library, "archive_entry_size", found.entrySize)) {
    return found;  // the library stays loaded for the rest of the run
  }
  dlclose(library);
  return std::nullopt;
}

// Loaded once, by whichever thread reads an archive first.
const ArchiveLibrary& Library(FailureLocation location) {
  static const std::optional<ArchiveLibrary> library = LoadArchiveLibrary();
  if (!library) {
    Raise(failure_type::kArchiveLibraryMissing, location);
  }
  return *library;
}

// A reader that knows the formats a nodelist is packed in and nothing else,
// so that no other kind of file is taken apart.
struct archive* NewArchiveReader(FailureLocation location) {
  const ArchiveLibrary& library = Library(location);
  struct archive* const reader = library.readNew();
  if (reader == nullptr) {
    Raise(failure_type::kOutOfMemory, location);
  }
  library.supportZip(reader);
  library.supportRar(reader);
  library.supportRar5(reader);
  library.supportLha(reader);
  library.support7zip(reader);
  return reader;
}

// The archive opened over a descriptor of its own; false when libarchive
// cannot read it.
bool OpenArchive(struct archive* reader, int fd) {
  return Library(0).openFd(reader, fd, kArchiveBlockSize) == ARCHIVE_OK;
}

struct OpenedArchive {
  struct archive* reader;
  int fd;
};

OpenedArchive OpenArchiveFile(const std::string& archiveName, FailureLocation location) {
  const int fd = OpenHost(ResolveHostPath(archiveName), O_RDONLY, location);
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
  Library(0).readFree(opened.reader);
  close(opened.fd);
}

}  // namespace

std::optional<std::vector<std::string>> ArchiveMemberNames(const std::string& archiveName,
                                                           FailureLocation location) {
  const OpenedArchive opened = OpenArchiveFile(archiveName, location);
  std::optional<std::vector<std::string>> names;
  if (OpenArchive(opened.reader, opened.fd)) {
    names.emplace();
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    const ArchiveLibrary& library = Library(location);
    while ((status = library.nextHeader(opened.reader, &entry)) == ARCHIVE_OK) {
      const char* const name = library.entryPathname(entry);
      names->emplace_back(name == nullptr ? "" : name);
    }
    if (status != ARCHIVE_EOF) {
      names.reset();
    }
  }
  CloseArchive(opened);
  return names;
}

ArchiveMember::ArchiveMember(const std::string& archiveName, const std::string& memberName,
                             FailureLocation openLocation) {
  const OpenedArchive opened = OpenArchiveFile(archiveName, openLocation);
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
  const ArchiveLibrary& library = Library(openLocation);
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = library.nextHeader(archive_, &entry);
    if (status == ARCHIVE_EOF) {
      Raise(failure_type::kFileNotFound, openLocation);
    }
    if (status != ARCHIVE_OK) {
      Raise(failure_type::kDamagedArchive, openLocation);
    }
    const char* const name = library.entryPathname(entry);
    if (name != nullptr && memberName == name) {
      break;
    }
  }
  if (library.entrySizeIsSet(entry) != 0 &&
      static_cast<std::uint64_t>(library.entrySize(entry)) > kMaxMemberSize) {
    Raise(failure_type::kDamagedArchive, openLocation);
  }
}

ArchiveMember::~ArchiveMember() {
  CloseArchive({archive_, fd_});
}

std::size_t ArchiveMember::Read(char* into, std::size_t size, FailureLocation location) {
  const la_ssize_t n = Library(location).readData(archive_, into, size);
  if (n < 0) {
    Raise(failure_type::kDamagedArchive, location);
  }
  bytesRead_ += static_cast<std::uint64_t>(n);
  // The size a header states may lie; the bytes unpacked are what count.
  if (bytesRead_ > kMaxMemberSize) {
    Raise(failure_type::kDamagedArchive, location);
  }
  return static_cast<std::size_t>(n);
}

}  // namespace rosta::platform
