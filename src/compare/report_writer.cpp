// The report: a header, the lines only the newest listing has, the lines
// only the previous one has, the changed systems when they are paired, and a
// closing line. The result files are deleted once the report holds them. A
// run that fails leaves the report as it was (platform/guarded_writer.h).
#include <string>

#include "compare/change_pairs.h"
#include "compare/line_blocks.h"
#include "compare/phases.h"
#include "model/pass_over.h"
#include "platform/console.h"
#include "platform/guarded_writer.h"
#include "util/dates.h"
#include "util/failure_locations.h"

namespace rosta::compare {

namespace {

constexpr std::string_view kBlankLine = " ";

// "Compiled from NODELIST.066 and NODELIST.059 on March 07 1997 at 09:05",
// with the edition's words and order of day and month.
std::string ReportHeader(const model::RunContext& run) {
  const text::MessageCatalogue& messages = run.messages;
  const platform::LocalTime now = run.clock.Now();
  return messages.Text(text::MsgCompiledFrom) + run.options.inputNewest +
         messages.Text(text::MsgAnd) + run.options.inputPrevious + messages.Text(text::MsgOn) +
         util::HeaderDate(now, messages, messages.dateOrder) + messages.Text(text::MsgAt) +
         util::HoursAndMinutesText(now);
}

void CopyLines(platform::TextReader& input, platform::GuardedTextWriter& report,
               FailureLocation read, FailureLocation write) {
  std::string line;
  while (input.ReadLine(line, read)) {
    report.WriteLine(line, write);
  }
}

// The third section, under the two others.
void CopyChangedSystems(const model::RunContext& run, platform::GuardedTextWriter& report) {
  platform::TextReader changedSystems(kChangedWorkFile, loc::kOpenChangedForReport,
                                      platform::Links::Refused);
  report.WriteLine(kBlankLine, loc::kWriteReportChangedTitle);
  report.WriteLine(run.messages.Text(text::MsgSystemsChanged), loc::kWriteReportChangedTitle);
  report.WriteLine(kBlankLine, loc::kWriteReportBlankAfterChangedTitle);
  CopyLines(changedSystems, report, loc::kReadChangedForReport, loc::kWriteChangedToReport);
  changedSystems.Close(loc::kCloseChangedAfterReport);
}

}  // namespace

void WriteReport(model::RunContext& run) {
  const text::MessageCatalogue& messages = run.messages;
  platform::TextReader newSystems(kFirstWorkFile, loc::kOpenFirstForReport,
                                  platform::Links::Refused);
  platform::GuardedTextWriter report(
      run.options.outputName,
      run.options.overwriteOutput ? platform::WriteMode::Create : platform::WriteMode::Append,
      loc::kOpenReport);
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(text::MsgWritingOutputFile));

  report.WriteLine(kBlankLine, loc::kWriteReportFirstLine);
  if (!run.options.omitDateHeader) {
    const std::string header = ReportHeader(run);
    report.WriteLine(header, loc::kWriteReportHeader);
    report.WriteLine(std::string(header.size(), '='), loc::kWriteReportRule);
    report.WriteLine(kBlankLine, loc::kWriteReportBlankAfterHeader);
  }
  report.WriteLine(messages.Text(text::MsgCompiledBy), loc::kWriteReportCompiledBy);
  report.WriteLine(kBlankLine, loc::kWriteReportBlankAfterCompiledBy);
  report.WriteLine(messages.Text(text::MsgNewSystems), loc::kWriteReportFirstTitle);
  report.WriteLine(kBlankLine, loc::kWriteReportFirstTitle);
  CopyLines(newSystems, report, loc::kReadFirstForReport, loc::kWriteFirstToReport);
  newSystems.Close(loc::kCloseFirstAfterReport);

  platform::TextReader goneSystems(kSecondWorkFile, loc::kOpenSecondForReport,
                                   platform::Links::Refused);
  report.WriteLine(kBlankLine, loc::kWriteReportSecondTitle);
  report.WriteLine(messages.Text(text::MsgSystemsNoLonger), loc::kWriteReportSecondTitle);
  report.WriteLine(kBlankLine, loc::kWriteReportBlankAfterSecondTitle);
  CopyLines(goneSystems, report, loc::kReadSecondForReport, loc::kWriteSecondToReport);
  const bool listsChanged = ListsChangedSystems(run.options);
  if (listsChanged) {
    CopyChangedSystems(run, report);
  }
  // Everything copied must be on disk before the result files go: a full
  // disk then fails the run while they still exist.
  report.Flush();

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

  report.WriteLine(kBlankLine, loc::kWriteReportClosingBlank);
  report.WriteLine(messages.Text(text::MsgEndOfFile), loc::kWriteReportEndOfFile);
  // The close is passed over when it fails; the lines must not be lost with
  // it, so they are on the disk first.
  report.Sync(loc::kSyncReport);
  model::PassOver(loc::kCloseReport, [&] { report.Close(loc::kCloseReport); });
  report.Keep(loc::kReplaceReport);
}

}  // namespace rosta::compare
