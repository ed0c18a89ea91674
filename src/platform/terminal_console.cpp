#include "platform/terminal_console.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/console_output.h"
#include "platform/host_text.h"
#include "platform/plain_console.h"

namespace rosta::platform {

namespace {

// Reading the clock on every write of a busy progress row would cost more
// than the row itself; once in this many writes is often enough.
constexpr int kWritesPerClockCheck = 32;

// The current row drawn in place with ANSI sequences. Drawing waits in the
// output with the ended rows, and all of it is written at the redraw pace.
class TerminalConsole : public HostConsole {
 public:
  using HostConsole::HostConsole;

  void ClearScreen() override {
    output_.Append("\x1b[2J\x1b[H");
    StartRow();
    Changed();
  }

  void Write(std::string_view text) override {
    row_.Write(text);
    dirty_ = true;
    Changed();
  }

  void EndRow() override {
    if (dirty_) {
      AppendRowDrawing();
    }
    output_.Append("\r\n");
    StartRow();
    Changed();
  }

  void MoveToColumn(int column) override {
    row_.MoveTo(column);
    dirty_ = true;
    Changed();
  }

  void ShowNow() override {
    AppendDrawingIfDirty();
    output_.WriteNow();
  }

 private:
  void StartRow() {
    row_.Start();
    dirty_ = false;
  }

  // Shows what is pending once a redraw is due. The clock is read at the
  // first change after a redraw, so that output after a quiet spell is shown
  // at once, and then once in a while.
  void Changed() {
    if (changesSinceCheck_++ == 0 || changesSinceCheck_ >= kWritesPerClockCheck) {
      RedrawWhenDue();
    }
  }

  // Kept out of line: a write that needs no redraw stays a few instructions.
  [[gnu::cold]] void RedrawWhenDue() {
    changesSinceCheck_ = 1;
    if (!output_.RedrawDue(PendingOutput::Clock::now())) {
      return;
    }
    AppendDrawingIfDirty();
    output_.WriteNow();
    changesSinceCheck_ = 0;
  }

  void AppendDrawingIfDirty() {
    if (dirty_) {
      AppendRowDrawing();
      AppendCursorPlacing();
    }
  }

  // Redraws the row in place from its start, erasing what a longer earlier
  // state left after it; the cursor ends after the row's text.
  void AppendRowDrawing() {
    output_.Append('\r');
    output_.Append(ToHost(row_.Text()));
    output_.Append("\x1b[K");
    dirty_ = false;
  }

  // Puts the cursor back where the program has it, when that is not after
  // the row's text.
  void AppendCursorPlacing() {
    const auto cursorOffset = static_cast<std::size_t>(row_.Column() - 1);
    if (cursorOffset == row_.Text().size()) {
      return;
    }
    output_.Append('\r');
    if (cursorOffset > 0) {
      output_.Append("\x1b[");
      output_.Append(std::to_string(cursorOffset));
      output_.Append('C');
    }
  }

  bool dirty_ = false;
  int changesSinceCheck_ = 0;
};

}  // namespace

ConsoleKind ChooseConsoleKind(bool outputIsTerminal, const char* terminalType) {
  const std::string_view type = terminalType == nullptr ? "" : terminalType;
  return outputIsTerminal && !type.empty() && type != "dumb" ? ConsoleKind::Terminal
                                                             : ConsoleKind::Plain;
}

std::unique_ptr<Console> MakeConsole(int inFd, int outFd) {
  if (ChooseConsoleKind(isatty(outFd) != 0, std::getenv("TERM")) == ConsoleKind::Terminal) {
    return std::make_unique<RowEndingConsole<TerminalConsole>>(inFd, outFd);
  }
  return MakePlainConsole(inFd, outFd);
}

std::unique_ptr<Console> MakeHostConsole(ConsoleOutput output) {
  // A reader of our output that went away must not end the run: the report
  // matters more than the progress rows.
  std::signal(SIGPIPE, SIG_IGN);
  return MakeConsole(STDIN_FILENO, output == ConsoleOutput::Error ? STDERR_FILENO : STDOUT_FILENO);
}

}  // namespace rosta::platform
