/*
 * Sorts a file of 64-bit numbers by cutting it into sorted runs and merging them. SortNumberFile
 * drives it: WriteRuns takes the input through a NumberReader and lays the runs end to end, and
 * MergeRuns then opens one NumberStream on each run and repeatedly takes the smallest head. Input
 * that fits one run goes straight to the output with no merge. A NumberWriter's last numbers reach
 * its file only through Close, so a writer is closed before its file is read.
 */
#include "compare/number_sort.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace rosta::compare {

namespace {

constexpr std::size_t kNumberBytes = sizeof(std::uint64_t);
// What one run holds, and what the buffers of a merge hold together.
constexpr std::size_t kRunNumbers = std::size_t{16} * 1024;
constexpr std::size_t kMergeNumbers = std::size_t{8} * 1024;
// Past 128 runs this floor outweighs the even share of 8192, and the merge buffers together grow
// beyond kMergeNumbers.
constexpr std::size_t kLeastBuffer = 64;
constexpr std::size_t kWriteNumbers = std::size_t{4} * 1024;

void WriteSorted(std::vector<std::uint64_t>& numbers, NumberWriter& output) {
  std::sort(numbers.begin(), numbers.end());
  for (const std::uint64_t number : numbers) {
    output.Add(number);
  }
  numbers.clear();
}

// Each run in its sorted order into `runs`; how many numbers a run holds.
void WriteRuns(NumberStream& input, std::vector<std::uint64_t>& run, NumberWriter& runs) {
  while (!input.AtEnd()) {
    run.push_back(input.Peek());
    input.Pop();
    if (run.size() == kRunNumbers) {
      WriteSorted(run, runs);
    }
  }
  // The last run may be shorter than the others; after an exact multiple of kRunNumbers it is
  // empty and adds nothing.
  WriteSorted(run, runs);
}

void MergeRuns(const std::string& runsName, std::uint64_t count, NumberWriter& output,
               FailureLocation location) {
  platform::ByteReader runs(runsName, location, platform::Links::Refused);
  const std::uint64_t runCount = (count + kRunNumbers - 1) / kRunNumbers;
  // For 40000 numbers there are 3 runs and each stream gets 8192 / 3 = 2730 numbers. The caller
  // merges only above one run, so the divisor is at least 2.
  const std::size_t buffer =
      std::max(kLeastBuffer, kMergeNumbers / static_cast<std::size_t>(runCount));
  std::vector<NumberStream> streams;
  streams.reserve(runCount);
  using Head = std::pair<std::uint64_t, std::size_t>;  // a run's next number, and the run
  // std::greater puts the smallest number on top; equal numbers come out by run index and none is
  // dropped.
  std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
  for (std::uint64_t first = 0; first < count; first += kRunNumbers) {
    streams.emplace_back(runs, first, std::min(count, first + kRunNumbers), buffer, location);
    // Peek is allowed here because first < count leaves at least one number in each run.
    heads.emplace(streams.back().Peek(), streams.size() - 1);
  }
  while (!heads.empty()) {
    const auto [number, run] = heads.top();
    heads.pop();
    output.Add(number);
    NumberStream& stream = streams[run];
    stream.Pop();
    if (!stream.AtEnd()) {
      heads.emplace(stream.Peek(), run);
    }
  }
  runs.Close(location);
}

}  // namespace

NumberWriter::NumberWriter(const std::string& name, FailureLocation openLocation)
    : file_(name, platform::WriteMode::CreateNew, openLocation, platform::Links::Refused),
      location_(openLocation) {
  // Add flushes when size reaches capacity, so this reserve sets the block size of the writes.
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
  // Bounded by end_ so that a stream never reads into the next run: 7232 numbers through a buffer
  // of 2730 arrive as 2730, 2730 and 1772.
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

// numbers_ keeps a reference to file_, which must therefore stay declared before it in the class.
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
    std::vector<std::uint64_t> run;
    run.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, kRunNumbers)));
    NumberReader numbers(input, count, location);
    NumberWriter written(oneRun ? output : runs, location);
    WriteRuns(numbers.Numbers(), run, written);
    written.Close();
    numbers.Close();
  }
  // With one run the `runs` file was never created, so there is nothing to merge or delete.
  if (!oneRun) {
    NumberWriter sorted(output, location);
    MergeRuns(runs, count, sorted, location);
    sorted.Close();
    platform::DeleteFile(runs, location);
  }
  platform::DeleteFile(input, location);
}

}  // namespace rosta::compare
