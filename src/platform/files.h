// Files with their DOS meaning. Names are CP850 and found without regard to
// letter case, component by component (the exact spelling wins). Text lines
// end at CR LF, CR or LF; a file ends at its end or at its first 1A byte.
// Written lines end in CR LF and are buffered; a write error is raised at the
// location of the write that produced the lost data. Every operation takes
// the failure location of its step and raises a Failure typed from errno.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp850.h"
#include "platform/failure.h"
#include "platform/unique_fd.h"

namespace rosta::platform {

// Files are read and written in blocks of this size: few system calls for a
// run, and a handful of blocks is all the memory the files take.
inline constexpr std::size_t kTextBlockSize = std::size_t{256} * 1024;

// A file's buffer: left uninitialised, since every byte is written before it
// is read, so that opening a file does not clear a whole block first.
class ByteBlock {
 public:
  // Holds at least `size` bytes afterwards; what it held is lost.
  void Reserve(std::size_t size) {
    if (size > size_) {
      data_.reset(static_cast<char*>(::operator new(size)));
      size_ = size;
    }
  }
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  char operator[](std::size_t index) const { return data_.get()[index]; }

 private:
  struct Release {
    void operator()(char* bytes) const { ::operator delete(bytes); }
  };
  std::unique_ptr<char, Release> data_;
  std::size_t size_ = 0;
};

// Whether the last component of a name may be a link. The run's own files
// are never reached through one: a link in their place fails the opening.
enum class Links { Followed, Refused };
enum class LineRead { Line, TooLong, End };

class ArchiveMember;
class HeldMember;
class NameListing;

// How a member of an archive that libarchive reads is unpacked: by the
// reads that take it, or a block ahead of them on a thread of its own where
// the run has a processor for it beside the two conversions, so that a list
// read whole is unpacked beside its conversion rather than before each block
// of it. Both give the same bytes, in the same blocks, and fail at the same
// block.
enum class Unpacking { InReads, Ahead };

// Where a text is read: a file, or the member of that name inside an archive
// file, streamed from it. A work file of the run is never read through a link.
// A member may come with the member a look at its first lines left open
// (TextReader::HoldMember), which the first reader of the source goes on
// from instead of opening the archive again.
struct TextSource {
  std::string file;
  std::string member = {};  // empty for the file itself
  Links links = Links::Followed;
  Unpacking unpacking = Unpacking::InReads;
  std::shared_ptr<HeldMember> held = {};
};

// Something that sees every byte a reader takes from its source from a
// point on, up to the end-of-file mark: a CRC taken as the text is read,
// rather than by reading it again.
class ByteWatcher {
 public:
  virtual void See(std::string_view bytes) = 0;

 protected:
  ByteWatcher() = default;
  ~ByteWatcher() = default;
  ByteWatcher(const ByteWatcher&) = default;
  ByteWatcher& operator=(const ByteWatcher&) = default;
};

class TextReader {
 public:
  TextReader(const std::string& name, FailureLocation openLocation, Links links = Links::Followed);
  // A reader that wants only the first lines of a text reads it in smaller
  // blocks, so that it takes little more of the text than those lines.
  TextReader(const TextSource& source, FailureLocation openLocation,
             std::size_t blockSize = kTextBlockSize);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // True when no byte is left or the next byte is the end-of-file mark 1A.
  // Inline: it runs before every line.
  bool AtEnd(FailureLocation location) {
    if (begin_ == end_ && !Fill(location)) {
      return true;
    }
    markSeen_ = markSeen_ || buffer_[begin_] == kEndOfFileMark;
    return markSeen_;
  }
  // Reads the next line without its line end; false at the end of the file.
  bool ReadLine(std::string& line, FailureLocation location);
  // Where the next line begins, in bytes from the start of the file.
  std::uint64_t Offset() const { return bufferOffset_ + begin_; }
  // Before anything is read from a file (not an archive's member): reads on
  // from `offset`, the start of a line, as if the bytes before it were read.
  void StartAt(std::uint64_t offset, FailureLocation location);
  // The same for a line of at most maxLength bytes. A longer line is TooLong:
  // `line` holds its first maxLength bytes and the reader stands inside it,
  // so the reader never holds more than its block and that much of a line.
  LineRead ReadLineWithin(std::string& line, std::size_t maxLength, FailureLocation location);
  // The same, read where it stands: `line` views the reader's buffer when it
  // holds the line and what follows its line end, else `spill`, into which
  // ReadLineWithin read it. The view holds until the next read.
  LineRead ReadLineViewWithin(std::string_view& line, std::string& spill, std::size_t maxLength,
                              FailureLocation location);
  // Up to `count` whole lines that follow, as they stand in the buffer with
  // their line ends, each ending in CR LF and of at most `maxLength` bytes
  // before it; the reader then stands after them, and `taken` says how
  // many. Fewer where the buffer ends or a line is longer, ends otherwise
  // or meets the end-of-file mark; those ReadLineWithin reads. The view
  // holds until the next read.
  std::string_view ReadCrLfLines(std::size_t count, std::size_t maxLength, std::size_t& taken,
                                 FailureLocation location);
  // The bytes that follow what was read, as they stand (line ends included),
  // up to the end of a block or the end-of-file mark; empty at the end. The
  // view holds until the next read.
  std::string_view ReadBytes(FailureLocation location);
  // Shows the watcher every byte after what was read, as the reader takes
  // it, up to the end-of-file mark.
  void WatchFromHere(ByteWatcher& watcher);
  // After a look at the first lines of an archive's member: the member, left
  // open for the next reader of the source to go on from; nothing for a
  // file, a member a program unpacks, or one read too far to be held. The
  // reader is closed then.
  std::shared_ptr<HeldMember> HoldMember();
  // The line end of the line just read, as far as the buffer still holds it:
  // "\r\n", "\r", "\n", or nothing.
  std::string_view LineEndBehind() const;
  void Close(FailureLocation location);

