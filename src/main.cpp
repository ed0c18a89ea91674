// The program: the edition's message table, the host's console and clock,
// and the command tail, handed to the run; its outcome is the exit status.
// The console is on the standard output, or on the standard error when the
// report goes to the standard output.
// A lone word asking for the usage or the version is answered before any of
// that, since no run could begin with it.
#include <cstdio>

#include "platform/clock.h"
#include "platform/command_tail.h"
#include "platform/ending_signals.h"
#include "platform/files.h"
#include "platform/host_text.h"
#include "platform/processors.h"
#include "platform/terminal_console.h"
#include "run/program_info.h"
#include "run/run_end.h"
#include "run/run_program.h"
#include "text/messages.h"

int main(int argc, char** argv) {
  using namespace rosta;
  platform::ShareOneHeap();
  platform::InitHostText();
  const text::MessageCatalogue& messages = text::EditionCatalogue();
  if (argc == 2) {
    if (const auto info = run::ProgramInfoAsked(argv[1])) {
      return run::ShowProgramInfo(*info, messages, stdout);
    }
  }
  const platform::CommandWords words = platform::ReadCommandWords(argc, argv);
  // A report written to the standard output leaves the console rows the
  // standard error.
  const bool reportToOutput = words.size() >= 2 && platform::NamesStandardOutput(words[1].text);
  const auto console = platform::MakeHostConsole(reportToOutput ? platform::ConsoleOutput::Error
                                                                : platform::ConsoleOutput::Output);
  const platform::SystemClock clock;
  const int status = run::RunProgram(*console, clock, messages, words);
  if (status == run::kExitReaderGone) {
    platform::EndAsPipeEnded();
  }
  return status;
}
