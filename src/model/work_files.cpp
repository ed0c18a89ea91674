/*
 * Lists the files that match the work file pattern and deletes them in turn, each step passing its
 * own failure location.
 */
#include "model/work_files.h"

#include <string>

#include "model/run_state.h"
#include "platform/files.h"
#include "util/failure_locations.h"

namespace rosta::model {

void CleanWorkFiles() {
  for (const std::string& name :
       platform::ListMatchingFiles(kWorkFilePattern, loc::kTestWorkFiles)) {
    platform::DeleteFile(name, loc::kDeleteWorkFiles);
  }
}

}  // namespace rosta::model
