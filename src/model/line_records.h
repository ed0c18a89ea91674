// The record of every line of a listing, which the comparison finds lines
// by instead of reading their texts again: the line's hash and where the
// line lies in its work file. One fixed-size record a line, in the
// listing's order, so the record of line n lies at n records from the start.
// The conversion writes each line's record as it writes the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/line_bounds.h"
#include "model/recorded_counts.h"
#include "platform/files.h"

namespace rosta::model {

// The hash the comparison files a line under, in its index and its records.
std::uint64_t HashLine(std::string_view text);

// What the tables of the comparison's steps replace a matched line by. A
// line that is this byte alone was never told from a matched one: the
// comparison drops it as soon as a block holds it, without counting it as a
// match, so the lines of the previous listing that are this byte are counted
// as they are recorded.
inline constexpr std::string_view kMatchedMarker = "\xFF";

// Part of a line's hash, never 0, so that 0 can mark a free slot in a set of
// keys. Equal lines have equal keys; lines with equal keys are only likely
// to be equal.
inline std::uint32_t RecordKey(std::uint64_t hash) {
  return static_cast<std::uint32_t>(hash >> 32) | 1U;
}

// The line's whole hash is kept, so that the comparison, which files the
// texts it reads back by their hashes, never hashes a line again.
struct LineRecord {
  // Where the text lies: its offset in the work file above these bits, its
  // length without the line end in them.
  static constexpr int kLengthBits = 20;
  static_assert(kMaxListingLine < std::size_t{1} << kLengthBits);
  // Beyond this offset a work file is too large for its records.
  static constexpr std::uint64_t kOffsetLimit = std::uint64_t{1} << (64 - kLengthBits);

  std::uint64_t hash;  // HashLine of the text
  std::uint64_t place;

  std::uint32_t Key() const { return RecordKey(hash); }
  std::uint32_t Length() const {
    return static_cast<std::uint32_t>(place & ((std::uint64_t{1} << kLengthBits) - 1));
  }
  std::uint64_t Offset() const { return place >> kLengthBits; }
};

class LineRecordWriter {
 public:
  LineRecordWriter(const std::string& name, FailureLocation openLocation,
                   std::size_t blockSize = platform::kTextBlockSize);
  // The same with the name looked up in the run's listing of its directory.
  LineRecordWriter(platform::NameListing& names, const std::string& name,
                   FailureLocation openLocation, std::size_t blockSize);
  // Into a file the platform opened, by its descriptor, which it takes over.
  LineRecordWriter(int fd, FailureLocation openLocation, std::size_t blockSize);

  // Records the next line of the listing, which begins at `offset` in it. A
  // line too long for its record fails as an impossible length, a listing
  // too large for its records as a full disk.
  void Add(std::string_view line, std::uint64_t offset, FailureLocation location);
  void Close(FailureLocation location);
  // Closes, dropping what is buffered.
  void Abandon() { file_.Abandon(); }

 private:
  platform::TextWriter file_;
};

// The records of a listing written beside it as its lines are written, each
// line ending in CR LF; how many lines it holds, and of them the marker.
class ListingRecorder {
 public:
  ListingRecorder(const std::string& name, FailureLocation openLocation,
                  FailureLocation writeLocation, std::size_t blockSize = platform::kTextBlockSize)
      : records_(name, openLocation, blockSize), writeLocation_(writeLocation) {}
  ListingRecorder(platform::NameListing& names, const std::string& name,
                  FailureLocation openLocation, FailureLocation writeLocation,
                  std::size_t blockSize)
      : records_(names, name, openLocation, blockSize), writeLocation_(writeLocation) {}
  ListingRecorder(int fd, FailureLocation openLocation, FailureLocation writeLocation,
                  std::size_t blockSize)
      : records_(fd, openLocation, blockSize), writeLocation_(writeLocation) {}

  void Add(std::string_view line) {
    records_.Add(line, offset_, writeLocation_);
    offset_ += line.size() + 2;
    ++counts_.lines;
    counts_.markerLines += line == kMatchedMarker ? 1 : 0;
  }
  void Close(FailureLocation location) { records_.Close(location); }
  void Abandon() { records_.Abandon(); }
  const RecordedCounts& Counts() const { return counts_; }

 private:
  LineRecordWriter records_;
  FailureLocation writeLocation_;
  std::uint64_t offset_ = 0;
  RecordedCounts counts_;
};

}  // namespace rosta::model
