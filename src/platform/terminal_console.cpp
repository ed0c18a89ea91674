#include "platform/terminal_console.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

#include "platform/host_text.h"
#include "platform/keyboard.h"
#include "platform/row_text.h"

namespace rosta::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// About thirty redraws a second are as many as an eye can follow.
constexpr auto kRedrawInterval = std::chrono::milliseconds(33);
// Reading the clock on every write of a busy progress row would cost more
// than the row itself; once in this many writes is often enough.
constexpr int kWritesPerClockCheck = 32;

// Console output is not tested by the program: what cannot be shown is
// dropped.
void WriteAllIgnoringErrors(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The current row and its cursor, shown on a terminal with ANSI sequences or,
// on any other output, written once as each row ends. Output is collected and
// written in few large writes: on a terminal at the redraw pace, since every
// write wakes the terminal's reader; elsewhere in blocks, and at the same
// pace at the least.
class HostConsole final : public Console {
 public:
  HostConsole(int inFd, int outFd) : inFd_(inFd), outFd_(outFd), terminal_(isatty(outFd) != 0) {
    pending_.reserve(kOutputBlock);
  }

  ~HostConsole() override {
    if (!row_.empty()) {
      EndRow();
    }
    WritePending();
  }

  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;

  void ClearScreen() override {
    if (terminal_) {
      pending_ += "\x1b[2J\x1b[H";
    } else if (!row_.empty()) {
      EndRow();  // a log keeps what a screen would have wiped
    }
    StartRow();
    Changed();
  }

  void Write(std::string_view text) override {
    column_ = WriteAtColumn(row_, column_, text);
    dirty_ = true;
    Changed();
  }

  void EndRow() override {
    if (terminal_) {
      if (dirty_) {
        AppendRowDrawing();
      }
      pending_ += "\r\n";
    } else {
      pending_ += ToHost(row_);
      pending_ += '\n';
    }
    StartRow();
    if (terminal_) {
      Changed();
    } else if (pending_.size() >= kOutputBlock || LogOutputDue()) {
      WritePending();
    }
  }

  void MoveToColumn(int column) override {
    column_ = column < 1 ? 1 : column;
    dirty_ = true;
    Changed();
  }

  int Column() const override { return column_; }

  Key WaitForKey() override {
    if (terminal_ && dirty_) {
      AppendRowDrawing();
      AppendCursorPlacing();
    }
    WritePending();
    return ReadKey(inFd_);
  }

 private:
  // Large enough that a long batch run makes few writes.
  static constexpr std::size_t kOutputBlock = 64 * 1024;

  void StartRow() {
    row_.clear();
    column_ = 1;
    dirty_ = false;
  }

  // On a terminal, shows what is pending once a redraw is due. The clock is
  // read at the first change after a redraw, so that output after a quiet
  // spell is shown at once, and then once in a while.
  void Changed() {
    if (terminal_ && (changesSinceCheck_++ == 0 || changesSinceCheck_ >= kWritesPerClockCheck)) {
      RedrawWhenDue();
    }
  }

  // Kept out of line: a write that needs no redraw stays a few instructions.
  [[gnu::cold]] void RedrawWhenDue() {
    changesSinceCheck_ = 1;
    const auto now = SteadyClock::now();
    if (now - lastRedraw_ < kRedrawInterval) {
      return;
    }
    if (dirty_) {
      AppendRowDrawing();
      AppendCursorPlacing();
    }
    WritePending();
    lastRedraw_ = now;
    changesSinceCheck_ = 0;
  }

  // Redraws the row in place from its start, erasing what a longer earlier
  // state left after it; the cursor ends after the row's text.
  void AppendRowDrawing() {
    pending_ += '\r';
    pending_ += ToHost(row_);
    pending_ += "\x1b[K";
    dirty_ = false;
  }

  // Puts the cursor back where the program has it, when that is not after
  // the row's text.
  void AppendCursorPlacing() {
    const std::size_t cursorOffset = static_cast<std::size_t>(column_ - 1);
    if (cursorOffset == row_.size()) {
      return;
    }
    pending_ += '\r';
    if (cursorOffset > 0) {
      pending_ += "\x1b[";
      pending_ += std::to_string(cursorOffset);
      pending_ += 'C';
    }
  }

  // A log that someone follows (through tee, say) gets its ended rows at
  // the redraw pace too, so it never lags by more than a redraw interval.
  bool LogOutputDue() {
    const auto now = SteadyClock::now();
    if (now - lastRedraw_ < kRedrawInterval) {
      return false;
    }
    lastRedraw_ = now;
    return true;
  }

  void WritePending() {
    WriteAllIgnoringErrors(outFd_, pending_);
    pending_.clear();
  }

  int inFd_;
  int outFd_;
  bool terminal_;
  std::string row_;
  int column_ = 1;
  bool dirty_ = false;
  int changesSinceCheck_ = 0;
  SteadyClock::time_point lastRedraw_{};
  std::string pending_;
};

}  // namespace

std::unique_ptr<Console> MakeConsole(int inFd, int outFd) {
  return std::make_unique<HostConsole>(inFd, outFd);
}

std::unique_ptr<Console> MakeHostConsole() {
  // A reader of our output that went away must not end the run: the report
  // matters more than the progress rows.
  std::signal(SIGPIPE, SIG_IGN);
  return MakeConsole(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace rosta::platform
