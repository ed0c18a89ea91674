/*
 * Holds a run's directory by a lock and registers the removal of its work files up front;
 * destruction carries the removals out unless Done dismissed them first.
 */
#include "run/work_directory.h"

#include "model/run_state.h"
#include "platform/console.h"
#include "platform/files.h"
#include "util/failure_locations.h"

namespace rosta::run {

namespace {

constexpr const char* kWorkingDirectory = ".";

}  // namespace

void CheckWorkingDirectory(model::RunContext& run) {
  platform::CheckWritable(run.names, model::kFirstWorkFile, loc::kCheckWorkingDirectory);
}

platform::DirectoryLock TakeWorkingDirectory(model::RunContext& run) {
  platform::DirectoryLock lock(kWorkingDirectory);
  if (!lock.TryTake()) {
    platform::WriteRow(run.console, run.messages.Text(text::MsgWaitingForOtherRun));
    // The row must be shown before Take, which waits for the other run to let go.
    run.console.ShowNow();
    lock.Take();
  }
  return lock;
}

WorkFilesOfTheRun::WorkFilesOfTheRun(model::RunContext& run) {
  // Room for every name at once keeps push_back from moving removals already registered.
  removals_.reserve(model::kEveryWorkFile.size());
  for (const std::string& name : model::kEveryWorkFile) {
    removals_.push_back(platform::SignalUndo::RemoveHostFile(run.names.ResolveHostPath(name)));
  }
}

WorkFilesOfTheRun::~WorkFilesOfTheRun() {
  if (done_) {
    return;
  }
  for (platform::SignalUndo& removal : removals_) {
    removal.DoNow();
  }
}

void WorkFilesOfTheRun::Done() {
  // Without this mark the destructor would still call DoNow on each removal.
  done_ = true;
  for (platform::SignalUndo& removal : removals_) {
    removal.Dismiss();
  }
}

}  // namespace rosta::run
