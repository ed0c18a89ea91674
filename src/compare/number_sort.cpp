#include "compare/number_sort.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rosta::compare {

namespace {

constexpr std::size_t kNumberBytes = sizeof(std::uint64_t);
// What one run holds, and what the buffers of a merge hold together.
constexpr std::size_t kRunNumbers = std::size_t{16} * 1024;
constexpr std::size_t kMergeNumbers = std::size_t{8} * 1024;
constexpr std::size_t kLeastBuffer = 64;
constexpr std::size_t kWriteNumbers = std::size_t{4} * 1024;

constexpr int kDigitBits = 8;
constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;
constexpr int kDigits = 64 / kDigitBits;

using DigitCounts = std::array<std::array<std::uint32_t, kDigitValues>, kDigits>;

std::size_t DigitOf(std::uint64_t number, int digit) {
  return static_cast<std::size_t>(number >> (digit * kDigitBits)) & (kDigitValues - 1);
}

// How many numbers have each value of each byte, counted in one walk.
void CountDigits(const std::vector<std::uint64_t>& numbers, DigitCounts& counts) {
  for (auto& digit : counts) {
    digit.fill(0);
  }
  for (const std::uint64_t number : numbers) {
    for (int digit = 0; digit < kDigits; ++digit) {
      ++counts[digit][DigitOf(number, digit)];
    }
  }
}

// Sorts a run by its bytes, the lowest first, each pass stable, so that the
// run ends in ascending order (a radix sort): about a quarter of the steps
// of a comparison sort on the join's runs of random keys. A byte that every
// number has alike is passed over: the candidates' pairs differ in four of
// their eight. `scratch` is as large as the run.
void SortRun(std::vector<std::uint64_t>& numbers, std::vector<std::uint64_t>& scratch,
             DigitCounts& counts) {
  CountDigits(numbers, counts);
  scratch.resize(numbers.size());
  for (int digit = 0; digit < kDigits; ++digit) {
    std::array<std::uint32_t, kDigitValues>& places = counts[digit];
    if (numbers.empty() || places[DigitOf(numbers.front(), digit)] == numbers.size()) {
      continue;
    }
    std::uint32_t next = 0;
    for (std::uint32_t& place : places) {
      next += std::exchange(place, next);
    }
    for (const std::uint64_t number : numbers) {
      scratch[places[DigitOf(number, digit)]++] = number;
    }
    numbers.swap(scratch);
  }
}

// A run sorted, with what its sort works in.
struct RunSort {
  std::vector<std::uint64_t> numbers;
  std::vector<std::uint64_t> scratch;
  DigitCounts counts;
};

void WriteSorted(RunSort& run, NumberWriter& output) {
  SortRun(run.numbers, run.scratch, run.counts);
  for (const std::uint64_t number : run.numbers) {
    output.Add(number);
  }
  run.numbers.clear();
}

// Each run in its sorted order into `runs`; how many numbers a run holds.
void WriteRuns(NumberStream& input, RunSort& run, NumberWriter& runs) {
  while (!input.AtEnd()) {
    run.numbers.push_back(input.Peek());
    input.Pop();
    if (run.numbers.size() == kRunNumbers) {
      WriteSorted(run, runs);
    }
  }
  WriteSorted(run, runs);
}

// The runs' next numbers in a heap, least on top. Taking a number replaces
// the top by its run's next one (or by the last head once the run has ended)
// and sifts it down once, where a pop and a push would sift twice. Equal
// numbers are the same bytes, so the order in which runs give them up does
// not show.
class RunHeads {
 public:
  struct Head {
    std::uint64_t number;
    std::size_t run;
  };

  void Add(Head head) { heads_.push_back(head); }
  void Order() { std::make_heap(heads_.begin(), heads_.end(), Later); }
  bool Empty() const { return heads_.empty(); }
  const Head& Top() const { return heads_.front(); }
  void ReplaceTop(std::uint64_t number) {
    heads_.front().number = number;
    SiftDown();
  }
  void DropTop() {
    heads_.front() = heads_.back();
    heads_.pop_back();
    SiftDown();
  }

 private:
  static bool Later(const Head& a, const Head& b) { return a.number > b.number; }

