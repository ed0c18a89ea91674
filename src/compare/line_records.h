// Reading a listing through the records of its lines (model/line_records.h),
// which the conversion writes as it writes the lines; RecordListing writes
// them from a listing already written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/line_records.h"
#include "platform/files.h"

namespace rosta::compare {

using model::HashLine;
using model::LineRecord;
using model::LineRecordWriter;
using model::RecordKey;

// The steps of recording a listing, for their failure locations.
struct RecordSteps {
  FailureLocation openListing;
  FailureLocation createRecords;
  FailureLocation readLine;
  FailureLocation writeRecord;
  FailureLocation close;
};

// Reads a listing and writes the record of each of its lines; returns how
// many lines it has, and how many of them are the marker.
model::RecordedCounts RecordListing(const std::string& listing, const std::string& records,
                                    const RecordSteps& steps);

// How much a reader takes at a miss near what it was asked for before: as
// much as a window while its reads are used, half as much each time most of
// a read went unused, twice as much again once one is used well, so that
// lines asked for here and there cost little more than their own bytes.
class ReadPace {
 public:
  static constexpr std::size_t kWindowBytes = std::size_t{64} * 1024;

  std::size_t Next() {
    if (used_ * 4 < size_) {
      size_ = std::max(kLeastBytes, size_ / 2);
    } else if (used_ * 2 >= size_) {
      size_ = std::min(kWindowBytes, size_ * 2);
    }
    used_ = 0;
    return size_;
  }
  void Used(std::size_t bytes) { used_ += bytes; }

 private:
  static constexpr std::size_t kLeastBytes = 256;
  std::size_t size_ = kWindowBytes;
  std::size_t used_ = kWindowBytes;
};

// The records of a listing, read in windows: lines asked for in ascending
// order cost a read a window, whatever lines between them are passed over. A
// line far from the one asked for before it is read aside, with no more than
// was asked, and the window stays.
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
    const std::int64_t askedEnd = std::exchange(askedEnd_, line + 1);
    if (line >= first_ && line < first_ + count_) {
      const std::int64_t held = std::min(most, first_ + count_ - line);
      askedEnd_ = line + held;
      pace_.Used(static_cast<std::size_t>(held) * sizeof(LineRecord));
      return {window_.get() + (line - first_), static_cast<std::size_t>(held)};
    }
    const std::span<const LineRecord> read = ReadAt(line, most, askedEnd, location);
    askedEnd_ = line + static_cast<std::int64_t>(read.size());
    return read;
  }
  void Close(FailureLocation location);

 private:
  // A window from the line on, or only the lines asked for, read aside so
  // that the window stays, when the line is far from those asked for before.
  std::span<const LineRecord> ReadAt(std::int64_t line, std::int64_t most, std::int64_t askedEnd,
                                     FailureLocation location);

  platform::ByteReader file_;
  // Left as they are made, not cleared: a page of them is touched only when
  // records are read into it (a small listing's records fill a page or two
  // of the window's sixteen).
  std::unique_ptr<LineRecord[]> window_;
  std::unique_ptr<LineRecord[]> aside_;
  ReadPace pace_;
  std::int64_t first_ = 0;     // the line of window_[0]
  std::int64_t count_ = 0;     // records held
  std::int64_t askedEnd_ = 0;  // the line after the last one asked for
};

// The texts of a listing's lines, read back by their records. Lines asked
// for in ascending order are read a window at a time; a line far from the
// one asked for before it is read on its own.
class LineTextReader {
 public:
  LineTextReader(const std::string& name, FailureLocation openLocation);

  // A line within the window is copied here; any other is read.
  void Read(const LineRecord& record, std::string& text, FailureLocation location) {
    if (const char* held = Held(record)) {
      text.assign(held, record.Length());
      return;
    }
    text.resize(record.Length());
    ReadOutsideWindow(record, text.data(), location);
  }
  // The same into `into`, which has room for the line's length.
  void ReadInto(const LineRecord& record, char* into, FailureLocation location) {
    if (const char* held = Held(record)) {
      std::memcpy(into, held, record.Length());
      return;
    }
    ReadOutsideWindow(record, into, location);
  }
  void Close(FailureLocation location);

 private:
  // Where the window holds the line, taken as read; null when it does not.
  const char* Held(const LineRecord& record) {
    const std::uint64_t end = record.Offset() + record.Length();
    if (record.Offset() < first_ || end > first_ + count_) {
      return nullptr;
    }
    askedEnd_ = end;
    pace_.Used(record.Length());
    return window_.data() + (record.Offset() - first_);
  }
  void ReadOutsideWindow(const LineRecord& record, char* into, FailureLocation location);

  platform::ByteReader file_;
  platform::ByteBlock window_;
  ReadPace pace_;
  std::uint64_t first_ = 0;     // the offset of window_[0]
  std::size_t count_ = 0;       // bytes held
  std::uint64_t askedEnd_ = 0;  // the end of the last line asked for
};

}  // namespace rosta::compare
