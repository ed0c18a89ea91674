#include "compare/line_records.h"

#include <cstring>

namespace rosta::compare {

namespace {

static_assert(sizeof(LineRecord) == 16, "records are written as they lie in memory");

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;

// A window of records or texts: small enough to stay in the caches, large
// enough that a stream of them costs few reads.
constexpr std::size_t kWindowBytes = std::size_t{64} * 1024;

std::uint64_t LoadWord(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * kMultiplier;
  return hash ^ (hash >> 32);
}

}  // namespace

// Eight bytes at a time; the last word overlaps the one before it rather
// than being assembled byte by byte.
std::uint64_t HashLine(std::string_view text) {
  const char* at = text.data();
  const std::size_t size = text.size();
  std::uint64_t hash = size * kMultiplier;
  if (size < sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    for (std::size_t offset = 0; offset < size; ++offset) {
      word |= std::uint64_t{static_cast<unsigned char>(at[offset])} << (8 * offset);
    }
    return MixWord(hash, word);
  }
  for (std::size_t offset = 0; offset + sizeof(std::uint64_t) < size;
       offset += sizeof(std::uint64_t)) {
    hash = MixWord(hash, LoadWord(at + offset));
  }
  return MixWord(hash, LoadWord(at + size - sizeof(std::uint64_t)));
}

LineRecordWriter::LineRecordWriter(const std::string& name, FailureLocation openLocation)
    : file_(name, platform::WriteMode::CreateNew, openLocation) {}

void LineRecordWriter::Add(std::string_view line, std::uint64_t offset, FailureLocation location) {
  const LineRecord record{.key = RecordKey(HashLine(line)),
                          .length = static_cast<std::uint32_t>(line.size()),
                          .offset = offset};
  file_.WriteBytes({reinterpret_cast<const char*>(&record), sizeof record}, location);
}

void LineRecordWriter::Close(FailureLocation location) {
  file_.Close(location);
}

std::int64_t RecordListing(const std::string& listing, const std::string& records,
                           const RecordSteps& steps) {
  platform::TextReader input(listing, steps.openListing, platform::Links::Refused);
  LineRecordWriter output(records, steps.createRecords);
  std::string line;
  std::int64_t lines = 0;
  for (std::uint64_t offset = input.Offset(); input.ReadLine(line, steps.readLine);
       offset = input.Offset()) {
    output.Add(line, offset, steps.writeRecord);
    ++lines;
  }
  output.Close(steps.close);
  input.Close(steps.close);
  return lines;
}

LineRecordReader::LineRecordReader(const std::string& name, FailureLocation openLocation)
    : file_(name, openLocation, platform::Links::Refused),
      window_(kWindowBytes / sizeof(LineRecord)) {}

void LineRecordReader::ReadWindowAt(std::int64_t line, FailureLocation location) {
  const std::size_t bytes =
      file_.ReadAt(static_cast<std::uint64_t>(line) * sizeof(LineRecord),
                   reinterpret_cast<char*>(window_.data()), kWindowBytes, location);
  first_ = line;
  count_ = static_cast<std::int64_t>(bytes / sizeof(LineRecord));
  if (count_ == 0) {
    Raise(failure_type::kReadPastEnd, location);
  }
}

void LineRecordReader::Close(FailureLocation location) {
  file_.Close(location);
}

LineTextReader::LineTextReader(const std::string& name, FailureLocation openLocation)
    : file_(name, openLocation, platform::Links::Refused) {
  window_.Reserve(kWindowBytes);
}

void LineTextReader::Read(const LineRecord& record, std::string& text, FailureLocation location) {
  const std::uint64_t end = record.offset + record.length;
  if (record.offset >= first_ && end <= first_ + count_) {
    text.assign(window_.data() + (record.offset - first_), record.length);
    return;
  }
  if (record.length > kWindowBytes) {  // a line longer than a window is read on its own
    text.resize(record.length);
    if (file_.ReadAt(record.offset, text.data(), record.length, location) < record.length) {
      Raise(failure_type::kReadPastEnd, location);
    }
    return;
  }
  first_ = record.offset;
  count_ = file_.ReadAt(first_, window_.data(), kWindowBytes, location);
  if (count_ < record.length) {
    Raise(failure_type::kReadPastEnd, location);
  }
  text.assign(window_.data(), record.length);
}

void LineTextReader::Close(FailureLocation location) {
  file_.Close(location);
}

}  // namespace rosta::compare
