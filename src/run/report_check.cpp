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
  if (IsProgramFileName(platform::NameBehindLinks(run.names, report))) {
    return true;
  }
  const auto reportIdentity = platform::IdentityOf(run.names, report);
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
    if (platform::IdentityOf(run.names, other) == reportIdentity) {
      return true;
    }
  }
  return false;
}

// The row and the log line that name the report, then the end of the run.
void RefuseMixedReport(model::RunContext& run, text::MsgId rowText, text::MsgId logText) {
  const std::string report = run.names.NameAsShown(run.options.outputName);
  const std::string row = run.messages.Text(rowText) + report;
  platform::WriteRow(run.console, row);
  SendDiagnostic(run, row);
  AppendLogEntry(run, {run.messages.Text(logText) + report});
  EndRun();
}

}  // namespace

void CheckReportIsNoOtherFile(model::RunContext& run) {
  if (IsAnotherFileOfTheRun(run)) {
    RefuseReportThatIsFileOfTheRun(run);
  }
}

void CheckReportEncoding(model::RunContext& run) {
  switch (compare::ReportFormMix(run.options, run.names)) {
    case compare::FormMix::JsonIntoText:
      RefuseMixedReport(run, text::MsgReportHoldsText, text::LogReportHoldsText);
      break;
    case compare::FormMix::TextIntoJson:
      RefuseMixedReport(run, text::MsgReportHoldsJson, text::LogReportHoldsJson);
      break;
    case compare::FormMix::None:
      break;
  }
  switch (compare::ReportEncodingMix(run.options, run.names)) {
    case compare::EncodingMix::Utf8IntoCp850:
      RefuseMixedReport(run, text::MsgReportHoldsCp850, text::LogReportHoldsCp850);
      break;
    case compare::EncodingMix::Cp850IntoUtf8:
      RefuseMixedReport(run, text::MsgReportHoldsUtf8, text::LogReportHoldsUtf8);
      break;
    case compare::EncodingMix::None:
      break;
  }
}

void CheckPostedWidth(model::RunContext& run) {
  const std::size_t width = model::ColumnsWidth(run.options);
  if (!run.options.postReport || (!run.options.jsonReport && width <= kWidestPostedLine)) {
    return;
  }
  const text::MessageCatalogue& messages = run.messages;
  const std::string row = run.options.jsonReport
                              ? messages.Text(text::MsgJsonNotPosted)
                              : messages.Text(text::MsgTooWideToPost) + std::to_string(width) +
                                    messages.Text(text::MsgColumnsAtMost);
  platform::WriteRow(run.console, row);
  SendDiagnostic(run, row);
  AppendLogEntry(run, {"   " + row});
  EndRun();
}

}  // namespace rosta::run
