// The run's hold on its working directory. One run at a time works in a
// directory: the lock is taken before the old work files are cleaned away
// and held to the end of the run, and a run that finds it taken says so on
// one row and waits. The work files a run makes are removed again when it
// does not come to its end: a failure, memory running out, or a signal that
// ends the process (the next run's cleaning removes what SIGKILL leaves).
#pragma once

#include <vector>

#include "model/run_context.h"
#include "platform/directory_lock.h"
#include "platform/ending_signals.h"

namespace rosta::run {

// Raises, at its own location, what making the first work file would raise
// in a directory that may not be written (installed examples run where they
// lie), so that the run says so before it makes anything.
void CheckWorkingDirectory(model::RunContext& run);

platform::DirectoryLock TakeWorkingDirectory(model::RunContext& run);

class WorkFilesOfTheRun {
 public:
  explicit WorkFilesOfTheRun(model::RunContext& run);
  // Removes them, unless the phases that use them were done.
  ~WorkFilesOfTheRun();
  WorkFilesOfTheRun(const WorkFilesOfTheRun&) = delete;
  WorkFilesOfTheRun& operator=(const WorkFilesOfTheRun&) = delete;

  // The report holds their lines; a work file whose deletion the report
  // passed over stays for the next run's cleaning.
  void Done();

 private:
  std::vector<platform::SignalUndo> removals_;
  bool done_ = false;
};

}  // namespace rosta::run
