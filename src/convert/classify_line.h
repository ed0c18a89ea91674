// Classifying one nodelist line: comments, the kinds of entry, the position
// in the net, the entry filters, and the hand-off of a surviving entry to the
// listing line that is written to the open work file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "convert/fields.h"
#include "convert/line_scan.h"
#include "convert/listing_line.h"
#include "model/line_records.h"
#include "model/net_position.h"
#include "model/run_options.h"
#include "platform/files.h"

namespace rosta::convert {

// What the conversion of one nodelist works with; the buffers are reused from
// line to line so that no line allocates. The node of the position is kept
// in the address while the conversion runs and given back at its end.
struct Conversion {
  Conversion(const model::RunOptions& runOptions, model::NetPosition& netPosition,
             platform::TextWriter& openWorkFile);
  ~Conversion();
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  const model::RunOptions& options;
  model::NetPosition& position;
  platform::TextWriter& workFile;
  // Where each listing line's record goes as it is written, if anywhere.
  model::ListingRecorder* records = nullptr;
  // Where each listing line's details go, while the report asks for them.
  platform::TextWriter* details = nullptr;
  std::string detailsLine;
  const ColumnPlan columnPlan;
  // The fastest the processor offers; a test may ask for another.
  ScanUnit scanUnit = FastestScanUnit();
  EntryAddress address;
  std::string name;  // a marked name: the name and its marker
};

// What a line is before it is classified in full: one that lists nothing
// (empty, a comment, of no known kind), a Zone line, which sets the zone,
// the net and the node alike, or another entry, whose address may hang on
// the lines before it.
enum class LineStart { kListsNothing, kZone, kOtherEntry };
LineStart StartOf(std::string_view line);

// True for a Zone, Region or Host line, which sets the net and the node
// whatever they were: a conversion may start there knowing only the zone.
// The line's first bytes are enough to tell.
bool SetsTheNet(std::string_view line);
// The zone a Zone line sets, as its conversion takes it; none where taking
// it fails.
std::optional<std::string> ZoneOfLine(std::string_view zoneLine);

// True when the line is a comment or an entry of a known kind, listed or not;
// false for a line of no known kind. Writes at most one listing line.
bool ClassifyLine(std::string_view line, Conversion& conversion);

}  // namespace rosta::convert
