// Work files of 64-bit numbers, as they lie in memory, and their sort
// outside memory: runs of a fixed size sorted in memory, then merged all at
// once, every run read through its share of a fixed buffer. What the
// comparison finds its candidates with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace rosta::compare {

class NumberWriter {
 public:
  NumberWriter(const std::string& name, FailureLocation openLocation);
  void Add(std::uint64_t number) {
    if (buffered_.size() == buffered_.capacity()) {
      Flush();
    }
    buffered_.push_back(number);
    ++count_;
  }
  void Close();
  std::uint64_t Count() const { return count_; }

 private:
  void Flush();

  platform::TextWriter file_;
  FailureLocation location_;
  std::vector<std::uint64_t> buffered_;
  std::uint64_t count_ = 0;
};

// The numbers from `first` (counted in numbers) up to `end` of a file that
// its reader reads, in order, through a buffer of `bufferNumbers`.
class NumberStream {
 public:
  NumberStream(platform::ByteReader& file, std::uint64_t first, std::uint64_t end,
               std::size_t bufferNumbers, FailureLocation location);

  bool AtEnd() const { return at_ == held_ && next_ == end_; }
  // The next number; AtEnd() must be false.
  std::uint64_t Peek() {
    if (at_ == held_) {
      Refill();
    }
    return buffer_[at_];
  }
  void Pop() { ++at_; }

 private:
  void Refill();

  platform::ByteReader& file_;
  std::uint64_t next_;  // the first number not yet in the buffer
  std::uint64_t end_;
  FailureLocation location_;
  std::vector<std::uint64_t> buffer_;
  std::size_t at_ = 0;
  std::size_t held_ = 0;
};

// A file of numbers read from its start.
class NumberReader {
 public:
  NumberReader(const std::string& name, std::uint64_t count, FailureLocation location);
  NumberStream& Numbers() { return numbers_; }
  void Close() { file_.Close(location_); }

 private:
  platform::ByteReader file_;
  FailureLocation location_;
  NumberStream numbers_;
};

// Writes the `count` numbers of `input` to `output` in ascending order,
// through `runs`; deletes `input` and `runs`.
void SortNumberFile(const std::string& input, std::uint64_t count, const std::string& runs,
                    const std::string& output, FailureLocation location);

}  // namespace rosta::compare
