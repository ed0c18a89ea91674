#include "run/error_trap.h"

#include <algorithm>
#include <array>
#include <new>

#include "model/run_state.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "run/diagnostics.h"
#include "run/error_log.h"
#include "run/run_end.h"
#include "run/screens.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::run {

namespace {

// The steps that write the error log. A failure there cannot be logged, so
// it ends the run at once instead of trying the log again.
constexpr std::array<FailureLocation, 6> kLogSteps = {
    loc::kIllegalCommandLineLogHeader, loc::kIllegalCommandLineLogSecond,
    loc::kIllegalCommandLineLogThird,  loc::kMissingCommandLineLogHeader,
    loc::kMissingCommandLineLogSecond, loc::kAppendErrorLog};

bool IsLogStep(FailureLocation location) {
  return std::find(kLogSteps.begin(), kLogSteps.end(), location) != kLogSteps.end();
}

// The last word of a run whose failure cannot be reported the usual way:
// the failure line alone on the console, and nothing more is tried.
TrapOutcome EndAtOnce(model::RunContext& run, const Failure& failure) {
  platform::WriteRow(run.console, FailureLine(run.messages, failure));
  ShowDiagnostic(run, DiagnosticOf(run.messages, failure));
  return TrapOutcome::EndRun;
}

// Opens the entry of a path that shows its rows after the entry's header. A
// log that cannot be opened must not hide what the path was to show: its
// rows come first, then the log's own failure goes on to end the run.
template <class ShowRows>
LogEntry OpenEntryBeforeRows(model::RunContext& run, ShowRows&& showRows) {
  try {
    return LogEntry(run, HeaderOrder::Edition);
  } catch (const Failure&) {
    showRows();
    throw;
  }
}

// A configuration file's name with the directory it is looked for in.
std::string ConfigPathShown(const std::string& name) {
  return name.find('/') == std::string::npos
             ? platform::DirectoryShown(name) + '/' + platform::NameAsShown(name)
             : platform::NameAsShown(name);
}

// The file looked for, with the directory it was looked for in, and why it
// could not be opened: "/srv/fido/ROSTA.CFG: no such file", and the other
// default name when it was looked for too: ", nor /srv/fido/TOVRAK.CFG".
std::string ConfigNotFoundDiagnostic(const model::RunContext& run, const Failure& failure) {
  const model::RunOptions& options = run.options;
  const bool fellBack = !options.configNameMissing.empty();
  std::string diagnostic = FileAndReason(
      run.messages, ConfigPathShown(fellBack ? options.configNameMissing : options.configName),
      ReasonOf(run.messages, failure.type));
  if (fellBack) {
    diagnostic += run.messages.Text(text::MsgNorFallback) + ConfigPathShown(options.configName);
  }
  return diagnostic;
}

TrapOutcome ReportConfigNotFound(model::RunContext& run, const Failure& failure) {
  platform::WriteRow(run.console, run.messages.Text(text::MsgConfigNotFound));
  ShowDiagnostic(run, ConfigNotFoundDiagnostic(run, failure));
  AppendLogEntry(run, {run.messages.Text(text::LogConfigNotFound)});
  return TrapOutcome::EndRun;
}

// Said once: the error log could not be written there either.
TrapOutcome ReportDirectoryNotWritable(model::RunContext& run, const Failure& failure) {
  const std::string directory = platform::DirectoryShown(model::kFirstWorkFile);
  platform::WriteRow(run.console, run.messages.Text(text::MsgDirectoryNotWritable) + directory);
  SendDiagnostic(run, FileAndReason(run.messages, directory, ReasonOf(run.messages, failure.type)));
  return TrapOutcome::EndRun;
}

TrapOutcome ReportOutOfMemory(model::RunContext& run) {
  for (const text::MsgId id :
       {text::MsgOutOfMemory1, text::MsgOutOfMemory2, text::MsgOutOfMemory3}) {
    platform::WriteRow(run.console, run.messages.Text(id));
  }
  SendDiagnostic(run, ReasonOf(run.messages, failure_type::kOutOfMemory));
  AppendLogEntry(run, {run.messages.Text(text::LogOutOfMemory)});
  return TrapOutcome::ShowProcessingTime;
}

// The nodelist being converted and its line: "NODELIST.075, line 12 ".
std::string LineOfNodelist(const model::RunContext& run) {
  const std::string& name =
      run.state.currentFile == 1 ? run.lists.newest.name : run.lists.previous.name;
  return name + run.messages.Text(text::MsgAtLine) + util::ConsoleNumber(run.state.lineCounter);
}

// A failure that names no file names the line of the nodelist being
// converted, where that is what failed: "NODELIST.075, line 2".
Failure WithItsFile(const model::RunContext& run, Failure failure) {
  if (failure.file.empty() && (run.state.currentFile == 1 || run.state.currentFile == 2)) {
    failure.file = LineOfNodelist(run);
    failure.file.pop_back();  // the number's blank
  }
  return failure;
}

TrapOutcome ReportLineTooLong(model::RunContext& run, text::MsgId shown, text::MsgId logged) {
  const std::string where = LineOfNodelist(run);
  platform::WriteRow(run.console, run.messages.Text(shown) + where);
  SendDiagnostic(run, run.messages.Text(shown) + where);
  AppendLogEntry(run, {run.messages.Text(logged) + where});
  return TrapOutcome::EndRun;
}

// The row names the diff, and says whether it does not fit its list or
// makes it larger than any nodelist; the failure line under it says at
// which step.
TrapOutcome ReportBadNodediff(model::RunContext& run, const Failure& failure) {
  const std::string& diff = run.state.nodediffApplied;
  const bool tooLarge = failure.type == failure_type::kListTooLarge;
  platform::WriteRow(
      run.console,
      run.messages.Text(tooLarge ? text::MsgListTooLarge : text::MsgBadNodediff) + diff);
  platform::WriteRow(run.console, FailureLine(run.messages, failure));
  SendDiagnostic(run, FileAndReason(run.messages, diff, ReasonOf(run.messages, failure.type)));
  AppendLogEntry(run,
                 {run.messages.Text(tooLarge ? text::LogListTooLarge : text::LogBadNodediff) + diff,
                  FailureLine(run.messages, failure)});
  return TrapOutcome::EndRun;
}

TrapOutcome ReportDamagedArchive(model::RunContext& run, const Failure& failure) {
  platform::WriteRow(run.console, run.messages.Text(text::MsgDamagedArchive));
  platform::WriteRow(run.console, FailureLine(run.messages, failure));
  ShowDiagnostic(run, DiagnosticOf(run.messages, failure));
  AppendLogEntry(run,
                 {run.messages.Text(text::LogDamagedArchive), FailureLine(run.messages, failure)});
  return TrapOutcome::EndRun;
}

TrapOutcome ReportGeneralFailure(model::RunContext& run, const Failure& failure) {
  const std::string line = FailureLine(run.messages, failure);
  const auto showLine = [&] {
    platform::WriteRow(run.console, line);
    ShowDiagnostic(run, DiagnosticOf(run.messages, WithItsFile(run, failure)));
  };
  LogEntry entry = OpenEntryBeforeRows(run, showLine);
  showLine();
  entry.WriteLine(line);
  entry.Close();
  return TrapOutcome::EndRun;
}

// The decisions in the order they are tested; the first that applies holds.
TrapOutcome Decide(model::RunContext& run, const Failure& failure) {
  if (failure.location == loc::kOpenConfig) {
    return ReportConfigNotFound(run, failure);
  }
  if (failure.location == loc::kCheckWorkingDirectory) {
    return ReportDirectoryNotWritable(run, failure);
  }
  if (failure.location == loc::kNodelistLineTooLong) {
    return ReportLineTooLong(run, text::MsgNodelistLineTooLong, text::LogNodelistLineTooLong);
  }
  if (failure.location == loc::kListingLineTooLong) {
    return ReportLineTooLong(run, text::MsgListingLineTooLong, text::LogListingLineTooLong);
  }
  if (failure.type == failure_type::kBadNodediff || failure.type == failure_type::kListTooLarge) {
    return ReportBadNodediff(run, failure);
  }
  if (failure.type == failure_type::kDamagedArchive) {
    return ReportDamagedArchive(run, failure);
  }
  if (failure.type == failure_type::kOutOfMemory) {
    return ReportOutOfMemory(run);
  }
  return ReportGeneralFailure(run, failure);
}

}  // namespace

