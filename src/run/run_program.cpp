#include "run/run_program.h"

#include <new>
#include <optional>

#include "compare/change_pairs.h"
#include "compare/phases.h"
#include "convert/convert_nodelist.h"
#include "model/complete_settings.h"
#include "model/work_files.h"
#include "run/command_line.h"
#include "run/config_file.h"
#include "run/error_trap.h"
#include "run/nodelist_discovery.h"
#include "run/processing_time.h"
#include "run/run_end.h"
#include "run/screens.h"
#include "util/failure_locations.h"

namespace rosta::run {

namespace {

// The clock first, so that the processing time has its start even
// when the tables cannot be had.
void StartRun(model::RunContext& run) {
  run.state.startSeconds = static_cast<float>(run.clock.SecondsSinceMidnight());
  try {
    run.blockA = model::MakeBlockTable();
    run.blockB = model::MakeBlockTable();
  } catch (const std::bad_alloc&) {
    Raise(failure_type::kOutOfMemory, loc::kCreateBlocks);
  }
}

// The settings, from the command line, the nodelists found and
// the configuration file; any of them may refuse the run.
void TakeSettings(model::RunContext& run, std::string_view commandTail) {
  if (commandTail.empty()) {
    RefuseMissingCommandLine(run);
  }
  const CommandWords words = SplitCommandWords(commandTail);
  if (words.size() > kMaxCommandWords || words.size() < 2 || words[1].empty()) {
    RefuseIllegalCommandLine(run, commandTail);
  }
  TakeFileWords(words, run.options);
  FindNodelists(run);
  CheckOutputName(run);
  TakeConfigName(words, run.options);
  ReadConfiguration(run);
  if (!ApplyOptions(words, run.options, run.messages)) {
    RefuseIllegalCommandLine(run, commandTail);
  }
  model::CompleteSettings(run.options);
}

// Everything up to the processing time.
void RunPhases(model::RunContext& run, std::string_view commandTail) {
  StartRun(run);
  TakeSettings(run, commandTail);
  ShowSettingsScreen(run);
  model::CleanWorkFiles();
  convert::ConvertBothNodelists(run);
  compare::CompareListings(run);
  if (run.options.sortOutput) {
    compare::SortWorkFile(compare::WorkFile::First, run);
    compare::SortWorkFile(compare::WorkFile::Second, run);
  }
  if (compare::ListsChangedSystems(run.options)) {
    compare::PairChangedSystems(run);
  }
  compare::WriteReport(run);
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

}  // namespace

int RunProgram(platform::Console& console, const platform::Clock& clock,
               const text::MessageCatalogue& messages, std::string_view commandTail) {
  model::RunContext run(console, clock, messages);
  try {
    const auto failure = Trapped([&] { RunPhases(run, commandTail); });
    if (failure && HandleFailure(run, *failure) == TrapOutcome::EndRun) {
      return kExitRefusedOrFailed;
    }
    // The trap resumes at the processing time, so a failure while it is
    // shown is reported and ends the run rather than coming back here.
    if (const auto whileShown = Trapped([&] { ShowProcessingTime(run); })) {
      HandleFailure(run, *whileShown);
      return kExitRefusedOrFailed;
    }
    // The trap resumes only after memory ran out, and then no report was written.
    return failure ? kExitRefusedOrFailed : kExitReportWritten;
  } catch (const RunEnd& end) {
    return end.exitStatus;
  }
}

}  // namespace rosta::run
