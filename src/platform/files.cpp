#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "platform/archive_reader.h"
#include "platform/dos_names.h"
#include "platform/host_files.h"
#include "platform/host_text.h"

namespace rosta::platform {

namespace {

constexpr char kEndOfFileMark = '\x1A';

bool IsDirectory(std::string_view path) {
  struct stat info {};
  return stat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The failure type of a host error. The numbers an operator knows from DOS
// come first; the host reports kinds DOS never had, and those have numbers of
// our own (see failure.h): 57 a device error (EIO), 80 a file in use (EBUSY,
// ETXTBSY), 81 too many links (ELOOP, EMLINK), 68 no such device (ENODEV,
// ENXIO), 86 a reader gone (EPIPE), 51 anything else.
FailureType FailureTypeOf(int error, std::string_view hostPath) {
  using namespace failure_type;
  switch (error) {
    case ENOENT:
      return IsDirectory(DirectoryPart(hostPath)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    // A file made new where the name is taken: DOS refused it as access denied.
    case EEXIST:
      return kAccessDenied;
    case EROFS:
      return kWriteProtected;
    case EXDEV:
      return kCrossDeviceRename;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileName;
    case EIO:
      return kDeviceError;
    case EBUSY:
    case ETXTBSY:
      return kFileInUse;
    case ELOOP:
    case EMLINK:
      return kTooManyLinks;
    case ENODEV:
    case ENXIO:
      return kNoSuchDrive;
    case EPIPE:
      return kReaderGone;
    default:
      return kOtherHostError;
  }
}

}  // namespace

void RaiseHostError(int error, std::string_view hostPath, FailureLocation location) {
  Failure failure{FailureTypeOf(error, hostPath), location, FromHost(hostPath)};
  failure.hostError = error;
  throw failure;
}

void NameTheFile(Failure& failure, std::string_view hostPath) {
  if (failure.file.empty()) {
    failure.file = FromHost(hostPath);
  }
}

namespace {

// Runs a file operation so that memory running out inside it is reported at
// the operation's own step.
template <typename Operation>
auto AtStep(FailureLocation location, Operation operation) {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    Raise(failure_type::kOutOfMemory, location);
  }
}

}  // namespace

int OpenHost(const std::string& hostPath, int flags, FailureLocation location) {
  int fd;
  do {
    fd = open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    RaiseHostError(errno, hostPath, location);
  }
  return fd;
}

int OpenHostForWriting(const std::string& hostPath, int flags, FailureLocation location,
                       bool linksRefused, Pipes pipes) {
  int fd;
  do {
    fd = open(hostPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // A FIFO that nobody reads, or a socket.
    RaiseHostError(errno == ENXIO ? EACCES : errno, hostPath, location);
  }
  struct stat info {};
  int refusal = fstat(fd, &info) != 0 ? errno : 0;
  const bool written = S_ISREG(info.st_mode) || S_ISCHR(info.st_mode) ||
                       (pipes == Pipes::ThatAreRead && S_ISFIFO(info.st_mode));
  if (refusal == 0 && !written) {
    refusal = EACCES;
  } else if (refusal == 0 && linksRefused && S_ISREG(info.st_mode) && info.st_nlink > 1) {
    refusal = ELOOP;
  } else if (refusal == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    refusal = errno;
  }
  if (refusal != 0) {
    close(fd);
    RaiseHostError(refusal, hostPath, location);
  }
  return fd;
}

namespace {

int LinkFlags(Links links) {
  return links == Links::Refused ? O_NOFOLLOW : 0;
}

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

bool IsListed(int directoryFd, const char* hostName, Listing listing) {
  struct stat info {};
  if (listing == Listing::RegularFiles) {
    return fstatat(directoryFd, hostName, &info, 0) == 0 && S_ISREG(info.st_mode);
  }
  return fstatat(directoryFd, hostName, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode);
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

int OpenForReading(const std::string& name, FailureLocation location, Links links) {
  const int fd = OpenHost(ResolveHostPath(name), O_RDONLY | LinkFlags(links), location);
  // Linux opens a directory for reading; DOS refused it.
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    RaiseHostError(EISDIR, ResolveHostPath(name), location);
  }
  return fd;
}

void CloseFile(int& fd, const std::string& hostPath, FailureLocation location) {
  const int closing = fd;
  fd = -1;
  if (closing >= 0 && close(closing) != 0) {
    RaiseHostError(errno, hostPath, location);
  }
}

// Runs a step of a file whose failure does not know the file yet (a read
// from an archive member), naming it.
template <typename Operation>
auto OfFile(const std::string& hostPath, Operation operation) {
  try {
    return operation();
  } catch (Failure& failure) {
    NameTheFile(failure, hostPath);
    throw;
  }
}

}  // namespace

TextReader::TextReader(const std::string& name, FailureLocation openLocation, Links links)
    : TextReader(TextSource{name, {}, links}, openLocation) {}

TextReader::TextReader(const TextSource& source, FailureLocation openLocation,
                       std::size_t blockSize) {
  AtStep(openLocation, [&] {
    hostPath_ = ResolveHostPath(source.file);
    buffer_.Reserve(blockSize);
    if (source.member.empty()) {
      fd_ = OpenForReading(source.file, openLocation, source.links);
    } else {
      OfFile(hostPath_, [&] {
        member_ = std::make_unique<ArchiveMember>(source.file, source.member, openLocation);
      });
    }
  });
}

TextReader::~TextReader() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

std::size_t TextReader::ReadSource(FailureLocation location) {
  if (member_) {
    return OfFile(hostPath_,
                  [&] { return member_->Read(buffer_.data(), buffer_.size(), location); });
  }
  ssize_t n;
  do {
    n = read(fd_, buffer_.data(), buffer_.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    RaiseHostError(errno, hostPath_, location);
  }
  return static_cast<std::size_t>(n);
}

bool TextReader::Fill(FailureLocation location) {
  if (markSeen_ || physicalEnd_) {
    return false;
  }
  bufferOffset_ += end_;
  begin_ = 0;
  end_ = 0;
  end_ = ReadSource(location);
  physicalEnd_ = end_ == 0;
  nextCr_ = FindFromBegin('\r');
  nextLf_ = FindFromBegin('\n');
  nextMark_ = FindFromBegin(kEndOfFileMark);
  ShowWatcher(0);
  return end_ > 0;
}

std::string_view TextReader::LineEndBehind() const {
  const std::string_view read(buffer_.data(), begin_);
  if (read.ends_with("\r\n")) {
    return "\r\n";
  }
  if (read.ends_with('\r') || read.ends_with('\n')) {
    return read.substr(read.size() - 1);
  }
  return {};
}

void TextReader::WatchFromHere(ByteWatcher& watcher) {
  watcher_ = &watcher;
  ShowWatcher(begin_);
}

// The mark is never passed, so the watcher has seen everything once the
// buffer holds it.
void TextReader::ShowWatcher(std::size_t from) {
  if (watcher_ == nullptr || markSeen_) {
    return;
  }
  watcher_->See({buffer_.data() + from, nextMark_ - from});
  if (nextMark_ < end_) {
    watcher_ = nullptr;
  }
}

std::size_t TextReader::FindFromBegin(char byte) const {
  const void* const at = std::memchr(buffer_.data() + begin_, byte, end_ - begin_);
  return at == nullptr ? end_
                       : static_cast<std::size_t>(static_cast<const char*>(at) - buffer_.data());
}

// The first CR, LF or 1A at or after begin_, or end_. A known position is
// searched again only once the reading has passed it, so a file whose lines
// all end in LF is not searched for CR at every line.
std::size_t TextReader::NextLineEnd() {
  if (nextCr_ < begin_) {
    nextCr_ = FindFromBegin('\r');
  }
  if (nextLf_ < begin_) {
    nextLf_ = FindFromBegin('\n');
  }
  // The mark is never passed: reading ends there.
  return std::min({nextCr_, nextLf_, nextMark_});
}

bool TextReader::AtEnd(FailureLocation location) {
  if (begin_ == end_ && !Fill(location)) {
    return true;
  }
  markSeen_ = markSeen_ || buffer_[begin_] == kEndOfFileMark;
  return markSeen_;
}

bool TextReader::ReadLine(std::string& line, FailureLocation location) {
  return ReadLineWithin(line, std::string::npos, location) != LineRead::End;
}

LineRead TextReader::ReadLineWithin(std::string& line, std::size_t maxLength,
                                    FailureLocation location) {
  line.clear();
  if (AtEnd(location)) {
    return LineRead::End;
  }
  return AtStep(location, [&] {
    for (;;) {
      const std::size_t stop = NextLineEnd();
      const std::size_t room = maxLength - line.size();
      if (stop - begin_ > room) {
        line.append(buffer_.data() + begin_, room);
        begin_ += room;
        return LineRead::TooLong;
      }
      line.append(buffer_.data() + begin_, stop - begin_);
      begin_ = stop;
      if (stop == end_) {
        if (!Fill(location)) {
          return LineRead::Line;  // a last line without a line end
        }
        continue;
      }
      const char lineEnd = buffer_[stop];
      if (lineEnd == kEndOfFileMark) {
        markSeen_ = true;
        return LineRead::Line;
      }
      ++begin_;
      if (lineEnd == '\r' && (begin_ < end_ || Fill(location)) && buffer_[begin_] == '\n') {
        ++begin_;
      }
      return LineRead::Line;
    }
  });
}

std::string_view TextReader::ReadBytes(FailureLocation location) {
  if (AtEnd(location)) {
    return {};
  }
  // The mark is never passed, so the next read stops there.
  const std::string_view bytes(buffer_.data() + begin_, nextMark_ - begin_);
  begin_ = nextMark_;
  return bytes;
}

void TextReader::Close(FailureLocation location) {
  member_.reset();
  CloseFile(fd_, hostPath_, location);
}

TextWriter::TextWriter(const std::string& name, WriteMode mode, FailureLocation openLocation,
                       Links links) {
  AtStep(openLocation, [&] {
    ReserveBuffers();
    hostPath_ = ResolveHostPath(name);
    fd_ = OpenHostForWriting(hostPath_, O_WRONLY | WriteModeFlags(mode) | LinkFlags(links),
                             openLocation, links == Links::Refused);
  });
}

TextWriter::TextWriter(int fd, FailureLocation openLocation, std::string hostPath)
    : hostPath_(std::move(hostPath)) {
  try {
    AtStep(openLocation, [&] { ReserveBuffers(); });
  } catch (...) {
    close(fd);
    throw;
  }
  fd_ = fd;
}

void TextWriter::ReserveBuffers() {
  buffer_.Reserve(kTextBlockSize);
  laterLocations_.reserve(16);
}

TextWriter::~TextWriter() {
  if (fd_ < 0) {
    return;
  }
  int ignored = 0;
  WriteAll(fd_, buffer_.data(), used_, ignored);
  close(fd_);
}

void TextWriter::WriteLine(std::string_view line, FailureLocation location) {
  std::memcpy(LineRoom(line.size(), location), line.data(), line.size());
}

void TextWriter::WriteBytes(std::string_view bytes, FailureLocation location) {
  std::memcpy(Place(bytes.size(), location), bytes.data(), bytes.size());
}

char* TextWriter::LineRoom(std::size_t length, FailureLocation location) {
  char* const at = Place(length + 2, location);
  at[length] = '\r';
  at[length + 1] = '\n';
  return at;
}

// The buffer remembers which step wrote which of its bytes: the location of
// its first bytes, then every change of location with the offset where it
// happened. A failed write is raised at the step whose bytes were the first
// to be lost, as an unbuffered write would have failed there.
char* TextWriter::Place(std::size_t size, FailureLocation location) {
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
  const std::size_t written = WriteAll(fd_, buffer_.data(), size, error);
  const FailureLocation location = LocationOfByte(written);
  // What could not be written is lost either way; keeping it would only have
  // the destructor try again.
  used_ = 0;
  laterLocations_.clear();
  if (written < size) {
    RaiseHostError(error, hostPath_, location);
  }
}

void TextWriter::Sync(FailureLocation location) {
  Flush();
  if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    RaiseHostError(errno, hostPath_, location);
  }
}

void TextWriter::Close(FailureLocation location) {
  Flush();
  CloseFile(fd_, hostPath_, location);
}

ByteReader::ByteReader(const std::string& name, FailureLocation openLocation, Links links) {
  AtStep(openLocation, [&] {
    hostPath_ = ResolveHostPath(name);
    fd_ = OpenForReading(name, openLocation, links);
  });
}

ByteReader::~ByteReader() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

std::size_t ByteReader::ReadAt(std::uint64_t offset, char* into, std::size_t size,
                               FailureLocation location) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd_, into + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      RaiseHostError(errno, hostPath_, location);
    }
    if (n == 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void ByteReader::Close(FailureLocation location) {
  CloseFile(fd_, hostPath_, location);
}

void TextWriter::Abandon() {
  used_ = 0;
  laterLocations_.clear();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

void CheckWritable(const std::string& name, FailureLocation location) {
  AtStep(location, [&] {
    const std::string hostPath = ResolveHostPath(name);
    struct stat info {};
    if (stat(hostPath.c_str(), &info) == 0) {
      close(OpenHostForWriting(hostPath, O_WRONLY | O_APPEND, location, false, Pipes::ThatAreRead));
      return;
    }
    if (errno != ENOENT) {
      RaiseHostError(errno, hostPath, location);
    }
    // Not there yet: it would be created in its directory.
    if (access(std::string(DirectoryPart(hostPath)).c_str(), W_OK | X_OK) != 0) {
      RaiseHostError(errno, hostPath, location);
    }
  });
}

namespace {

// Hands the bytes of the regular file a name leads to, block by block, to
// take(bytes) until it says it has enough or the file ends; false when the
// name leads to no regular file or to one that cannot be opened.
template <class Take>
bool ReadRegularFile(const std::string& name, FailureLocation location, Take&& take) {
  const std::string hostPath = ResolveHostPath(name);
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  // Without waiting, should a pipe have taken the file's place since.
  int fd;
  do {
    fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return false;
  }
  ByteBlock block;
  block.Reserve(kTextBlockSize);
  for (bool enough = false; !enough;) {
    const ssize_t n = read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      const int error = errno;
      close(fd);
      RaiseHostError(error, hostPath, location);
    }
    if (n == 0) {
      break;
    }
    enough = take(std::string_view(block.data(), static_cast<std::size_t>(n)));
  }
  close(fd);
  return true;
}

}  // namespace

std::optional<TextEncoding> EncodingOfFile(const std::string& name, FailureLocation location) {
  return AtStep(location, [&]() -> std::optional<TextEncoding> {
    EncodingScan scan;
    if (!ReadRegularFile(name, location, [&scan](std::string_view bytes) {
          scan.Add(bytes);
          return scan.Decided();
        })) {
      return std::nullopt;
    }
    return scan.Result();
  });
}

std::optional<char> FirstByteOfFile(const std::string& name, FailureLocation location) {
  return AtStep(location, [&]() -> std::optional<char> {
    std::optional<char> first;
    ReadRegularFile(name, location, [&first](std::string_view bytes) {
      first = bytes.front();
      return true;
    });
    return first;
  });
}

void DeleteFile(const std::string& name, FailureLocation location) {
  AtStep(location, [&] {
    const std::string hostPath = ResolveHostPath(name);
    if (unlink(hostPath.c_str()) != 0) {
      RaiseHostError(errno, hostPath, location);
    }
  });
}

void RenameFile(const std::string& from, const std::string& to, FailureLocation location) {
  AtStep(location, [&] {
    const std::string hostFrom = ResolveHostPath(from);
    // A bare new name stays in the directory of the file it renames.
    const std::string hostTo =
        to.find('/') == std::string::npos && from.find('/') != std::string::npos
            ? ResolveHostPath(std::string(DirectoryPart(from)) + '/' + to)
            : ResolveHostPath(to);
    if (rename(hostFrom.c_str(), hostTo.c_str()) != 0) {
      const int error = errno;
      struct stat info {};
      const bool sourceExists = lstat(hostFrom.c_str(), &info) == 0;
      RaiseHostError(error, sourceExists ? hostTo : hostFrom, location);
    }
  });
}

bool LinkNewName(const std::string& from, const std::string& to, FailureLocation location) {
  return AtStep(location, [&] {
    const std::string hostFrom = ResolveHostPath(from);
    const std::string hostTo = ResolveHostPath(to);
    if (link(hostFrom.c_str(), hostTo.c_str()) == 0) {
      return true;
    }
    if (errno == EEXIST) {
      return false;
    }
    RaiseHostError(errno, hostTo, location);
  });
}

std::vector<std::string> ListMatchingFiles(const std::string& pattern, FailureLocation location,
                                           Listing listing) {
  return AtStep(location, [&] {
    std::vector<std::string> names;
    const std::string_view filePattern = LastComponent(pattern);
    const std::string directory =
        filePattern.size() == pattern.size() ? "." : ResolveHostPath(DirectoryPart(pattern));
    DIR* const dir = opendir(directory.c_str());
    if (dir == nullptr) {
      if (errno == ENOENT || errno == ENOTDIR) {
        return names;
      }
      RaiseHostError(errno, directory, location);
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, closedir);
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') {
        continue;
      }
      std::optional<std::string> name = FromHostExactly(entry->d_name);
      if (!name || !MatchesDosPattern(*name, filePattern)) {
        continue;
      }
      if (IsListed(dirfd(dir), entry->d_name, listing)) {
        names.push_back(std::move(*name));
      }
    }
    return names;
  });
}

}  // namespace rosta::platform
