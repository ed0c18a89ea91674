// The writer of files.h, TextWriter, and the check that a name could be
// written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dos_names.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/unique_fd.h"

namespace rosta::platform {

namespace {

int WriteModeFlags(WriteMode mode) {
  switch (mode) {
    case WriteMode::Create:
      return O_CREAT | O_TRUNC;
    case WriteMode::CreateNew:
      return O_CREAT | O_EXCL;
    case WriteMode::Append:
      return O_CREAT | O_APPEND;
  }
  return 0;
}

// Writes all bytes, through interruptions and short writes; the count of
// bytes written before an error, or the whole size.
std::size_t WriteAll(int fd, const char* data, std::size_t size, int& error) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      error = n < 0 ? errno : EIO;  // a device that takes nothing would loop forever
      return written;
    }
    written += static_cast<std::size_t>(n);
  }
  return size;
}

}  // namespace

TextWriter::TextWriter(const std::string& name, WriteMode mode, FailureLocation openLocation,
                       Links links, std::size_t blockSize) {
  NameListing fresh;
  Open(fresh, name, mode, openLocation, links, blockSize);
}

TextWriter::TextWriter(NameListing& names, const std::string& name, WriteMode mode,
                       FailureLocation openLocation, Links links, std::size_t blockSize) {
  Open(names, name, mode, openLocation, links, blockSize);
}

void TextWriter::Open(NameListing& names, const std::string& name, WriteMode mode,
                      FailureLocation openLocation, Links links, std::size_t blockSize) {
  AtStep(openLocation, [&] {
    ReserveBuffers(blockSize);
    hostPath_ = names.ResolveHostPath(name);
    fd_.Reset(OpenHostForWriting(hostPath_, O_WRONLY | WriteModeFlags(mode) | LinkFlags(links),
                                 openLocation, links == Links::Refused));
  });
}

TextWriter::TextWriter(int fd, FailureLocation openLocation, std::string hostPath,
                       std::size_t blockSize)
    : hostPath_(std::move(hostPath)) {
  UniqueFd taken(fd);
  AtStep(openLocation, [&] { ReserveBuffers(blockSize); });
  fd_ = std::move(taken);
}

void TextWriter::ReserveBuffers(std::size_t blockSize) {
  buffer_.Reserve(blockSize);
  laterLocations_.reserve(16);
}

TextWriter::~TextWriter() {
  if (fd_.IsOpen()) {
    int ignored = 0;
    WriteAll(fd_.Get(), buffer_.data(), used_, ignored);
  }
}

void TextWriter::WriteLine(std::string_view line, FailureLocation location) {
  std::memcpy(LineRoom(line.size(), location), line.data(), line.size());
}

// The buffer remembers which step wrote which of its bytes: the location of
// its first bytes, then every change of location with the offset where it
// happened. A failed write is raised at the step whose bytes were the first
// to be lost, as an unbuffered write would have failed there.
char* TextWriter::PlaceAtChange(std::size_t size, FailureLocation location) {
  if (used_ + size > buffer_.size()) {
    Flush();
    if (size > buffer_.size()) {
      AtStep(location, [&] { buffer_.Reserve(size); });  // a line longer than a block
    }
  }
  if (used_ == 0) {
    pendingLocation_ = location;
    laterLocations_.clear();
  } else if (location != lastLocation_) {
    AtStep(location, [&] { laterLocations_.emplace_back(used_, location); });
  }
  lastLocation_ = location;
  char* const at = buffer_.data() + used_;
  used_ += size;
  return at;
}

FailureLocation TextWriter::LocationOfByte(std::size_t offset) const {
  FailureLocation location = pendingLocation_;
  for (const auto& [start, later] : laterLocations_) {
    if (start > offset) {
      break;
    }
    location = later;
  }
  return location;
}

void TextWriter::Flush() {
  if (used_ == 0) {
    return;
  }
  int error = 0;
  const std::size_t size = used_;
  const std::size_t written = WriteAll(fd_.Get(), buffer_.data(), size, error);
  const FailureLocation location = LocationOfByte(written);
  // What could not be written is lost either way; keeping it would only have
  // the destructor try again.
  used_ = 0;
  laterLocations_.clear();
  if (written < size) {
    RaiseHostError(error, hostPath_, location);
  }
}

void TextWriter::StartWriteBack() {
  Flush();
  // A device or a pipe has nothing to write back: the answer is not looked at.
  [[maybe_unused]] const int started = sync_file_range(fd_.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TextWriter::Sync(FailureLocation location) {
  Flush();
  if (fsync(fd_.Get()) != 0 && errno != EINVAL && errno != EROFS) {
    RaiseHostError(errno, hostPath_, location);
  }
}

void TextWriter::Close(FailureLocation location) {
  Flush();
  CloseFile(fd_, hostPath_, location);
}

void TextWriter::Abandon() {
  used_ = 0;
  laterLocations_.clear();
  fd_.Reset();
}

void CheckWritable(const std::string& name, FailureLocation location) {
  NameListing fresh;
  CheckWritable(fresh, name, location);
}

namespace {

// Whether the file is there and opens to be written; false when it is not
// there, also when it went between the look and the opening: a run beside
// this one in the same directory removes its work files as it ends.
bool ThereAndWritable(const std::string& hostPath, FailureLocation location) {
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      RaiseHostError(errno, hostPath, location);
    }
    return false;
  }
  try {
    const UniqueFd checked(
        OpenHostForWriting(hostPath, O_WRONLY | O_APPEND, location, false, Pipes::ThatAreRead));
  } catch (const Failure&) {
    if (stat(hostPath.c_str(), &info) != 0 && errno == ENOENT) {
      return false;
    }
    throw;
  }
  return true;
}

}  // namespace

void CheckWritable(NameListing& names, const std::string& name, FailureLocation location) {
  AtStep(location, [&] {
    const std::string hostPath = names.ResolveHostPath(name);
    // Not there: it would be created in its directory.
    if (!ThereAndWritable(hostPath, location) &&
        access(std::string(DirectoryPart(hostPath)).c_str(), W_OK | X_OK) != 0) {
      RaiseHostError(errno, hostPath, location);
    }
  });
}

}  // namespace rosta::platform
