#include "model/work_file_cleaning.h"

#include <string>

#include "model/run_state.h"
#include "platform/files.h"
#include "util/failure_locations.h"

namespace rosta::model {

void CleanWorkFiles() {
  // Links and whatever else is no directory go too: a link left where a work
  // file is made would have the run write through it.
  for (const std::string& name : platform::ListMatchingFiles(
           kWorkFilePattern, loc::kTestWorkFiles, platform::Listing::AllButDirectories)) {
    platform::DeleteFile(name, loc::kDeleteWorkFiles);
  }
}

}  // namespace rosta::model
