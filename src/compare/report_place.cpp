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

}  // namespace rosta::compare
