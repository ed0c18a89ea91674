#include "run/run_program.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <optional>

#include "compare/phases.h"
#include "convert/classify_line.h"
#include "platform/files.h"
#include "run/command_line.h"
#include "run/config_file.h"
#include "run/error_trap.h"
#include "run/nodelist_discovery.h"
#include "run/pass_over.h"
#include "run/run_end.h"
#include "run/screens.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::run {

namespace {

constexpr std::string_view kProgressGap = "  ";
constexpr float kSecondsPerMinute = 60.0f;
constexpr float kSecondsPerDay = 86400.0f;
// A seconds text of this length has a single digit before the point.
constexpr std::size_t kUnpaddedSecondsLength = 4;

void WriteRow(platform::Console& console, std::string_view text) {
  console.Write(text);
  console.EndRow();
}

// The clock first, so that the processing time has its start even
// when the tables cannot be had.
void StartRun(RunContext& run) {
  run.state.startSeconds = static_cast<float>(run.clock.SecondsSinceMidnight());
  try {
    run.blockA = MakeBlockTable();
    run.blockB = MakeBlockTable();
  } catch (const std::bad_alloc&) {
    Raise(failure_type::kOutOfMemory, loc::kCreateBlocks);
  }
}

// The settings, from the command line, the nodelists found and
// the configuration file; any of them may refuse the run.
void TakeSettings(RunContext& run, std::string_view commandTail) {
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
}

void ConvertBothNodelists(RunContext& run) {
  run.state.currentFile = 1;
  ConvertNodelist(run, 1, run.options.inputNewest);
  run.state.currentFile = 2;
  ConvertNodelist(run, 2, run.options.inputPrevious);
  run.state.currentFile = 3;
  run.console.EndRow();
  WriteRow(run.console, run.messages.Text(text::MsgCompilingDone));
}

// Everything up to the processing time.
void RunPhases(RunContext& run, std::string_view commandTail) {
  StartRun(run);
  TakeSettings(run, commandTail);
  ShowSettingsScreen(run);
  CleanWorkFiles();
  ConvertBothNodelists(run);
  compare::CompareListings(run);
  if (run.options.sortOutput) {
    compare::SortWorkFile(compare::WorkFile::First, run);
    compare::SortWorkFile(compare::WorkFile::Second, run);
  }
  compare::WriteReport(run);
}

// Runs a part of the run with the trap in force; the failure it raised, if
// any, for the trap to decide on.
template <class Step>
std::optional<Failure> Trapped(Step&& step) {
  try {
    step();
  } catch (const Failure& failure) {
    return failure;
  } catch (const std::bad_alloc&) {
    return Failure{failure_type::kOutOfMemory, loc::kUnnamedStep};
  }
  return std::nullopt;
}

void ShowConversionTitle(RunContext& run, int fileNumber) {
  if (fileNumber == 1) {
    WriteRow(run.console, run.messages.Text(text::MsgProcessingFirstFile));
    return;
  }
  run.console.EndRow();
  WriteRow(run.console, run.messages.Text(text::MsgProcessingSecondFile));
}

// The row of one line read: its label, the counter and two blanks, from
// column 1 over what the row held. The row text is built in a buffer that
// every line reuses.
void ShowLineRow(RunContext& run, text::MsgId label, std::string& row) {
  row.assign(run.messages.Text(label));
  util::AppendConsoleNumber(row, run.state.lineCounter);
  row += kProgressGap;
  run.console.MoveToColumn(1);
  run.console.Write(row);
}

float WholeMinutes(float elapsedSeconds) {
  return std::floor(elapsedSeconds / kSecondsPerMinute);
}

}  // namespace

int RunProgram(platform::Console& console, const platform::Clock& clock,
               const text::MessageCatalogue& messages, std::string_view commandTail) {
  RunContext run(console, clock, messages);
  try {
    int status = kExitReportWritten;
    if (const auto failure = Trapped([&] { RunPhases(run, commandTail); })) {
      if (HandleFailure(run, *failure) == TrapOutcome::EndRun) {
        return kExitRefusedOrFailed;
      }
      status = IsPassedOver(failure->location) ? kExitReportWritten : kExitRefusedOrFailed;
    }
    // The trap resumes at the processing time, so a failure while it is
    // shown is reported and ends the run rather than coming back here.
    if (const auto failure = Trapped([&] { ShowProcessingTime(run); })) {
      HandleFailure(run, *failure);
      return kExitRefusedOrFailed;
    }
    return status;
  } catch (const RunEnd& end) {
    return end.exitStatus;
  }
}

void CleanWorkFiles() {
  for (const std::string& name :
       platform::ListMatchingFiles(kWorkFilePattern, loc::kTestWorkFiles)) {
    platform::DeleteFile(name, loc::kDeleteWorkFiles);
  }
}

void ConvertNodelist(RunContext& run, int fileNumber, const std::string& nodelistName) {
  ShowConversionTitle(run, fileNumber);
  run.state.lineCounter = 0;
  const bool first = fileNumber == 1;
  platform::TextReader nodelist(nodelistName, loc::kOpenNodelist);
  platform::TextWriter workFile(first ? kFirstWorkFile : kSecondWorkFile,
                                platform::WriteMode::Create,
                                first ? loc::kCreateFirstWorkFile : loc::kCreateSecondWorkFile);
  convert::Conversion conversion(run.options, run.position, workFile);
  std::string line;
  std::string row;
  while (!nodelist.AtEnd(loc::kNodelistEndTest)) {
    ++run.state.lineCounter;
    ShowLineRow(run, text::MsgProcessingLine, row);
    nodelist.ReadLine(line, loc::kReadNodelistLine);
    // A lone CR never reaches here: the reader takes it for a line end.
    if (line.empty() || !convert::ClassifyLine(line, conversion)) {
      ShowLineRow(run, text::MsgLine, row);
    }
  }
  workFile.Close(loc::kCloseConversionFiles);
  nodelist.Close(loc::kCloseConversionFiles);
}

std::string ProcessingTimeText(float elapsedSeconds) {
  float seconds = elapsedSeconds - kSecondsPerMinute * WholeMinutes(elapsedSeconds);
  seconds = std::floor(seconds * 100.0f) / 100.0f;
  // Seven significant digits at most, and %g drops the trailing zeros.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(seconds));
  std::string text = buffer;
  if (text.starts_with("0.")) {
    text.erase(0, 1);
  }
  if (text.size() == kUnpaddedSecondsLength) {
    text.insert(0, 1, '0');
  }
  return text;
}

void ShowProcessingTime(RunContext& run) {
  float elapsed = static_cast<float>(run.clock.SecondsSinceMidnight()) - run.state.startSeconds;
  // The clock restarts at midnight; a run that passed it took a day less.
  if (elapsed < 0) {
    elapsed += kSecondsPerDay;
  }
  const auto minutes = static_cast<long long>(WholeMinutes(elapsed));
  std::string row = run.messages.Text(text::MsgProcessingTime);
  row += ' ';
  row += std::to_string(minutes);
  row += ':';
  row += ProcessingTimeText(elapsed);
  WriteRow(run.console, row);
}

}  // namespace rosta::run
