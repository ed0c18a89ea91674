/*
 * Writes the records of a listing line by line, and reads from the file when a line asked for is
 * not in a reader's window. From and Held in the header serve what a window holds; a miss comes
 * here and is judged by its distance from the end of the last request. A near miss refills the
 * window with a read sized by ReadPace, unless the text is longer than a window; a far one leaves
 * window and pace alone.
 */
#include "compare/line_records.h"

#include <algorithm>
#include <cstring>

namespace rosta::compare {

namespace {

// A window of records or texts: small enough to stay in the caches, large
// enough that a stream of them costs few reads.
constexpr std::size_t kWindowBytes = ReadPace::kWindowBytes;
// How far after the last line asked for a line still starts a window: a
// window over a wider gap would read mostly lines nobody asked for.
constexpr std::uint64_t kNearBytes = 2048;
constexpr std::size_t kWindowRecords = kWindowBytes / sizeof(LineRecord);
constexpr std::size_t kAsideRecords = kNearBytes / sizeof(LineRecord);

// The first test also keeps the unsigned difference from wrapping for a line before the last one
// asked for. With an end of 1000, offsets 1000 to 3048 are near, 999 and 3049 are not.
bool Near(std::uint64_t at, std::uint64_t askedEnd) {
  return at >= askedEnd && at - askedEnd <= kNearBytes;
}

}  // namespace

model::RecordedCounts RecordListing(const std::string& listing, const std::string& records,
                                    const RecordSteps& steps) {
  platform::TextReader input(listing, steps.openListing, platform::Links::Refused);
  LineRecordWriter output(records, steps.createRecords);
  std::string line;
  model::RecordedCounts counts;
  // The offset is taken before each ReadLine, since reading moves the input on to the next line.
  for (std::uint64_t offset = input.Offset(); input.ReadLine(line, steps.readLine);
       offset = input.Offset()) {
    output.Add(line, offset, steps.writeRecord);
    ++counts.lines;
    counts.markerLines += line == model::kMatchedMarker ? 1 : 0;
  }
  output.Close(steps.close);
  input.Close(steps.close);
  return counts;
}

LineRecordReader::LineRecordReader(const std::string& name, FailureLocation openLocation)
    : file_(name, openLocation, platform::Links::Refused),
      window_(std::make_unique_for_overwrite<LineRecord[]>(kWindowRecords)),
      aside_(std::make_unique_for_overwrite<LineRecord[]>(kAsideRecords)) {}

// Here askedEnd is the end of the earlier request, as From has already overwritten the member. The
// span points into the reader's own buffers, so a later miss may overwrite it.
std::span<const LineRecord> LineRecordReader::ReadAt(std::int64_t line, std::int64_t most,
                                                     std::int64_t askedEnd,
                                                     FailureLocation location) {
  const auto at = static_cast<std::uint64_t>(line) * sizeof(LineRecord);
  const bool near = Near(at, static_cast<std::uint64_t>(askedEnd) * sizeof(LineRecord));
  LineRecord* const into = near ? window_.get() : aside_.get();
  const std::size_t wanted = near ? std::max<std::size_t>(1, pace_.Next() / sizeof(LineRecord))
                                  : static_cast<std::size_t>(std::min<std::int64_t>(
                                        most, static_cast<std::int64_t>(kAsideRecords)));
  const std::size_t bytes =
      file_.ReadAt(at, reinterpret_cast<char*>(into), wanted * sizeof(LineRecord), location);
  const auto count = static_cast<std::int64_t>(bytes / sizeof(LineRecord));
  if (count == 0) {
    Raise(failure_type::kReadPastEnd, location);
  }
  const std::int64_t given = std::min(most, count);
  if (near) {
    first_ = line;
    count_ = count;
    // Only records handed out count as used; later hits in From add theirs. If 16000 of 65536
    // bytes get used, four times that is still below the read, so the next one takes 32768.
    pace_.Used(static_cast<std::size_t>(given) * sizeof(LineRecord));
  }
  return {into, static_cast<std::size_t>(given)};
}

void LineRecordReader::Close(FailureLocation location) {
  file_.Close(location);
}

LineTextReader::LineTextReader(const std::string& name, FailureLocation openLocation)
    : file_(name, openLocation, platform::Links::Refused) {
  window_.Reserve(kWindowBytes);
}

void LineTextReader::ReadOutsideWindow(const LineRecord& record, char* into,
                                       FailureLocation location) {
  const bool near = Near(record.Offset(), askedEnd_);
  askedEnd_ = record.Offset() + record.Length();
  // A line longer than a window, or far from the last, is read on its own.
  if (record.Length() > kWindowBytes || !near) {
    if (file_.ReadAt(record.Offset(), into, record.Length(), location) < record.Length()) {
      Raise(failure_type::kReadPastEnd, location);
    }
    return;
  }
  first_ = record.Offset();
  // This fits the reserved kWindowBytes: longer lines have returned above, and the pace is capped
  // there.
  count_ = file_.ReadAt(first_, window_.data(),
                        std::max<std::size_t>(record.Length(), pace_.Next()), location);
  if (count_ < record.Length()) {
    Raise(failure_type::kReadPastEnd, location);
  }
  std::memcpy(into, window_.data(), record.Length());
  pace_.Used(record.Length());
}

void LineTextReader::Close(FailureLocation location) {
  file_.Close(location);
}

}  // namespace rosta::compare
