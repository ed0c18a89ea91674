// The report: a header, the lines only the newest listing has, the lines
// only the previous one has, the changed systems when they are paired, and a
// closing line; with JSON, the same systems as JSON Lines (report_json.h).
// The result files are deleted once the report holds them. A run that fails
// leaves the report as it was (platform/guarded_writer.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "compare/change_marks.h"
#include "compare/change_pairs.h"
#include "compare/line_blocks.h"
#include "compare/phases.h"
#include "compare/report_files.h"
#include "compare/report_json.h"
#include "platform/console.h"
#include "platform/cp850.h"
#include "platform/guarded_writer.h"
#include "util/dates.h"
#include "util/failure_locations.h"
#include "util/number.h"

namespace rosta::compare {

namespace {

constexpr std::string_view kBlankLine = " ";
constexpr std::string_view kCountSeparator = ", ";

// The report's lines go out in code page 850, or in UTF-8 when so asked. The
// lines are made in code page 850, a byte a character, and each is turned
// into UTF-8 once, here, so that the columns stay aligned by characters. A
// report posted as a message holds no row of blanks alone: such a row is
// written empty.
class ReportLines {
 public:
  ReportLines(platform::GuardedTextWriter& file, const model::RunOptions& options)
      : file_(file), utf8_(options.utf8Report), posted_(options.postReport) {}

  void Write(std::string_view line, FailureLocation location) {
    if (posted_ && line.find_first_not_of(' ') == std::string_view::npos) {
      line = line.substr(0, 0);  // empty, and still a view of the line
    }
    if (!utf8_) {
      file_.WriteLine(line, location);
      return;
    }
    platform::Utf8FromCp850(line, converted_);
    file_.WriteLine(converted_, location);
  }

 private:
  platform::GuardedTextWriter& file_;
  const bool utf8_;
  const bool posted_;
  std::string converted_;
};

// The kludge line that opens an FTN message body and names its charset, as
// the report's encoding is: "^ACHRS: CP850 2" or "^ACHRS: UTF-8 4".
std::string CharsetKludge(const model::RunOptions& options) {
  return options.utf8Report ? "\001CHRS: UTF-8 4" : "\001CHRS: CP850 2";
}

// "Compiled from NODELIST.066 and NODELIST.059 on March 07 1997 at 09:05",
// with the edition's words and order of day and month.
std::string ReportHeader(const model::RunContext& run) {
  const text::MessageCatalogue& messages = run.messages;
  const platform::LocalTime now = run.clock.Now();
  return messages.Text(text::MsgCompiledFrom) + run.lists.newest.name +
         messages.Text(text::MsgAnd) + run.lists.previous.name + messages.Text(text::MsgOn) +
         util::HeaderDate(now, messages, messages.dateOrder) + messages.Text(text::MsgAt) +
         util::HoursAndMinutesText(now);
}

// "3 new, 2 gone, 2 changed; NODELIST.359 lists 2 690 systems, NODELIST.352
// 2 693", from the counts the comparison and the pairing kept.
std::string SummaryLine(const model::RunContext& run) {
  const text::MessageCatalogue& messages = run.messages;
  const model::SystemCounts& counts = run.state.counts;
  const auto counted = [&](std::int64_t count, text::MsgId one, text::MsgId many) {
    return util::GroupedNumber(count) + messages.CountedText(count, one, many);
  };
  std::string line = counted(counts.newSystems, text::MsgSummaryNewOne, text::MsgSummaryNewMany) +
                     std::string(kCountSeparator) +
                     counted(counts.goneSystems, text::MsgSummaryGoneOne, text::MsgSummaryGoneMany);
  if (ListsChangedSystems(run.options)) {
    line += std::string(kCountSeparator) +
            counted(counts.changedSystems, text::MsgSummaryChangedOne, text::MsgSummaryChangedMany);
  }
  return line + messages.Text(text::MsgSummaryListsStart) + run.lists.newest.name +
         messages.Text(text::MsgSummaryLists) +
         counted(counts.newestListed, text::MsgSummarySystemOne, text::MsgSummarySystemMany) +
         std::string(kCountSeparator) + run.lists.previous.name + ' ' +
         util::GroupedNumber(counts.previousListed);
}

void CopyLines(platform::TextReader& input, ReportLines& report, FailureLocation read,
               FailureLocation write) {
  std::string line;
  while (input.ReadLine(line, read)) {
    report.Write(line, write);
  }
}

// Each pair, the previous listing's line over the newest's, with the row
// that marks what changed under it; two lines held at a time.
void CopyPairs(platform::TextReader& input, ReportLines& report, const model::RunOptions& options) {
  std::string before;
  std::string after;
  std::string marks;
  while (ReadChangedPair(input, before, after)) {
    report.Write(before, loc::kWriteChangedToReport);
    report.Write(after, loc::kWriteChangedToReport);
    MarkChangedColumns(before, after, options, marks);
    report.Write(marks.empty() ? kBlankLine : marks, loc::kWriteChangedToReport);
  }
}

// The third section, under the two others.
void CopyChangedSystems(const model::RunContext& run, ReportLines& report) {
  platform::TextReader changedSystems(kChangedWorkFile, loc::kOpenChangedForReport,
                                      platform::Links::Refused);
  report.Write(kBlankLine, loc::kWriteReportChangedTitle);
  report.Write(run.messages.Text(text::MsgSystemsChanged), loc::kWriteReportChangedTitle);
  report.Write(kBlankLine, loc::kWriteReportBlankAfterChangedTitle);
  CopyPairs(changedSystems, report, run.options);
  changedSystems.Close(loc::kCloseChangedAfterReport);
}

}  // namespace

void WriteReport(model::RunContext& run) {
  if (run.options.jsonReport) {
    WriteJsonReport(run);
    return;
  }
  const text::MessageCatalogue& messages = run.messages;
  platform::TextReader newSystems(kFirstWorkFile, loc::kOpenFirstForReport,
                                  platform::Links::Refused);
  platform::GuardedTextWriter report(run.names, run.options.outputName, ReportMode(run.options),
                                     loc::kOpenReport);
  ReportLines lines(report, run.options);
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(text::MsgWritingOutputFile));