Failure FailureOfException(const std::exception& exception) {
  const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&exception) != nullptr;
  return Failure{outOfMemory ? failure_type::kOutOfMemory : failure_type::kProgramFault,
                 loc::kUnnamedStep};
}

std::string FailureLine(const text::MessageCatalogue& messages, const Failure& failure) {
  std::string line = messages.Text(text::MsgFailureType);
  util::AppendConsoleNumber(line, failure.type);
  line += messages.Text(text::MsgFailureLocation);
  util::AppendConsoleNumber(line, failure.location);
  return line;
}

TrapOutcome HandleFailure(model::RunContext& run, const Failure& failure) {
  if (failure.type == failure_type::kReaderGone) {
    return TrapOutcome::EndQuietly;
  }
  if (IsLogStep(failure.location)) {
    return EndAtOnce(run, failure);
  }
  // The trap is busy from here on: whatever fails now ends the run.
  try {
    return Decide(run, failure);
  } catch (const Failure& whileBusy) {
    return EndAtOnce(run, whileBusy);
  } catch (const std::exception& whileBusy) {
    return EndAtOnce(run, FailureOfException(whileBusy));
  }
}

// "NODELIST: no nodelist of the series in /srv/fido".
void ShowSeriesDiagnostic(const model::RunContext& run, text::MsgId what) {
  const std::string& series = run.options.inputBase;
  ShowDiagnostic(run, FileAndReason(run.messages, series,
                                    run.messages.Text(what) + platform::DirectoryShown(series)));
}

