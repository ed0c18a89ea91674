// The readers of files.h: TextReader, line by line, and ByteReader, at the
// offsets it is asked for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/archive_reader.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host_files.h"

namespace rosta::platform {

namespace {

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

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// The first CR or LF in [from, to), or `to`: one pass over the bytes for
// both line ends, many at a time, so that no byte is searched twice and the
// search never goes past the line, whichever line ends the file uses. The
// vectors cover the bytes from `from` on, and one more ends where they end,
// overlapping the one before it, whose bytes hold no line end.
#if defined(__x86_64__)

const char* FindLineEndSse2(const char* from, const char* to) {
  constexpr std::ptrdiff_t kVector = sizeof(__m128i);
  if (to - from < kVector) {
    return std::find_if(from, to, IsLineEnd);
  }
  const auto lineEnds = [](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))));
  };
  for (const char* at = from; to - at >= kVector; at += kVector) {
    if (const unsigned ends = lineEnds(at); ends != 0) {
      return at + std::countr_zero(ends);
    }
  }
  const unsigned ends = lineEnds(to - kVector);
  return ends != 0 ? to - kVector + std::countr_zero(ends) : to;
}

// No lambda here: GCC does not give a lambda the target of the function it
// stands in.
[[gnu::target("avx2")]] unsigned LineEndsAvx2(const char* at) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')),
                                           _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')))));
}

[[gnu::target("avx2")]] const char* FindLineEndAvx2(const char* from, const char* to) {
  constexpr std::ptrdiff_t kVector = sizeof(__m256i);
  if (to - from < kVector) {
    return FindLineEndSse2(from, to);
  }
  for (const char* at = from; to - at >= kVector; at += kVector) {
    if (const unsigned ends = LineEndsAvx2(at); ends != 0) {
      return at + std::countr_zero(ends);
    }
  }
  const unsigned ends = LineEndsAvx2(to - kVector);
  return ends != 0 ? to - kVector + std::countr_zero(ends) : to;
}

// SSE2 is part of every x86-64 processor; AVX2 needs the processor and the
// system (which saves the wider registers) both.
const char* FindLineEnd(const char* from, const char* to) {
  static const auto find = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? FindLineEndAvx2 : FindLineEndSse2;
  }();
  return find(from, to);
}

#else

const char* FindLineEnd(const char* from, const char* to) {
  return std::find_if(from, to, IsLineEnd);
}

#endif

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
      OpenMember(source, openLocation, blockSize);
    }
  });
}

// The member a look left open, gone on from its start; else the member
// opened afresh.
void TextReader::OpenMember(const TextSource& source, FailureLocation openLocation,
                            std::size_t blockSize) {
  if (source.held) {
    member_ = source.held->Take(blockSize);
  }
  if (member_) {
    member_->ContinueFromStart(source.unpacking, blockSize);
    return;
  }
  OfFile(hostPath_, [&] {
    member_ = std::make_unique<ArchiveMember>(source.file, source.member, openLocation,
                                              source.unpacking, blockSize);
  });
}

TextReader::~TextReader() = default;

std::shared_ptr<HeldMember> TextReader::HoldMember() {
  if (!member_ || !member_->CanContinueFromStart(kTextBlockSize)) {
    member_.reset();
    return nullptr;
  }
  return std::make_shared<HeldMember>(std::move(member_));
}

void TextReader::StartAt(std::uint64_t offset, FailureLocation location) {
  if (lseek(fd_.Get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
    RaiseHostError(errno, hostPath_, location);
  }
  bufferOffset_ = offset;
}

std::size_t TextReader::ReadSource(FailureLocation location) {
  if (member_) {
    return OfFile(hostPath_, [&] { return member_->Read(buffer_, location); });
  }
  return ReadHost(fd_.Get(), buffer_.data(), buffer_.size(), hostPath_, location);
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

std::size_t TextReader::FindFrom(std::size_t from, char byte) const {
  const void* const at = std::memchr(buffer_.data() + from, byte, end_ - from);
  return at == nullptr ? end_
                       : static_cast<std::size_t>(static_cast<const char*>(at) - buffer_.data());
}

// The first CR, LF or 1A at or after begin_, or end_. The mark is never
// passed: reading ends there, so no line end is looked for beyond it.
std::size_t TextReader::NextLineEnd() const {
  const char* const data = buffer_.data();
  return static_cast<std::size_t>(FindLineEnd(data + begin_, data + nextMark_) - data);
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
      PassLineEnd(location);
      return LineRead::Line;
    }
  });
}

// A line whose line end and the byte after it are in the buffer is viewed
// where it stands: passing its line end reads nothing, so the view holds.
// Any other line is read by ReadLineWithin, whose way this is.
LineRead TextReader::ReadLineViewWithin(std::string_view& line, std::string& spill,
                                        std::size_t maxLength, FailureLocation location) {
  if (!AtEnd(location)) {
    const std::size_t stop = NextLineEnd();
    if (stop + 1 < end_ && stop - begin_ <= maxLength) {
      line = {buffer_.data() + begin_, stop - begin_};
      begin_ = stop;
      PassLineEnd(location);
      return LineRead::Line;
    }
  }
  const LineRead read = ReadLineWithin(spill, maxLength, location);
  line = spill;
  return read;
}

// The mark is never passed: reading ends there.
void TextReader::PassLineEnd(FailureLocation location) {
  const char lineEnd = buffer_[begin_];
  if (lineEnd == kEndOfFileMark) {
    markSeen_ = true;
    return;
  }
  ++begin_;
  if (lineEnd == '\r' && (begin_ < end_ || Fill(location)) && buffer_[begin_] == '\n') {
    ++begin_;
  }
}

// A line ends in CR LF when its first line end is a CR and an LF follows
// it; the mark is never passed.
std::string_view TextReader::ReadCrLfLines(std::size_t count, std::size_t maxLength,
                                           std::size_t& taken, FailureLocation location) {
  taken = 0;
  if (AtEnd(location)) {
    return {};
  }
  const std::size_t first = begin_;
  while (taken < count) {
    const std::size_t stop = NextLineEnd();
    if (stop + 1 >= nextMark_ || buffer_[stop] != '\r' || buffer_[stop + 1] != '\n' ||
        stop - begin_ > maxLength) {
      break;
    }
    begin_ = stop + 2;
    ++taken;
  }
  return {buffer_.data() + first, begin_ - first};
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

ByteReader::ByteReader(const std::string& name, FailureLocation openLocation, Links links) {
  AtStep(openLocation, [&] {
    hostPath_ = ResolveHostPath(name);
    fd_ = OpenForReading(name, openLocation, links);
  });
}

ByteReader::~ByteReader() = default;

std::size_t ByteReader::ReadAt(std::uint64_t offset, char* into, std::size_t size,
                               FailureLocation location) {
  std::size_t done = 0;
  while (done < size) {
    const std::size_t n =
        ReadHost(fd_.Get(), into + done, size - done, hostPath_, location, offset + done);
    if (n == 0) {
      break;
    }
    done += n;
  }
  return done;
}

void ByteReader::Close(FailureLocation location) {
  CloseFile(fd_, hostPath_, location);
}

}  // namespace rosta::platform
