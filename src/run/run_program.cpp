#include "run/run_program.h"

#include <algorithm>
#include <new>
#include <optional>

#include "compare/change_pairs.h"
#include "compare/phases.h"
#include "compare/report_place.h"
#include "model/complete_settings.h"
#include "model/work_file_cleaning.h"
#include "platform/quiet_console.h"
#include "platform/unpack_directory.h"
#include "run/command_line.h"
#include "run/config_file.h"
#include "run/error_trap.h"
#include "run/nodelist_check.h"
#include "run/nodelist_discovery.h"
#include "run/processing_time.h"
#include "run/report_check.h"
#include "run/reported_pair.h"
#include "run/run_end.h"
#include "run/screens.h"
#include "run/stopped_feed.h"
#include "run/work_directory.h"
#include "series/chain.h"
#include "util/failure_locations.h"

namespace rosta::run {

namespace {

void StartRun(model::RunContext& run) {
  run.state.startSeconds = static_cast<float>(run.clock.SecondsSinceMidnight());
}

// The comparison's and the sort's tables, once the conversions have counted
// the listings' lines: every file those phases read into them is a listing
// or a part of one.
void MakeBlockTables(model::RunContext& run) {
  std::int64_t lines = model::BlockCapacity;
  if (run.state.recorded[0] && run.state.recorded[1]) {
    lines = std::max(run.state.recorded[0]->lines, run.state.recorded[1]->lines);
  }
  try {
    run.blockA = model::MakeBlockTable(lines);
    run.blockB = model::MakeBlockTable(lines);
  } catch (const std::bad_alloc&) {
    Raise(failure_type::kOutOfMemory, loc::kCreateBlocks);
  }
}

// The settings, from the command line, the nodelists found and
// the configuration file; any of them may refuse the run, and so
// may a report that cannot be written.
void TakeSettings(model::RunContext& run, const platform::CommandWords& arguments) {
  const std::string commandTail = platform::CommandTail(arguments);
  if (commandTail.empty()) {
    RefuseMissingCommandLine(run);
  }
  const CommandWords words = TakeCommandWords(arguments);
  TakeOutcomeWords(words, run.options, run.messages);
  // Before anything that would make a file here, the error log included.
  CheckWorkingDirectory(run);
  if (!UsableCommandWords(words)) {
    RefuseIllegalCommandLine(run, commandTail, WhyNotUsable(words, run.messages));
  }
  TakeFileWords(words, run.options);
  FindNodelists(run);
  CheckOutputName(run);
  TakeConfigName(words, run.options);
  ReadConfiguration(run);
  FindNodediffs(run);
  CheckReportIsNoOtherFile(run);
  if (!ApplyOptions(words, run.options, run.messages)) {
    RefuseIllegalCommandLine(run, commandTail);
  }
  FindListsSince(run);
  model::CompleteSettings(run.options);
  CheckPostedWidth(run);
  compare::CheckReportPlace(run.options, run.names);
  CheckReportEncoding(run);
}

// Only a run that unpacks makes unpack directories, so only one killed
// outright leaves them behind: a run that reads a member of an archive
// clears away what such a run left (those of this user that no live run
// holds, platform/unpack_directory.h), and a run of plain lists does not
// read the temporary directory at all (a shared /tmp of a few hundred
// entries takes about 90 us to list, a twentieth of a small run).
void ClearLeftUnpackDirectories(const model::ChosenLists& lists) {
  const auto isMember = [](const platform::TextSource& source) { return !source.member.empty(); };
  if (isMember(lists.newest.source) || isMember(lists.previous.source) ||
      isMember(lists.base.source) ||
      std::any_of(lists.chain.begin(), lists.chain.end(),
                  [&](const model::NodediffStep& step) { return isMember(step.diff); })) {
    platform::RemoveLeftUnpackDirectories();
  }
}

// Everything up to the processing time. The working directory is the run's
// from before the cleaning to the end of the run.
void RunPhases(model::RunContext& run, platform::QuietConsole& console,
               const platform::CommandWords& arguments,
               std::optional<platform::DirectoryLock>& workingDirectory) {
  StartRun(run);
  TakeSettings(run, arguments);
  console.SetQuiet(run.options.quiet);
  ShowSettingsScreen(run);
  TellIfFeedStopped(run, console);
  workingDirectory.emplace(TakeWorkingDirectory(run));
  EndRunIfAlreadyReported(run);
  model::CleanWorkFiles();
  ClearLeftUnpackDirectories(run.lists);
  WorkFilesOfTheRun workFiles(run);
  MakeAndConvertCheckedLists(run);
  series::DeleteMadeLists(run);
  MakeBlockTables(run);
  compare::CompareListings(run);
  if (run.options.sortOutput) {
    compare::SortWorkFile(compare::WorkFile::First, run);
    compare::SortWorkFile(compare::WorkFile::Second, run);
  }
  if (compare::ListsChangedSystems(run.options)) {
    compare::PairChangedSystems(run);
  }
  compare::WriteReport(run);
  workFiles.Done();
  RememberReportedPair(run);
}

// Runs a part of the run with the trap in force; the failure it raised, if
// any, for the trap to decide on. A standard exception becomes a failure
// too, so that nothing the run throws ends the program unreported.
template <class Step>
std::optional<Failure> Trapped(Step&& step) {
  try {
    step();
  } catch (const Failure& failure) {
    return failure;
  } catch (const std::exception& exception) {
    return FailureOfException(exception);
  }
  return std::nullopt;
}

// The exit status a script asked for: 0 when the report shows no change, 1
// when it shows some, 2 on every refusal and failure.
int StatusForScripts(const model::RunContext& run, int exitStatus) {
  if (!run.options.statusByChanges || exitStatus == kExitReaderGone) {
    return exitStatus;
  }
  if (exitStatus != kExitReportWritten) {
    return kExitTrouble;
  }
  const model::SystemCounts& counts = run.state.counts;
  const bool changes = counts.newSystems + counts.goneSystems + counts.changedSystems > 0;
  return changes ? kExitChanges : kExitNoChange;
}

int RunAndTrap(model::RunContext& run, platform::QuietConsole& console,
               const platform::CommandWords& arguments) {
  std::optional<platform::DirectoryLock> workingDirectory;
  try {
    const auto failure = Trapped([&] { RunPhases(run, console, arguments, workingDirectory); });
    if (failure) {
      console.SetQuiet(false);  // a failure is always shown
      const TrapOutcome outcome = HandleFailure(run, *failure);
      if (outcome == TrapOutcome::EndQuietly) {
        return kExitReaderGone;
      }
      if (outcome == TrapOutcome::EndRun) {
        return kExitRefusedOrFailed;
      }
      console.SetQuiet(run.options.quiet);
    }
    // The trap resumes at the processing time, so a failure while it is
    // shown is reported and ends the run rather than coming back here.
    if (const auto whileShown = Trapped([&] { ShowProcessingTime(run); })) {
      console.SetQuiet(false);
      HandleFailure(run, *whileShown);
      return kExitRefusedOrFailed;
    }
    // The trap resumes only after memory ran out, and then no report was written.
    return failure ? kExitRefusedOrFailed : kExitReportWritten;
  } catch (const RunEnd& end) {
    return end.exitStatus;
  }
}

}  // namespace

int RunProgram(platform::Console& console, const platform::Clock& clock,
               const text::MessageCatalogue& messages, const platform::CommandWords& arguments) {
  platform::QuietConsole quietConsole(console);
  model::RunContext run(quietConsole, clock, messages);
  return StatusForScripts(run, RunAndTrap(run, quietConsole, arguments));
}

}  // namespace rosta::run
