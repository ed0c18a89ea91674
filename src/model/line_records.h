// The record of every line of a listing, which the comparison finds lines
// by instead of reading their texts again: a key from the line's hash and
// where the line lies in its work file. One fixed-size record a line, in the
// listing's order, so the record of line n lies at n records from the start.
// The conversion writes each line's record as it writes the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace rosta::model {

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
  // Closes, dropping what is buffered.
  void Abandon() { file_.Abandon(); }

 private:
  platform::TextWriter file_;
};

// The records of a listing written beside it as its lines are written, each
// line ending in CR LF; how many lines it holds.
class ListingRecorder {
 public:
  ListingRecorder(const std::string& name, FailureLocation openLocation,
                  FailureLocation writeLocation)
      : records_(name, openLocation), writeLocation_(writeLocation) {}

  void Add(std::string_view line) {
    records_.Add(line, offset_, writeLocation_);
    offset_ += line.size() + 2;
    ++lines_;
  }
  void Close(FailureLocation location) { records_.Close(location); }
  void Abandon() { records_.Abandon(); }
  std::int64_t Lines() const { return lines_; }

 private:
  LineRecordWriter records_;
  FailureLocation writeLocation_;
  std::uint64_t offset_ = 0;
  std::int64_t lines_ = 0;
};

}  // namespace rosta::model
