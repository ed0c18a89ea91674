#include "run/report_check.h"

#include <string>
#include <vector>

#include "compare/report_place.h"
#include "model/line_bounds.h"
#include "model/run_state.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "run/command_line.h"
#include "run/diagnostics.h"
#include "run/error_log.h"
#include "run/error_trap.h"
#include "run/run_end.h"
#include "series/catalogue.h"
#include "series/names.h"
#include "util/failure_locations.h"

namespace rosta::run {

namespace {

// A file that exists is known by what the system knows it by, so hard links
// and links to it are found; a work file may not exist yet, so a link that
// leads to a name of the program's own is refused by that name.
bool IsAnotherFileOfTheRun(const model::RunContext& run) {
  const std::string& report = run.options.outputName;
  if (platform::NamesStandardOutput(report)) {
    return false;
  }
  if (IsProgramFileName(platform::NameBehindLinks(report))) {
    return true;
  }
  const auto reportIdentity = platform::IdentityOf(report);
  if (!reportIdentity) {
    return false;
  }
  std::vector<std::string> others = {run.lists.newest.name,    run.lists.previous.name,
                                     run.options.configName,   std::string(kErrorLogName),
                                     model::kFirstWorkFile,    model::kSecondWorkFile,
                                     model::kFirstScratchFile, model::kSecondScratchFile};
  // The archives and nodediffs the lists are read from.
  others.push_back(run.lists.newest.source.file);
  others.push_back(run.lists.previous.source.file);
  others.push_back(run.lists.base.source.file);
  for (const model::NodediffStep& step : run.lists.chain) {
    others.push_back(step.diff.file);
  }
  // A list of the series that the run does not read is no report either.
  const std::string& diffBase = run.options.diffBase.empty()
                                    ? series::DefaultDiffBase(run.options.inputBase)
                                    : run.options.diffBase;
  const std::vector<std::string> series = series::SeriesFileNames(run.options.inputBase, diffBase);
  others.insert(others.end(), series.begin(), series.end());
  for (const std::string& other : others) {
    if (other.empty()) {
      continue;
    }
    if (platform::IdentityOf(other) == reportIdentity) {
      return true;
    }
  }
  return false;
}

}  // namespace

void CheckReportIsNoOtherFile(model::RunContext& run) {
  if (IsAnotherFileOfTheRun(run)) {
    RefuseReportThatIsFileOfTheRun(run);
  }
}

void CheckReportEncoding(model::RunContext& run) {
  const compare::EncodingMix mix = compare::ReportEncodingMix(run.options);
  if (mix == compare::EncodingMix::None) {
    return;
  }
  const bool holdsCp850 = mix == compare::EncodingMix::Utf8IntoCp850;
  const text::MessageCatalogue& messages = run.messages;
  const std::string report = platform::NameAsShown(run.options.outputName);
  const std::string row =
      messages.Text(holdsCp850 ? text::MsgReportHoldsCp850 : text::MsgReportHoldsUtf8) + report;
  platform::WriteRow(run.console, row);
  SendDiagnostic(run, row);
  AppendLogEntry(
      run,
      {messages.Text(holdsCp850 ? text::LogReportHoldsCp850 : text::LogReportHoldsUtf8) + report});
  EndRun();
}

void CheckPostedWidth(model::RunContext& run) {
  const std::size_t width = model::ColumnsWidth(run.options);
  if (!run.options.postReport || width <= kWidestPostedLine) {
    return;
  }
  const text::MessageCatalogue& messages = run.messages;
  const std::string row = messages.Text(text::MsgTooWideToPost) + std::to_string(width) +
                          messages.Text(text::MsgColumnsAtMost);
  platform::WriteRow(run.console, row);
  SendDiagnostic(run, row);
  AppendLogEntry(run, {"   " + row});
  EndRun();
}

}  // namespace rosta::run