  // A posted section begins with its charset; a section appended to a
  // report, with the blank line that parts it from the one before.
  lines.Write(run.options.postReport ? CharsetKludge(run.options) : std::string(kBlankLine),
              loc::kWriteReportFirstLine);
  if (!run.options.omitDateHeader) {
    const std::string header = ReportHeader(run);
    lines.Write(header, loc::kWriteReportHeader);
    lines.Write(std::string(header.size(), '='), loc::kWriteReportRule);
    lines.Write(kBlankLine, loc::kWriteReportBlankAfterHeader);
  }
  if (run.options.summarizeReport) {
    lines.Write(SummaryLine(run), loc::kWriteReportSummary);
    lines.Write(kBlankLine, loc::kWriteReportSummary);
  }
  lines.Write(messages.Text(text::MsgCompiledBy), loc::kWriteReportCompiledBy);
  lines.Write(kBlankLine, loc::kWriteReportBlankAfterCompiledBy);
  lines.Write(messages.Text(text::MsgNewSystems), loc::kWriteReportFirstTitle);
  lines.Write(kBlankLine, loc::kWriteReportFirstTitle);
  CopyLines(newSystems, lines, loc::kReadFirstForReport, loc::kWriteFirstToReport);
  newSystems.Close(loc::kCloseFirstAfterReport);

  platform::TextReader goneSystems(kSecondWorkFile, loc::kOpenSecondForReport,
                                   platform::Links::Refused);
  lines.Write(kBlankLine, loc::kWriteReportSecondTitle);
  lines.Write(messages.Text(text::MsgSystemsNoLonger), loc::kWriteReportSecondTitle);
  lines.Write(kBlankLine, loc::kWriteReportBlankAfterSecondTitle);
  CopyLines(goneSystems, lines, loc::kReadSecondForReport, loc::kWriteSecondToReport);
  const bool listsChanged = ListsChangedSystems(run.options);
  if (listsChanged) {
    CopyChangedSystems(run, lines);
  }
  // A message ends with its last row.
  if (!run.options.postReport) {
    lines.Write(kBlankLine, loc::kWriteReportClosingBlank);
    lines.Write(messages.Text(text::MsgEndOfFile), loc::kWriteReportEndOfFile);
  }
  report.StartWriteBack();
  LetGoWhileReportIsKept(run, goneSystems, listsChanged);
  KeepReport(report);
}

}  // namespace rosta::compare
