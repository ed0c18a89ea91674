// Work files of 64-bit numbers, as they lie in memory, and their sort
// outside memory. What the comparison finds its candidates with.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace rosta::compare {

// The numbers of one run of a sort or a partitioning outside memory.
inline constexpr std::size_t kRunNumbers = std::size_t{16} * 1024;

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

// The runs' next numbers in a tree of losers: each inner node holds the run
// that lost the match played there, the root's winner is the least. Taking a
// number replays the matches on its run's way up, one comparison a level,
// where a heap's sift compares twice. A run that has ended loses every match;
// equal numbers are the same bytes, so which run gives one up does not show.
class RunHeads {
 public:
  struct Head {
    std::uint64_t number;
    std::size_t run;
  };

  // The head of the next run, runs numbered from 0 in the order added.
  void Add(std::uint64_t number) {
    numbers_.push_back(number);
    ended_.push_back(0);
  }
  // Plays every match, once all runs are added.
  void Order();
  bool Empty() const { return left_ == 0; }
  Head Top() const { return {.number = numbers_[winner_], .run = winner_}; }
  void ReplaceTop(std::uint64_t number) {
    numbers_[winner_] = number;
    Replay();
  }
  void DropTop() {
    numbers_[winner_] = kEnded;
    ended_[winner_] = 1;
    --left_;
    Replay();
  }

 private:
  // What an ended run's head becomes: a number no run has above it, so that
  // its flag is looked at only on a tie.
  static constexpr std::uint64_t kEnded = ~std::uint64_t{0};

  bool Beats(std::size_t a, std::size_t b) const {
    return numbers_[a] < numbers_[b] || (numbers_[a] == numbers_[b] && ended_[b] > ended_[a]);
  }
  // The winner's way up, from its leaf (node runs + run) to the root (node 1).
  void Replay() {
    std::size_t winner = winner_;
    for (std::size_t node = (losers_.size() + winner) / 2; node > 0; node /= 2) {
      if (Beats(losers_[node], winner)) {
        std::swap(losers_[node], winner);
      }
    }
    winner_ = winner;
  }

  std::vector<std::uint64_t> numbers_;  // each run's head
  std::vector<std::uint8_t> ended_;     // 1 once a run has ended
  std::vector<std::size_t> losers_;     // by inner node, from 1; as many as runs
  std::size_t winner_ = 0;
  std::size_t left_ = 0;  // runs not ended
};

// Numbers taken in any order and given back in ascending order, outside
// memory: runs of a fixed size sorted in memory as they fill and written to
// a work file, then merged as they are read, every run through its share of
// a fixed buffer. The numbers go to the file once and are read from it
// once; nothing else of them is written.
class NumberSort {
 public:
  NumberSort(const std::string& runs, FailureLocation location);
  NumberSort(const NumberSort&) = delete;
  NumberSort& operator=(const NumberSort&) = delete;
  ~NumberSort();

  void Add(std::uint64_t number) {
    numbers_.push_back(number);
    if (numbers_.size() == kRunNumbers) {
      WriteRun();
    }
  }
  std::uint64_t Count() const { return count_ + numbers_.size(); }

  // Ends the adding; from then on the numbers are given in ascending order,
  // their reads failing at `readLocation`.
  void Merge(FailureLocation readLocation);
  bool AtEnd() const { return heads_.Empty(); }
  std::uint64_t Peek() const { return heads_.Top().number; }
  void Pop() {
    NumberStream& stream = streams_[heads_.Top().run];
    stream.Pop();
    if (stream.AtEnd()) {
      heads_.DropTop();
    } else {
      heads_.ReplaceTop(stream.Peek());
    }
  }
  // Closes and deletes the file of runs.
  void Close();

 private:
  void WriteRun();

  std::string runsName_;
  FailureLocation location_;
  std::vector<std::uint64_t> numbers_;  // the run being filled
  std::vector<std::uint64_t> scratch_;  // what its sort works in
  std::unique_ptr<NumberWriter> runs_;  // while numbers are added
  std::uint64_t count_ = 0;             // numbers written in runs
  std::unique_ptr<platform::ByteReader> merged_;
  std::vector<NumberStream> streams_;
  RunHeads heads_;
};

// Numbers taken in any order and given back grouped by their top bits
// (`partitionBits` of them: a partition), each partition in the order its
// numbers came. Runs of a fixed size are ordered by partition as they fill
// (one stable counting pass) and written to a work file, with where each
// partition begins in each run; a partition is read from every run in turn.
// A join by partitions needs no order within them, and so no sort.
class NumberPartitions {
 public:
  NumberPartitions(const std::string& name, int partitionBits, FailureLocation location);
  NumberPartitions(const NumberPartitions&) = delete;
  NumberPartitions& operator=(const NumberPartitions&) = delete;
  ~NumberPartitions();

  void Add(std::uint64_t number) {
    numbers_.push_back(number);
    if (numbers_.size() == kRunNumbers) {
      WriteRun();
    }
  }
  // Ends the adding; from then on the partitions are read.
  void Finish();

  std::size_t Partitions() const { return partitions_; }
  // How many numbers a partition holds.
  std::uint64_t CountOf(std::size_t partition) const;
  // Calls use(number) for every number of a partition, in the order added.
  template <class Use>
  void ForEachIn(std::size_t partition, Use&& use) {
    for (std::size_t run = 0; run < runs_; ++run) {
      const std::uint32_t* starts = &starts_[run * (partitions_ + 1)];
      for (std::uint64_t at = starts[partition]; at < starts[partition + 1];) {
        const std::span<const std::uint64_t> read = ReadAt(run, at, starts[partition + 1] - at);
        for (const std::uint64_t number : read) {
          use(number);
        }
        at += read.size();
      }
    }
  }
  // Closes and deletes the work file.
  void Close();

 private:
  void WriteRun();
  // Up to `most` numbers of a run from its `at`-th on, as many as the buffer holds.
  std::span<const std::uint64_t> ReadAt(std::size_t run, std::uint64_t at, std::uint64_t most);

  std::string name_;
  FailureLocation location_;
  int shift_;  // a number's partition is the number shifted right by this
  std::size_t partitions_;
  std::vector<std::uint64_t> numbers_;  // the run being filled, then what is read
  std::vector<std::uint64_t> scratch_;  // the run ordered by partition
  std::unique_ptr<NumberWriter> writer_;
  std::unique_ptr<platform::ByteReader> reader_;
  std::size_t runs_ = 0;
  // For every run, where each partition begins in it, and its end.
  std::vector<std::uint32_t> starts_;
};

}  // namespace rosta::compare
