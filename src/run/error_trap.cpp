#include "run/error_trap.h"

#include <algorithm>
#include <array>
#include <new>

#include "platform/console.h"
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

TrapOutcome ReportConfigNotFound(model::RunContext& run) {
  platform::WriteRow(run.console, run.messages.Text(text::MsgConfigNotFound));
  AppendLogEntry(run, {run.messages.Text(text::LogConfigNotFound)});
  return TrapOutcome::EndRun;
}

TrapOutcome ReportOutOfMemory(model::RunContext& run) {
  for (const text::MsgId id :
       {text::MsgOutOfMemory1, text::MsgOutOfMemory2, text::MsgOutOfMemory3}) {
    platform::WriteRow(run.console, run.messages.Text(id));
  }
  AppendLogEntry(run, {run.messages.Text(text::LogOutOfMemory)});
  return TrapOutcome::ShowProcessingTime;
}

// The nodelist being converted and its line: "NODELIST.075, line 12 ".
std::string LineOfNodelist(const model::RunContext& run) {
  const std::string& name =
      run.state.currentFile == 1 ? run.lists.newest.name : run.lists.previous.name;
  return name + run.messages.Text(text::MsgAtLine) + util::ConsoleNumber(run.state.lineCounter);
}

TrapOutcome ReportLineTooLong(model::RunContext& run, text::MsgId shown, text::MsgId logged) {
  const std::string where = LineOfNodelist(run);
  platform::WriteRow(run.console, run.messages.Text(shown) + where);
  AppendLogEntry(run, {run.messages.Text(logged) + where});
  return TrapOutcome::EndRun;
}

// The row names the diff; the failure line under it says at which step.
TrapOutcome ReportBadNodediff(model::RunContext& run, const Failure& failure) {
  const std::string& diff = run.state.nodediffApplied;
  platform::WriteRow(run.console, run.messages.Text(text::MsgBadNodediff) + diff);
  platform::WriteRow(run.console, FailureLine(run.messages, failure));
  AppendLogEntry(
      run, {run.messages.Text(text::LogBadNodediff) + diff, FailureLine(run.messages, failure)});
  return TrapOutcome::EndRun;
}

TrapOutcome ReportDamagedArchive(model::RunContext& run, const Failure& failure) {
  platform::WriteRow(run.console, run.messages.Text(text::MsgDamagedArchive));
  platform::WriteRow(run.console, FailureLine(run.messages, failure));
  AppendLogEntry(run,
                 {run.messages.Text(text::LogDamagedArchive), FailureLine(run.messages, failure)});
  return TrapOutcome::EndRun;
}

TrapOutcome ReportGeneralFailure(model::RunContext& run, const Failure& failure) {
  const std::string line = FailureLine(run.messages, failure);
  const auto showLine = [&] { platform::WriteRow(run.console, line); };
  LogEntry entry = OpenEntryBeforeRows(run, showLine);
  showLine();
  entry.WriteLine(line);
  entry.Close();
  return TrapOutcome::EndRun;
}

// The decisions in the order they are tested; the first that applies holds.
TrapOutcome Decide(model::RunContext& run, const Failure& failure) {
  if (failure.location == loc::kOpenConfig) {
    return ReportConfigNotFound(run);
  }
  if (failure.location == loc::kNodelistLineTooLong) {
    return ReportLineTooLong(run, text::MsgNodelistLineTooLong, text::LogNodelistLineTooLong);
  }
  if (failure.location == loc::kListingLineTooLong) {
    return ReportLineTooLong(run, text::MsgListingLineTooLong, text::LogListingLineTooLong);
  }
  if (failure.type == failure_type::kBadNodediff) {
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

void RefuseInputNotFound(model::RunContext& run) {
  platform::WriteRow(run.console, run.messages.Text(text::MsgInputNotFound));
  AppendLogEntry(run, {run.messages.Text(text::LogInputNotFound)});
  ShowUsageScreen(run);
}

void RefuseNoSecondFile(model::RunContext& run) {
  platform::WriteRow(run.console, run.messages.Text(text::MsgNoSecondFile));
  AppendLogEntry(run, {run.messages.Text(text::LogNoSecondFile)});
  EndRun();
}

void RefuseOutputName(model::RunContext& run) {
  const std::string& nameRow = run.messages.Text(text::MsgIllegalOutputName);
  const std::string& internalRow = run.messages.Text(text::MsgWorkFilesInternal);
  LogEntry entry = OpenEntryBeforeRows(run, [&] {
    platform::WriteRow(run.console, nameRow);
    platform::WriteRow(run.console, internalRow);
  });
  platform::WriteRow(run.console, nameRow);
  if (run.messages.logsIllegalOutputName) {
    entry.WriteLine(nameRow);
  }
  platform::WriteRow(run.console, internalRow);
  entry.WriteLine(run.messages.Text(text::LogWorkFileAsOutput));
  entry.Close();
  EndRun();
}

}  // namespace rosta::run
