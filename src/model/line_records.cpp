/*
 * Turns each line of a listing into a 16-byte record, its hash and its packed place, and appends
 * it to a file. Add hashes the text itself, so callers pass only the line and its offset, in
 * listing order, since a record carries no line number.
 */
#include "model/line_records.h"

#include <cstring>

#include "platform/failure.h"

namespace rosta::model {

namespace {

static_assert(sizeof(LineRecord) == 16, "records are written as they lie in memory");

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;

std::uint64_t LoadWord(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Multiplying carries bits only upwards; the shift brings the high half back down, so the low bits
// depend on the whole word too.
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
  // Starting from the size keeps a short text apart from the same text followed by NUL bytes,
  // which fill the same word.
  std::uint64_t hash = size * kMultiplier;
  if (size < sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    for (std::size_t offset = 0; offset < size; ++offset) {
      word |= std::uint64_t{static_cast<unsigned char>(at[offset])} << (8 * offset);
    }
    return MixWord(hash, word);
  }
  // Stops short of the last full word: 20 bytes are read at 0 and 8, then at 12 below; exactly 8
  // bytes skip the loop.
  for (std::size_t offset = 0; offset + sizeof(std::uint64_t) < size;
       offset += sizeof(std::uint64_t)) {
    hash = MixWord(hash, LoadWord(at + offset));
  }
  return MixWord(hash, LoadWord(at + size - sizeof(std::uint64_t)));
}

LineRecordWriter::LineRecordWriter(const std::string& name, FailureLocation openLocation,
                                   std::size_t blockSize)
    : file_(name, platform::WriteMode::CreateNew, openLocation, platform::Links::Followed,
            blockSize) {}

LineRecordWriter::LineRecordWriter(platform::NameListing& names, const std::string& name,
                                   FailureLocation openLocation, std::size_t blockSize)
    : file_(names, name, platform::WriteMode::CreateNew, openLocation, platform::Links::Followed,
            blockSize) {}

LineRecordWriter::LineRecordWriter(int fd, FailureLocation openLocation, std::size_t blockSize)
    : file_(fd, openLocation, {}, blockSize) {}

void LineRecordWriter::Add(std::string_view line, std::uint64_t offset, FailureLocation location) {
  // A longer length would spill into the offset's bits.
  if (line.size() >= std::size_t{1} << LineRecord::kLengthBits) {
    Raise(failure_type::kImpossibleLength, location);
  }
  if (offset >= LineRecord::kOffsetLimit) {
    Raise(failure_type::kDiskFull, location);
  }
  // A 30-byte line at offset 100 gives 100 * 1048576 + 30 = 104857630.
  const LineRecord record{.hash = HashLine(line),
                          .place = offset << LineRecord::kLengthBits | line.size()};
  file_.WriteBytes({reinterpret_cast<const char*>(&record), sizeof record}, location);
}

void LineRecordWriter::Close(FailureLocation location) {
  file_.Close(location);
}

}  // namespace rosta::model
