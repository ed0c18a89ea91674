/*
 * Settles, from the options and the file already at the output name, whether the report can be
 * written and whether appending would mix encodings. Standard output skips both file checks.
 */
#include "compare/report_place.h"

#include "platform/files.h"
#include "util/failure_locations.h"

namespace rosta::compare {

void CheckReportPlace(const model::RunOptions& options) {
  if (!options.outputNameHeld) {
    Raise(failure_type::kBadFileName, loc::kOpenReport);
  }
  if (!platform::NamesStandardOutput(options.outputName)) {
    platform::CheckWritable(options.outputName, loc::kOpenReport);
  }
}

EncodingMix ReportEncodingMix(const model::RunOptions& options) {
  // Nothing is appended to where the report is written to the output.
  if (options.overwriteOutput || platform::NamesStandardOutput(options.outputName)) {
    return EncodingMix::None;
  }
  const auto held = platform::EncodingOfFile(options.outputName, loc::kReadReportForEncoding);
  const platform::TextEncoding other =
      options.utf8Report ? platform::TextEncoding::Cp850 : platform::TextEncoding::Utf8;
  // With utf8Report set, `other` is Cp850: a report held in Cp850 gives Utf8IntoCp850, one already
  // in UTF-8 gives None.
  if (held != other) {
    return EncodingMix::None;
  }
  return options.utf8Report ? EncodingMix::Utf8IntoCp850 : EncodingMix::Cp850IntoUtf8;
}

}  // namespace rosta::compare
