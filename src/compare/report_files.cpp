/*
 * Holds the steps the report writers share, from choosing the write mode to putting the report in
 * its place. Failed closes and deletions are passed over, while a failed read, sync or final Keep
 * is not.
 */
#include "compare/report_files.h"

#include "compare/line_blocks.h"
#include "model/pass_over.h"
#include "util/failure_locations.h"

namespace rosta::compare {

platform::WriteMode ReportMode(const model::RunOptions& options) {
  return options.overwriteOutput ? platform::WriteMode::Create : platform::WriteMode::Append;
}

bool ReadChangedPair(platform::TextReader& changedSystems, std::string& before,
                     std::string& after) {
  // The second read runs only if the first succeeded, so a lone last line is dropped, though
  // `before` may already hold it.
  return changedSystems.ReadLine(before, loc::kReadChangedForReport) &&
         changedSystems.ReadLine(after, loc::kReadChangedForReport);
}

void LetGoWhileReportIsKept(model::RunContext& run, platform::TextReader& goneSystems,
                            bool listsChanged) {
  model::PassOver(loc::kCloseSecondAfterReport,
                  [&] { goneSystems.Close(loc::kCloseSecondAfterReport); });
  model::PassOver(loc::kDeleteSecondAfterReport,
                  [] { platform::DeleteFile(kSecondWorkFile, loc::kDeleteSecondAfterReport); });
  model::PassOver(loc::kDeleteFirstAfterReport,
                  [] { platform::DeleteFile(kFirstWorkFile, loc::kDeleteFirstAfterReport); });
  if (listsChanged) {
    model::PassOver(loc::kDeleteChangedAfterReport,
                    [] { platform::DeleteFile(kChangedWorkFile, loc::kDeleteChangedAfterReport); });
  }
  // The empty temporary takes over the old table and frees it when the statement ends.
  model::BlockTable().swap(run.blockA);
  model::BlockTable().swap(run.blockB);
}

void KeepReport(platform::GuardedTextWriter& report) {
  // Outside PassOver, so a failure here ends the step before Keep.
  report.Sync(loc::kSyncReport);
  model::PassOver(loc::kCloseReport, [&] { report.Close(loc::kCloseReport); });
  report.Keep(loc::kReplaceReport);
}

}  // namespace rosta::compare