 private:
  static constexpr char kEndOfFileMark = '\x1A';

  bool Fill(FailureLocation location);
  // Shows the watcher the buffer's bytes from `from` up to the mark.
  void ShowWatcher(std::size_t from);
  std::size_t NextLineEnd() const;
  // Passes the line end at begin_, reading on when a CR ends the buffer.
  void PassLineEnd(FailureLocation location);
  std::size_t FindFromBegin(char byte) const { return FindFrom(begin_, byte); }
  std::size_t FindFrom(std::size_t from, char byte) const;

  void OpenMember(const TextSource& source, FailureLocation openLocation, std::size_t blockSize);
  // The next bytes of the source into the buffer; 0 at its end.
  std::size_t ReadSource(FailureLocation location);

  std::string hostPath_;  // of the file read, for naming it when it fails
  UniqueFd fd_;
  std::unique_ptr<ArchiveMember> member_;  // set when the source is a member
  ByteWatcher* watcher_ = nullptr;
  ByteBlock buffer_;
  std::uint64_t bufferOffset_ = 0;  // where in the file buffer_ begins
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // Where the first 1A of the buffer is (end_ when it holds none).
  std::size_t nextMark_ = 0;
  bool markSeen_ = false;
  bool physicalEnd_ = false;
};

// Create empties a file that exists; CreateNew fails when the name is taken,
// by a link too, so that the file written is one the run made itself.
enum class WriteMode { Create, CreateNew, Append };

class TextWriter {
 public:
  // A writer beside others of one run may buffer less than a block, so
  // that the run's memory stays small.
  TextWriter(const std::string& name, WriteMode mode, FailureLocation openLocation,
             Links links = Links::Followed, std::size_t blockSize = kTextBlockSize);
  // The same with the name looked up in the run's listing of its directory.
  TextWriter(NameListing& names, const std::string& name, WriteMode mode,
             FailureLocation openLocation, Links links = Links::Followed,
             std::size_t blockSize = kTextBlockSize);
  // Takes over a descriptor the platform opened for writing, at that host
  // path (empty for none).
  TextWriter(int fd, FailureLocation openLocation, std::string hostPath = {},
             std::size_t blockSize = kTextBlockSize);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Writes one line and its CR LF.
  void WriteLine(std::string_view line, FailureLocation location);
  // Writes bytes as they are, with no line end: the records of a work file
  // that is not text. Inline, as LineRoom: a conversion writes a line and a
  // record for every entry.
  void WriteBytes(std::string_view bytes, FailureLocation location) {
    std::memcpy(Place(bytes.size(), location), bytes.data(), bytes.size());
  }
  // Writes one line of `length` bytes and its CR LF, and gives where the
  // line's bytes go in the buffer, so that a line is composed where it will
  // be written; they must be filled before anything else is written.
  char* LineRoom(std::size_t length, FailureLocation location) {
    char* const at = Place(length + 2, location);
    at[length] = '\r';
    at[length + 1] = '\n';
    return at;
  }
  // Writes what is buffered, failing at the location of the write it holds.
  void Flush();
  // Flushes, then has the system start putting the file on its disk without
  // waiting for it, so that the steps before Sync go on while the disk
  // works and Sync waits for less. What the disk makes of it is Sync's to
  // tell.
  void StartWriteBack();
  // Flushes, then has the system put the file on its disk: a write that a
  // network file system lost fails here rather than go unnoticed. A device
  // that cannot be synced counts as synced.
  void Sync(FailureLocation location);
  // Flushes, then closes; a failing close raises at the given location.
  void Close(FailureLocation location);
  // Closes, dropping what is buffered, for a file about to be put back as
  // it was.
  void Abandon();

