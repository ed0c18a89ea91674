#include "platform/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dos_names.h"
#include "platform/host_files.h"

namespace rosta::platform {

namespace {

// libarchive reads the file through its descriptor in blocks of this size.
constexpr std::size_t kArchiveBlockSize = std::size_t{64} * 1024;

// A reader that knows the formats a nodelist is packed in and nothing else,
// so that no other kind of file is taken apart.
struct archive* NewArchiveReader(FailureLocation location) {
  struct archive* const reader = archive_read_new();
  if (reader == nullptr) {
    Raise(failure_type::kOutOfMemory, location);
  }
  archive_read_support_format_zip(reader);
  archive_read_support_format_rar(reader);
  archive_read_support_format_rar5(reader);
  archive_read_support_format_lha(reader);
  archive_read_support_format_7zip(reader);
  return reader;
}

// The archive opened over a descriptor of its own; false when libarchive
// cannot read it.
bool OpenArchive(struct archive* reader, int fd) {
  return archive_read_open_fd(reader, fd, kArchiveBlockSize) == ARCHIVE_OK;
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
  archive_read_free(opened.reader);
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
    while ((status = archive_read_next_header(opened.reader, &entry)) == ARCHIVE_OK) {
      const char* const name = archive_entry_pathname(entry);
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
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(archive_, &entry);
    if (status == ARCHIVE_EOF) {
      Raise(failure_type::kFileNotFound, openLocation);
    }
    if (status != ARCHIVE_OK) {
      Raise(failure_type::kDamagedArchive, openLocation);
    }
    const char* const name = archive_entry_pathname(entry);
    if (name != nullptr && memberName == name) {
      break;
    }
  }
  if (archive_entry_size_is_set(entry) != 0 &&
      static_cast<std::uint64_t>(archive_entry_size(entry)) > kMaxMemberSize) {
    Raise(failure_type::kDamagedArchive, openLocation);
  }
}

ArchiveMember::~ArchiveMember() {
  CloseArchive({archive_, fd_});
}

std::size_t ArchiveMember::Read(char* into, std::size_t size, FailureLocation location) {
  const la_ssize_t n = archive_read_data(archive_, into, size);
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
