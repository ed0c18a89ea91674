#include "compare/number_sort.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rosta::compare {

namespace {

constexpr std::size_t kNumberBytes = sizeof(std::uint64_t);
// What the buffers of a merge hold together.
constexpr std::size_t kMergeNumbers = std::size_t{8} * 1024;
constexpr std::size_t kLeastBuffer = 64;
constexpr std::size_t kWriteNumbers = std::size_t{4} * 1024;
constexpr std::size_t kReadNumbers = std::size_t{4} * 1024;
// The block of a file of numbers: its writer gathers them already, so a
// small one costs a few more writes and saves memory while a join runs
// beside the comparison's other buffers.
constexpr std::size_t kFileBlockBytes = std::size_t{64} * 1024;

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
void SortRun(std::vector<std::uint64_t>& numbers, std::vector<std::uint64_t>& scratch) {
  DigitCounts counts;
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

}  // namespace

NumberWriter::NumberWriter(const std::string& name, FailureLocation openLocation)
    : file_(name, platform::WriteMode::CreateNew, openLocation, platform::Links::Refused,
            kFileBlockBytes),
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

void RunHeads::Order() {
  const std::size_t runs = numbers_.size();
  left_ = runs;
  losers_.assign(runs, 0);
  if (runs == 0) {
    return;
  }
  // The winner of every node, leaves (runs + run) included, bottom up.
  std::vector<std::size_t> winners(2 * runs);
  for (std::size_t run = 0; run < runs; ++run) {
    winners[runs + run] = run;
  }
  for (std::size_t node = runs - 1; node > 0; --node) {
    const std::size_t left = winners[2 * node];
    const std::size_t right = winners[2 * node + 1];
    const bool leftWins = !Beats(right, left);
    winners[node] = leftWins ? left : right;
    losers_[node] = leftWins ? right : left;
  }
  winner_ = runs == 1 ? 0 : winners[1];
}

NumberSort::NumberSort(const std::string& runs, FailureLocation location)
    : runsName_(runs), location_(location), runs_(std::make_unique<NumberWriter>(runs, location)) {
  numbers_.reserve(kRunNumbers);
  scratch_.reserve(kRunNumbers);
}

NumberSort::~NumberSort() = default;

void NumberSort::WriteRun() {
  SortRun(numbers_, scratch_);
  for (const std::uint64_t number : numbers_) {
    runs_->Add(number);
  }
  count_ += numbers_.size();
  numbers_.clear();
}

// The runs and their writer are let go before the merge takes its memory,
// so the sort holds one buffer at a time.
void NumberSort::Merge(FailureLocation readLocation) {
  if (!numbers_.empty()) {
    WriteRun();
  }
  runs_->Close();
  runs_.reset();
  std::vector<std::uint64_t>().swap(numbers_);
  std::vector<std::uint64_t>().swap(scratch_);
  merged_ = std::make_unique<platform::ByteReader>(runsName_, location_, platform::Links::Refused);
  const std::uint64_t runCount = (count_ + kRunNumbers - 1) / kRunNumbers;
  const std::size_t buffer = std::max(
      kLeastBuffer, kMergeNumbers / static_cast<std::size_t>(std::max<std::uint64_t>(runCount, 1)));
  streams_.reserve(runCount);
  for (std::uint64_t first = 0; first < count_; first += kRunNumbers) {
    streams_.emplace_back(*merged_, first, std::min(count_, first + kRunNumbers), buffer,
                          readLocation);
    heads_.Add(streams_.back().Peek());
  }
  heads_.Order();
}

void NumberSort::Close() {
  merged_->Close(location_);
  platform::DeleteFile(runsName_, location_);
}

NumberPartitions::NumberPartitions(const std::string& name, int partitionBits,
                                   FailureLocation location)
    : name_(name),
      location_(location),
      shift_(64 - partitionBits),
      partitions_(std::size_t{1} << partitionBits),
      writer_(std::make_unique<NumberWriter>(name, location)) {
  numbers_.reserve(kRunNumbers);
  scratch_.reserve(kRunNumbers);
}

NumberPartitions::~NumberPartitions() = default;

void NumberPartitions::WriteRun() {
  const std::size_t first = starts_.size();
  starts_.resize(first + partitions_ + 1, 0);
  std::uint32_t* starts = &starts_[first];
  for (const std::uint64_t number : numbers_) {
    ++starts[(number >> shift_) + 1];
  }
  for (std::size_t partition = 1; partition <= partitions_; ++partition) {
    starts[partition] += starts[partition - 1];
  }
  // Each number to the place of its partition, which then moves on by one;
  // the places end where the partitions begin, one partition further.
  scratch_.resize(numbers_.size());
  for (const std::uint64_t number : numbers_) {
    scratch_[starts[number >> shift_]++] = number;
  }
  for (std::size_t partition = partitions_; partition > 0; --partition) {
    starts[partition] = starts[partition - 1];
  }
  starts[0] = 0;
  for (const std::uint64_t number : scratch_) {
    writer_->Add(number);
  }
  numbers_.clear();
  ++runs_;
}

void NumberPartitions::Finish() {
  if (!numbers_.empty() || runs_ == 0) {
    WriteRun();
  }
  writer_->Close();
  writer_.reset();
  std::vector<std::uint64_t>().swap(scratch_);
  numbers_.resize(kReadNumbers);
  numbers_.shrink_to_fit();
  reader_ = std::make_unique<platform::ByteReader>(name_, location_, platform::Links::Refused);
}

std::uint64_t NumberPartitions::CountOf(std::size_t partition) const {
  std::uint64_t count = 0;
  for (std::size_t run = 0; run < runs_; ++run) {
    const std::uint32_t* starts = &starts_[run * (partitions_ + 1)];
    count += starts[partition + 1] - starts[partition];
  }
  return count;
}

std::span<const std::uint64_t> NumberPartitions::ReadAt(std::size_t run, std::uint64_t at,
                                                        std::uint64_t most) {
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(most, numbers_.size()));
  const std::uint64_t offset = (run * kRunNumbers + at) * kNumberBytes;
  if (reader_->ReadAt(offset, reinterpret_cast<char*>(numbers_.data()), wanted * kNumberBytes,
                      location_) < wanted * kNumberBytes) {
    Raise(failure_type::kReadPastEnd, location_);
  }
  return {numbers_.data(), wanted};
}

void NumberPartitions::Close() {
  reader_->Close(location_);
  platform::DeleteFile(name_, location_);
}

}  // namespace rosta::compare