 private:
  // Room for `size` bytes at the end of the buffer, written by the step at
  // `location`: inline where the buffer has the room and the step wrote the
  // bytes before, which is nearly every time.
  char* Place(std::size_t size, FailureLocation location) {
    if (used_ == 0 || location != lastLocation_ || size > buffer_.size() - used_) {
      return PlaceAtChange(size, location);
    }
    char* const at = buffer_.data() + used_;
    used_ += size;
    return at;
  }
  // The same where the buffer is empty or full, or a new step writes.
  char* PlaceAtChange(std::size_t size, FailureLocation location);
  void Open(NameListing& names, const std::string& name, WriteMode mode,
            FailureLocation openLocation, Links links, std::size_t blockSize);
  void ReserveBuffers(std::size_t blockSize);
  FailureLocation LocationOfByte(std::size_t offset) const;

  std::string hostPath_;  // of the file written, for naming it when it fails
  UniqueFd fd_;
  ByteBlock buffer_;
  std::size_t used_ = 0;
  FailureLocation pendingLocation_ = 0;
  FailureLocation lastLocation_ = 0;
  // Where in the buffer the data of a later step begins, and that step.
  std::vector<std::pair<std::size_t, FailureLocation>> laterLocations_;
};

// A file read at the offsets its reader chooses, for a work file whose lines
// are found by where they lie rather than read in order.
class ByteReader {
 public:
  ByteReader(const std::string& name, FailureLocation openLocation, Links links = Links::Followed);
  ~ByteReader();
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  // Reads up to `size` bytes from `offset` on into `into`; fewer only where
  // the file ends.
  std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size, FailureLocation location);
  void Close(FailureLocation location);

 private:
  std::string hostPath_;
  UniqueFd fd_;
};

// "-", the name of the standard output as a file to write, as for every
// Unix tool.
inline constexpr std::string_view kStandardOutputName = "-";
inline bool NamesStandardOutput(std::string_view name) {
  return name == kStandardOutputName;
}

// Raises what creating or appending to the file would raise (a missing
// directory, a directory of that name, a file or directory that may not be
// written), without creating or changing anything.
void CheckWritable(const std::string& name, FailureLocation location);
// The same for a name looked up in the run's listing of its directory.
void CheckWritable(NameListing& names, const std::string& name, FailureLocation location);
// The encoding of the text in the file a name leads to, links followed,
// read until its end or until the encoding is decided; nothing when the name
// leads to no regular file (none yet, a device, a pipe) or to one that cannot
// be read, whose text cannot be told. Creates and changes nothing. The name
// is looked up in the run's listing of its directory.
std::optional<TextEncoding> EncodingOfFile(NameListing& names, const std::string& name,
                                           FailureLocation location);
// The first byte of the regular file a name leads to, as EncodingOfFile
// reads it; nothing for an empty file or where it would find nothing.
std::optional<char> FirstByteOfFile(NameListing& names, const std::string& name,
                                    FailureLocation location);
void DeleteFile(const std::string& name, FailureLocation location);
// A file of no name in the current directory, written and read through its
// descriptors, gone once the last is closed, however the run ends: a work
// file that no signal can leave behind.
class NamelessFile {
 public:
  // Not open where the directory's file system cannot make one.
  NamelessFile();
  bool IsOpen() const { return fd_.IsOpen(); }
  // A descriptor of its own, for a TextWriter to take over; -1 when the
  // system has none to give.
  int WritingFd() const;
  int Fd() const { return fd_.Get(); }
  std::uint64_t Bytes() const;

 private:
  UniqueFd fd_;
};
// Appends the bytes of an open file, from its start, to the named file,
// copied by the system where it can copy between the two.
void AppendFile(int from, const std::string& to, FailureLocation location);
// The same, each block of the bytes, a whole number of `unit` bytes but for
// the last, passed through `change` first.
void AppendFileChanged(int from, const std::string& to, std::size_t unit,
                       const std::function<void(char*, std::size_t)>& change,
                       FailureLocation location);
void RenameFile(const std::string& from, const std::string& to, FailureLocation location);
// The same with both names looked up in the run's listing of their directory.
void RenameFile(NameListing& names, const std::string& from, const std::string& to,
                FailureLocation location);
// Gives a file a second name, `to`, in one step that never replaces a file:
// false, and nothing changed, when the name is taken.
bool LinkNewName(const std::string& from, const std::string& to, FailureLocation location);
enum class Listing { RegularFiles, AllButDirectories };
// Bare names (no directory part) of the non-hidden files matching a pattern
// whose last component may hold "*"; NAME.* also matches NAME. Regular files
// are those a name leads to through its links; AllButDirectories lists every
// entry that is not itself a directory, links (even dangling ones) included.
// A file whose name code page 850 cannot hold is not listed: no name could
// open it.
std::vector<std::string> ListMatchingFiles(const std::string& pattern, FailureLocation location,
                                           Listing listing = Listing::RegularFiles);

}  // namespace rosta::platform