void RefuseInputNotFound(model::RunContext& run) {
  platform::WriteRow(run.console, run.messages.Text(text::MsgInputNotFound));
  ShowSeriesDiagnostic(run, text::MsgSeriesNotFoundIn);
  AppendLogEntry(run, {run.messages.Text(text::LogInputNotFound)});
  ShowUsageScreen(run);
}

void RefuseNoSecondFile(model::RunContext& run) {
  platform::WriteRow(run.console, run.messages.Text(text::MsgNoSecondFile));
  ShowSeriesDiagnostic(run, text::MsgOnlyOneOfSeriesIn);
  AppendLogEntry(run, {run.messages.Text(text::LogNoSecondFile)});
  EndRun();
}

namespace {

[[noreturn]] void RefuseReport(model::RunContext& run, text::MsgId reason) {
  const std::string& nameRow = run.messages.Text(text::MsgIllegalOutputName);
  const std::string& internalRow = run.messages.Text(text::MsgWorkFilesInternal);
  const std::string diagnostic = FileAndReason(
      run.messages, platform::NameAsShown(run.options.outputName), run.messages.Text(reason));
  const auto showRows = [&] {
    platform::WriteRow(run.console, nameRow);
    platform::WriteRow(run.console, internalRow);
    ShowDiagnostic(run, diagnostic);
  };
  LogEntry entry = OpenEntryBeforeRows(run, showRows);
  platform::WriteRow(run.console, nameRow);
  if (run.messages.logsIllegalOutputName) {
    entry.WriteLine(nameRow);
  }
  platform::WriteRow(run.console, internalRow);
  ShowDiagnostic(run, diagnostic);
  entry.WriteLine(run.messages.Text(text::LogWorkFileAsOutput));
  entry.Close();
  EndRun();
}

}  // namespace

void RefuseOutputName(model::RunContext& run) {
  RefuseReport(run, text::MsgReservedReportName);
}

void RefuseReportThatIsFileOfTheRun(model::RunContext& run) {
  RefuseReport(run, text::MsgReportIsFileOfTheRun);
}

}  // namespace rosta::run
