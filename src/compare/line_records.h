// The record of every line of a listing, which the comparison finds lines
// by instead of reading their texts again: a key from the line's hash and
// where the line lies in its work file. One fixed-size record a line, in the
// listing's order, so the record of line n lies at n records from the start.
//
// The writer needs nothing but each line and its offset, so whatever writes
// a listing can write its records as it goes; RecordListing writes them from
// a listing already written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace rosta::compare {

// The hash the comparison files a line under, in its index and its records.
std::uint64_t HashLine(std::string_view text);

struct LineRecord {
  std::uint32_t key;     // RecordKey of the line's hash
  std::uint32_t length;  // of the text, without its line end
  std::uint64_t offset;  // of the text in its work file
};

// Part of a line's hash, never 0, so that 0 can mark a free slot in a set of
// keys. Equal lines have equal keys; lines with equal keys are only likely
// to be equal.
inline std::uint32_t RecordKey(std::uint64_t hash) {
  return static_cast<std::uint32_t>(hash >> 32) | 1U;
}

class LineRecordWriter {
 public:
  LineRecordWriter(const std::string& name, FailureLocation openLocation);

  // Records the next line of the listing, which begins at `offset` in it.
  void Add(std::string_view line, std::uint64_t offset, FailureLocation location);
  void Close(FailureLocation location);

 private:
  platform::TextWriter file_;
};

// The steps of recording a listing, for their failure locations.
struct RecordSteps {
  FailureLocation openListing;
  FailureLocation createRecords;
  FailureLocation readLine;
  FailureLocation writeRecord;
  FailureLocation close;
};

// Reads a listing and writes the record of each of its lines; returns how
// many lines it has.
std::int64_t RecordListing(const std::string& listing, const std::string& records,
                           const RecordSteps& steps);

// The records of a listing, read in windows: lines asked for in ascending
// order cost a read a window, whatever lines between them are passed over.
class LineRecordReader {
 public:
  LineRecordReader(const std::string& name, FailureLocation openLocation);

  // The record of a line (from 0) that the listing has.
  const LineRecord& At(std::int64_t line, FailureLocation location) {
    return From(line, 1, location).front();
  }
  // The records of up to `most` lines from a line the listing has on, as
  // many as one window holds (at least one).
  std::span<const LineRecord> From(std::int64_t line, std::int64_t most, FailureLocation location) {
    if (line < first_ || line >= first_ + count_) {
      ReadWindowAt(line, location);
    }
    const std::int64_t held = std::min(most, first_ + count_ - line);
    return {window_.data() + (line - first_), static_cast<std::size_t>(held)};
  }
  void Close(FailureLocation location);

 private:
  void ReadWindowAt(std::int64_t line, FailureLocation location);

  platform::ByteReader file_;
  std::vector<LineRecord> window_;
  std::int64_t first_ = 0;  // the line of window_[0]
  std::int64_t count_ = 0;  // records held
};

// The texts of a listing's lines, read back by their records. Lines asked
// for in ascending order are read a window at a time.
class LineTextReader {
 public:
  LineTextReader(const std::string& name, FailureLocation openLocation);

  void Read(const LineRecord& record, std::string& text, FailureLocation location);
  void Close(FailureLocation location);

 private:
  platform::ByteReader file_;
  platform::ByteBlock window_;
  std::uint64_t first_ = 0;  // the offset of window_[0]
  std::size_t count_ = 0;    // bytes held
};

}  // namespace rosta::compare
