/*
 * Writes dated entries to the error log, each as a header line followed by its text lines.
 * AppendLogEntry does a whole entry through a LogEntry, whose constructor opens the file and
 * writes the header; every step carries a location that tells a failure's handler where it
 * happened.
 */
#include "run/error_log.h"

#include <algorithm>

#include "util/dates.h"

namespace rosta::run {

namespace {

constexpr std::string_view kDateTimeGap = "  ";

text::DateOrder DateOrderOf(const model::RunContext& run, HeaderOrder order) {
  return order == HeaderOrder::MonthFirst ? text::DateOrder::MonthFirst : run.messages.dateOrder;
}

// The location of step `step` (0 the opening and header, then one per line);
// steps past the list count with its last location.
FailureLocation StepLocation(std::initializer_list<FailureLocation> locations, std::size_t step) {
  // Without this test size() - 1 would wrap to the largest value and the index would run past an
  // empty list.
  if (locations.size() == 0) {
    return loc::kAppendErrorLog;
  }
  // With two locations, steps 0 and 1 take their own and step 2 takes index 1 again.
  return *(locations.begin() + std::min(step, locations.size() - 1));
}

}  // namespace

std::string LogHeaderLine(const model::RunContext& run, HeaderOrder order) {
  // Read once, so that date and time belong to the same moment even at midnight.
  const platform::LocalTime now = run.clock.Now();
  std::string header = util::HeaderDate(now, run.messages, DateOrderOf(run, order));
  header += kDateTimeGap;
  header += util::TimeOfDayText(now);
  return header;
}

LogEntry::LogEntry(const model::RunContext& run, HeaderOrder order, FailureLocation location)
    : file_(std::string(kErrorLogName), platform::WriteMode::Append, location,
            platform::Links::Refused) {
  file_.WriteLine(LogHeaderLine(run, order), location);
}

void LogEntry::WriteLine(std::string_view line, FailureLocation location) {
  file_.WriteLine(line, location);
}

void LogEntry::Close(FailureLocation location) {
  file_.Close(location);
}

void AppendLogEntry(const model::RunContext& run, std::initializer_list<std::string_view> lines,
                    HeaderOrder order, std::initializer_list<FailureLocation> locations) {
  LogEntry entry(run, order, StepLocation(locations, 0));
  std::size_t step = 0;
  for (const std::string_view line : lines) {
    entry.WriteLine(line, StepLocation(locations, ++step));
  }
  // The step is not advanced: after two lines it is 2, and closing shares the second line's
  // location.
  entry.Close(StepLocation(locations, step));
}

}  // namespace rosta::run