  void SiftDown() {
    const std::size_t size = heads_.size();
    if (size == 0) {
      return;
    }
    const Head moved = heads_.front();
    std::size_t at = 0;
    for (std::size_t child = 1; child < size; child = 2 * at + 1) {
      if (child + 1 < size && heads_[child + 1].number < heads_[child].number) {
        ++child;
      }
      if (heads_[child].number >= moved.number) {
        break;
      }
      heads_[at] = heads_[child];
      at = child;
    }
    heads_[at] = moved;
  }

  std::vector<Head> heads_;
};

void MergeRuns(const std::string& runsName, std::uint64_t count, NumberWriter& output,
               FailureLocation location) {
  platform::ByteReader runs(runsName, location, platform::Links::Refused);
  const std::uint64_t runCount = (count + kRunNumbers - 1) / kRunNumbers;
  const std::size_t buffer =
      std::max(kLeastBuffer, kMergeNumbers / static_cast<std::size_t>(runCount));
  std::vector<NumberStream> streams;
  streams.reserve(runCount);
  RunHeads heads;
  for (std::uint64_t first = 0; first < count; first += kRunNumbers) {
    streams.emplace_back(runs, first, std::min(count, first + kRunNumbers), buffer, location);
    heads.Add({.number = streams.back().Peek(), .run = streams.size() - 1});
  }
  heads.Order();
  while (!heads.Empty()) {
    output.Add(heads.Top().number);
    NumberStream& stream = streams[heads.Top().run];
    stream.Pop();
    if (stream.AtEnd()) {
      heads.DropTop();
    } else {
      heads.ReplaceTop(stream.Peek());
    }
  }
  runs.Close(location);
}

}  // namespace

NumberWriter::NumberWriter(const std::string& name, FailureLocation openLocation)
    : file_(name, platform::WriteMode::CreateNew, openLocation, platform::Links::Refused),
      location_(openLocation) {
  buffered_.reserve(kWriteNumbers);
}

void NumberWriter::Flush() {
  file_.WriteBytes(
      {reinterpret_cast<const char*>(buffered_.data()), buffered_.size() * kNumberBytes},
      location_);
  buffered_.clear();
}

void NumberWriter::Close() {
  Flush();
  file_.Close(location_);
}

NumberStream::NumberStream(platform::ByteReader& file, std::uint64_t first, std::uint64_t end,
                           std::size_t bufferNumbers, FailureLocation location)
    : file_(file), next_(first), end_(end), location_(location), buffer_(bufferNumbers) {}

void NumberStream::Refill() {
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), end_ - next_));
  const std::size_t bytes =
      file_.ReadAt(next_ * kNumberBytes, reinterpret_cast<char*>(buffer_.data()),
                   wanted * kNumberBytes, location_);
  if (bytes < wanted * kNumberBytes) {
    Raise(failure_type::kReadPastEnd, location_);
  }
  next_ += wanted;
  at_ = 0;
  held_ = wanted;
}

NumberReader::NumberReader(const std::string& name, std::uint64_t count, FailureLocation location)
    : file_(name, location, platform::Links::Refused),
      location_(location),
      numbers_(file_, 0, count, kMergeNumbers, location) {}

// The runs and their writer are let go before the merge takes its memory,
// so the sort holds one write buffer at a time.
void SortNumberFile(const std::string& input, std::uint64_t count, const std::string& runs,
                    const std::string& output, FailureLocation location) {
  const bool oneRun = count <= kRunNumbers;
  {
    const auto runSize = static_cast<std::size_t>(std::min<std::uint64_t>(count, kRunNumbers));
    RunSort run;
    run.numbers.reserve(runSize);
    run.scratch.reserve(runSize);
    NumberReader numbers(input, count, location);
    NumberWriter written(oneRun ? output : runs, location);
    WriteRuns(numbers.Numbers(), run, written);
    written.Close();
    numbers.Close();
  }
  if (!oneRun) {
    NumberWriter sorted(output, location);
    MergeRuns(runs, count, sorted, location);
    sorted.Close();
    platform::DeleteFile(runs, location);
  }
  platform::DeleteFile(input, location);
}

}  // namespace rosta::compare
