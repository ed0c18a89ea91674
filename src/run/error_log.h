// The error log ERROR.WRK: only ever appended to, opened and closed for each
// entry so that an entry is on disk before anything else can fail.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "model/run_context.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "util/failure_locations.h"

namespace rosta::run {

inline constexpr std::string_view kErrorLogName = "ERROR.WRK";

enum class HeaderOrder { Edition, MonthFirst };

// The entry header: "November 05 1996  14:03:59", or with the day first.
std::string LogHeaderLine(const model::RunContext& run, HeaderOrder order);

// Appends a header and the given lines. `locations` names the steps: the
// first the opening and the header, each further one its line; the closing
// counts with the last. Without locations every step is the log's own.
void AppendLogEntry(const model::RunContext& run, std::initializer_list<std::string_view> lines,
                    HeaderOrder order = HeaderOrder::Edition,
                    std::initializer_list<FailureLocation> locations = {});

// One entry written step by step, for the paths that show their console
// rows between the lines of their entry: opening writes the header.
class LogEntry {
 public:
  LogEntry(const model::RunContext& run, HeaderOrder order,
           FailureLocation location = loc::kAppendErrorLog);
  void WriteLine(std::string_view line, FailureLocation location = loc::kAppendErrorLog);
  void Close(FailureLocation location = loc::kAppendErrorLog);

 private:
  platform::TextWriter file_;
};

}  // namespace rosta::run
