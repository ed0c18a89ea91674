/*
 * Tells whether a ZIP archive lists more entries than a limit, holding no more of it than its tail
 * and one entry header at a time. FindDirectory looks for the end record in the tail and turns to
 * Zip64Directory when a figure is at its marker; CountEntries then hops from header to header. The
 * stated count is tested first, then the headers really there. A file without a readable end
 * record passes. Reads use pread, so the descriptor's own position stays where the caller left it.
 */
#include "platform/zip_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace rosta::platform {

namespace {

constexpr std::string_view kEndSignature = "PK\x05\x06";
constexpr std::string_view kZip64LocatorSignature = "PK\x06\x07";
constexpr std::string_view kZip64EndSignature = "PK\x06\x06";
constexpr std::string_view kEntrySignature = "PK\x01\x02";
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kEntryFixedSize = 46;
// A field filled with ones says that the real figure stands in the ZIP64 end record.
constexpr std::uint64_t kZip64Marker16 = 0xFFFF;
constexpr std::uint64_t kZip64Marker32 = 0xFFFFFFFF;

// Starts from the last byte, the highest: 34 12 (hex) gives 0x1234. The cast keeps bytes from 0x80
// up from being extended with their sign.
std::uint64_t Little(const char* bytes, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = size; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  }
  return value;
}

// Asks again after a short read. The end of the file before `size` bytes is a failure, like an
// error, so callers never use a half-filled buffer.
bool ReadAt(int fd, std::uint64_t offset, char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

struct CentralDirectory {
  std::uint64_t entries;
  std::uint64_t size;
  std::uint64_t offset;
  std::uint64_t end;  // where the end record begins
};

// The ZIP64 end record's figures, where the end record says they are there.
std::optional<CentralDirectory> Zip64Directory(int fd, std::uint64_t endAt) {
  std::array<char, kZip64LocatorSize> locator{};
  std::array<char, kZip64EndSize> end{};
  // The locator stands right before the end record; the first test keeps the subtraction from
  // wrapping below zero.
  if (endAt < kZip64LocatorSize ||
      !ReadAt(fd, endAt - kZip64LocatorSize, locator.data(), locator.size()) ||
      std::string_view(locator.data(), 4) != kZip64LocatorSignature) {
    return std::nullopt;
  }
  const std::uint64_t recordAt = Little(locator.data() + 8, 8);
  if (!ReadAt(fd, recordAt, end.data(), end.size()) ||
      std::string_view(end.data(), 4) != kZip64EndSignature) {
    return std::nullopt;
  }
  // Here `end` is the ZIP64 record's own place, since the directory lies before that record.
  return CentralDirectory{Little(end.data() + 32, 8), Little(end.data() + 40, 8),
                          Little(end.data() + 48, 8), recordAt};
}

// The figures of the last end record in the file's last 64 KiB and 22 bytes.
std::optional<CentralDirectory> FindDirectory(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) < kEndSize) {
    return std::nullopt;
  }
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, kEndSize + kLongestComment);
  std::vector<char> tail(tailSize);
  if (!ReadAt(fd, fileSize - tailSize, tail.data(), tail.size())) {
    return std::nullopt;
  }
  // Backwards from the last place a whole record fits: a tail of 100 bytes starts at 78 and goes
  // down to 0, included.
  for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    if (std::string_view(tail.data() + at, 4) != kEndSignature) {
      continue;
    }
    const char* const end = tail.data() + at;
    // The place in the tail is made a place in the file: of 100000 bytes the tail begins at 34443,
    // so 65535 in it is 99978.
    CentralDirectory directory{Little(end + 10, 2), Little(end + 12, 4), Little(end + 16, 4),
                               fileSize - tailSize + at};
    // An archive may truly have 65535 entries, so when no ZIP64 record is found the plain figures
    // stand.
    if (directory.entries == kZip64Marker16 || directory.size == kZip64Marker32 ||
        directory.offset == kZip64Marker32) {
      if (auto zip64 = Zip64Directory(fd, directory.end)) {
        return zip64;
      }
    }
    return directory;
  }
  return std::nullopt;
}

// The entries found where the directory begins, counted up to one more
// than `maxEntries`.
std::size_t CountEntries(int fd, std::uint64_t at, std::size_t maxEntries) {
  std::size_t entries = 0;
  std::array<char, kEntryFixedSize> fixed{};
  while (entries <= maxEntries && ReadAt(fd, at, fixed.data(), fixed.size()) &&
         std::string_view(fixed.data(), 4) == kEntrySignature) {
    ++entries;
    // The lengths of the name, extra field and comment follow the fixed part: a name of 8 bytes
    // alone makes a step of 54. Each step is at least 46, so the walk always moves on.
    at += kEntryFixedSize + Little(fixed.data() + 28, 2) + Little(fixed.data() + 30, 2) +
          Little(fixed.data() + 32, 2);
  }
  return entries;
}

}  // namespace

bool ZipEntriesWithin(int fd, std::size_t maxEntries) {
  const std::optional<CentralDirectory> directory = FindDirectory(fd);
  if (!directory) {
    return true;
  }
  // Refuses on the stated count before any header is read; a record that states too few is caught
  // by the counts below.
  if (directory->entries > maxEntries) {
    return false;
  }
  // Where the directory lies before its end record, as libarchive looks
  // for it, and where the record says it begins (they differ for an archive
  // with bytes before it).
  const std::uint64_t before =
      directory->size <= directory->end ? directory->end - directory->size : directory->offset;
  // A place where no entry header stands counts 0, so the wrong one of the two does not refuse the
  // archive.
  return CountEntries(fd, before, maxEntries) <= maxEntries &&
         CountEntries(fd, directory->offset, maxEntries) <= maxEntries;
}

}  // namespace rosta::platform
