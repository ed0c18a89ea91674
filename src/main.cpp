// The program: the edition's message table, the host's console and clock,
// and the command tail, handed to the run; its outcome is the exit status.
#include "platform/clock.h"
#include "platform/command_tail.h"
#include "platform/host_text.h"
#include "platform/terminal_console.h"
#include "run/run_program.h"
#include "text/messages.h"

int main(int argc, char** argv) {
  using namespace rosta;
  platform::InitHostText();
  const auto console = platform::MakeHostConsole();
  const platform::SystemClock clock;
  return run::RunProgram(*console, clock, text::EditionCatalogue(),
                         platform::ReadCommandTail(argc, argv));
}
