// What the conversion of a list, or of a part of it, writes, and the loop
// that reads its lines into it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "convert/bounded_lines.h"
#include "convert/classify_line.h"
#include "model/line_records.h"
#include "model/run_options.h"
#include "platform/files.h"

namespace rosta::convert {

// The names of the files one conversion writes, and where creating and
// closing them fails.
struct ListingFiles {
  std::string workFile;
  std::string records;
  std::string details;
  FailureLocation createWorkFile;
  FailureLocation createRecords;
  FailureLocation writeRecord;
  FailureLocation closeRecords;
  FailureLocation createDetails;
};

// Those of nodelist 1 (the newest) or 2: its listing and what lies beside it.
ListingFiles FilesOfList(int fileNumber);

// Files of no name a conversion writes through their descriptors, which its
// writers take over.
struct ListingDescriptors {
  int workFile;
  int records;
  int details;
};

// The files one conversion writes: the listing, the records of its lines and,
// while the report asks for them, their details.
struct ListingOutput {
  // Their names looked up in the run's listing of the working directory,
  // which the run's other work files are looked up in too.
  ListingOutput(platform::NameListing& listing, ListingFiles names,
                const model::RunOptions& options, std::size_t blockSize = platform::kTextBlockSize);
  // Into files of no name, failing where the files of `failingAs` would; a
  // smaller block, for one of many written at once.
  ListingOutput(const ListingDescriptors& descriptors, ListingFiles failingAs,
                const model::RunOptions& options, std::size_t blockSize);

  // The conversion writes into these files.
  void Serve(Conversion& conversion);
  void Close();
  // Closes and deletes them, dropping what is buffered; files of no name
  // are gone once closed.
  void Drop();

  const ListingFiles files;
  platform::TextWriter workFile;
  model::ListingRecorder records;
  std::optional<platform::TextWriter> details;
};

// How far a conversion has read: the lines, and whether the last one read
// was understood (a line being read counts as understood until it is not).
struct LinesRead {
  std::int32_t count = 0;
  bool understood = true;
};

// Reads and converts the lines of a nodelist up to the byte `end` (a line
// start) or its end, each where the reader holds it or else in `spill`;
// afterRead(read, line) after each line is read, onLine(read) after it is
// converted.
template <class AfterRead, class OnLine>
void ConvertLinesUpTo(platform::TextReader& nodelist, std::uint64_t end, Conversion& conversion,
                      LinesRead& read, std::string& spill, AfterRead&& afterRead, OnLine&& onLine) {
  while (nodelist.Offset() < end && !nodelist.AtEnd(loc::kNodelistEndTest)) {
    ++read.count;
    read.understood = true;
    const std::string_view line = ReadNodelistLine(nodelist, spill);
    afterRead(read, line);
    // A lone CR never reaches here: the reader takes it for a line end.
    read.understood = !line.empty() && ClassifyLine(line, conversion);
    onLine(read);
  }
}

// Where a list converted whole ends: nowhere before its end.
inline constexpr std::uint64_t kWholeList = std::numeric_limits<std::uint64_t>::max();

}  // namespace rosta::convert
