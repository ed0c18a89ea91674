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
// on any other output, written once as each row ends.
class HostConsole final : public Console {
 public:
  HostConsole(int inFd, int outFd) : inFd_(inFd), outFd_(outFd), terminal_(isatty(outFd) != 0) {}

  ~HostConsole() override {
    if (!row_.empty()) {
      EndRow();
    }
  }

  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;

  void ClearScreen() override {
    if (terminal_) {
      WriteAllIgnoringErrors(outFd_, "\x1b[2J\x1b[H");
    } else if (!row_.empty()) {
      EndRow();  // a log keeps what a screen would have wiped
    }
    row_.clear();
    column_ = 1;
    dirty_ = false;
  }

  void Write(std::string_view text) override {
    column_ = WriteAtColumn(row_, column_, text);
    Changed();
  }

  void EndRow() override {
    if (terminal_) {
      if (dirty_) {
        Draw("\r\n");
      } else {
        WriteAllIgnoringErrors(outFd_, "\r\n");
      }
    } else {
      output_ = ToHost(row_);
      output_ += '\n';
      WriteAllIgnoringErrors(outFd_, output_);
    }
    row_.clear();
    column_ = 1;
    dirty_ = false;
  }

  void MoveToColumn(int column) override {
    column_ = column < 1 ? 1 : column;
    Changed();
  }

  int Column() const override { return column_; }

  Key WaitForKey() override {
    if (dirty_) {
      Draw("");
    }
    return ReadKey(inFd_);
  }

 private:
  void Changed() {
    if (!terminal_) {
      return;
    }
    const bool firstChange = !dirty_;
    dirty_ = true;
    if (!firstChange && ++writesSinceCheck_ < kWritesPerClockCheck) {
      return;
    }
    writesSinceCheck_ = 0;
    const auto now = SteadyClock::now();
    if (now - lastDraw_ >= kRedrawInterval) {
      Draw("");
    }
  }

  // Redraws the row in place with one write, the cursor left where the
  // program has it, then appends what follows.
  void Draw(std::string_view after) {
    output_ = '\r';
    output_ += ToHost(row_);
    output_ += "\x1b[K";
    const std::size_t cursorOffset = static_cast<std::size_t>(column_ - 1);
    if (cursorOffset != row_.size() && after.empty()) {
      output_ += '\r';
      if (cursorOffset > 0) {
        output_ += "\x1b[" + std::to_string(cursorOffset) + "C";
      }
    }
    output_ += after;
    WriteAllIgnoringErrors(outFd_, output_);
    lastDraw_ = SteadyClock::now();
    dirty_ = false;
  }

  int inFd_;
  int outFd_;
  bool terminal_;
  std::string row_;
  int column_ = 1;
  bool dirty_ = false;
  int writesSinceCheck_ = 0;
  SteadyClock::time_point lastDraw_{};
  std::string output_;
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
