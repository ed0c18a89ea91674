#include "run/run_program.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <optional>

#include "compare/phases.h"
#include "convert/classify_line.h"
#include "model/pass_over.h"
#include "platform/files.h"
#include "run/command_line.h"
#include "run/config_file.h"
#include "run/error_trap.h"
#include "run/nodelist_discovery.h"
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
}

void ConvertBothNodelists(model::RunContext& run) {
  run.state.currentFile = 1;
  ConvertNodelist(run, 1, run.options.inputNewest);
  run.state.currentFile = 2;
  ConvertNodelist(run, 2, run.options.inputPrevious);
  run.state.currentFile = 3;
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(text::MsgCompilingDone));
}

// Everything up to the processing time.
void RunPhases(model::RunContext& run, std::string_view commandTail) {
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

void ShowConversionTitle(model::RunContext& run, int fileNumber) {
  if (fileNumber == 1) {
    platform::WriteRow(run.console, run.messages.Text(text::MsgProcessingFirstFile));
    return;
  }
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(text::MsgProcessingSecondFile));
}

// The row of one line read: its label, the counter as a console number and
// two blanks, from column 1 over what the row held. The counter goes up by one
// a line, so its digits are counted up in place rather than formatted anew.
class LineRow {
 public:
  explicit LineRow(std::string_view label) : text_(label) {
    util::AppendConsoleNumber(text_, 0);
    text_ += kProgressGap;
    lastDigit_ = text_.size() - kProgressGap.size() - 2;
  }

  void CountOneMore() {
    std::size_t digit = lastDigit_;
    while (text_[digit] == '9') {
      text_[digit] = '0';
      if (text_[--digit] == ' ') {  // the carry out of the first digit
        text_.insert(digit + 1, 1, '1');
        ++lastDigit_;
        return;
      }
    }
    ++text_[digit];
  }

  void Show(platform::Console& console) const {
    console.MoveToColumn(1);
    console.Write(text_);
  }

 private:
  std::string text_;
  std::size_t lastDigit_;
};

float WholeMinutes(float elapsedSeconds) {
  return std::floor(elapsedSeconds / kSecondsPerMinute);
}

}  // namespace

int RunProgram(platform::Console& console, const platform::Clock& clock,
               const text::MessageCatalogue& messages, std::string_view commandTail) {
  model::RunContext run(console, clock, messages);
  try {
    int status = kExitReportWritten;
    if (const auto failure = Trapped([&] { RunPhases(run, commandTail); })) {
      if (HandleFailure(run, *failure) == TrapOutcome::EndRun) {
        return kExitRefusedOrFailed;
      }
      status = model::IsPassedOver(failure->location) ? kExitReportWritten : kExitRefusedOrFailed;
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
       platform::ListMatchingFiles(model::kWorkFilePattern, loc::kTestWorkFiles)) {
    platform::DeleteFile(name, loc::kDeleteWorkFiles);
  }
}

void ConvertNodelist(model::RunContext& run, int fileNumber, const std::string& nodelistName) {
  ShowConversionTitle(run, fileNumber);
  run.state.lineCounter = 0;
  const bool first = fileNumber == 1;
  platform::TextReader nodelist(nodelistName, loc::kOpenNodelist);
  platform::TextWriter workFile(first ? model::kFirstWorkFile : model::kSecondWorkFile,
                                platform::WriteMode::Create,
                                first ? loc::kCreateFirstWorkFile : loc::kCreateSecondWorkFile);
  convert::Conversion conversion(run.options, run.position, workFile);
  std::string line;
  LineRow processingRow(run.messages.Text(text::MsgProcessingLine));
  LineRow lineRow(run.messages.Text(text::MsgLine));
  while (!nodelist.AtEnd(loc::kNodelistEndTest)) {
    ++run.state.lineCounter;
    processingRow.CountOneMore();
    lineRow.CountOneMore();
    processingRow.Show(run.console);
    nodelist.ReadLine(line, loc::kReadNodelistLine);
    // A lone CR never reaches here: the reader takes it for a line end.
    if (line.empty() || !convert::ClassifyLine(line, conversion)) {
      lineRow.Show(run.console);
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

void ShowProcessingTime(model::RunContext& run) {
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
  platform::WriteRow(run.console, row);
}

}  // namespace rosta::run
