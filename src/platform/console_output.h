// What the host's two consoles share: the row the cursor is on, as the
// program wrote it, the output collected for few large writes, with the
// redraw pace that says when to write it, and the console itself as far as
// both draw it alike.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/row_text.h"

namespace rosta::platform {

// The row the cursor is on and the cursor's column, from 1.
class CursorRow {
 public:
  void Write(std::string_view text) { column_ = WriteAtColumn(text_, column_, text); }
  void MoveTo(int column) { column_ = column < 1 ? 1 : column; }
  // A new, empty row with the cursor at its start.
  void Start() {
    text_.clear();
    column_ = 1;
  }
  const std::string& Text() const { return text_; }
  int Column() const { return column_; }

 private:
  std::string text_;
  int column_ = 1;
};

// A diagnostic line on standard error, for whoever reads what a batch job
// leaves there (cron mails it): only when the console's output is no
// terminal and is not standard error itself, so that it is never said twice
// where one person reads.
void WriteDiagnosticLine(int consoleFd, std::string_view line);

// Bytes waiting for the output, since every write wakes the reader at the
// other end. What still waits is written when the object goes. Errors are
// not the program's concern: what cannot be shown is dropped.
class PendingOutput {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PendingOutput(int fd);
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  void Append(std::string_view bytes) {
    MakeRoom(bytes.size());
    bytes_ += bytes;
  }
  void Append(char byte) {
    MakeRoom(1);
    bytes_ += byte;
  }
  // Large enough that a long batch run makes few writes.
  bool Full() const { return bytes_.size() >= kBlock; }
  void WriteNow();
  // True once a redraw interval has passed since it was last true.
  bool RedrawDue(Clock::time_point now);

 private:
  static constexpr std::size_t kBlock = std::size_t{64} * 1024;

  // Writes out what waits when `size` more bytes would not fit in the block,
  // so that the room reserved at the start is all the output ever takes.
  void MakeRoom(std::size_t size) {
    if (bytes_.size() + size > kBlock) {
      WriteNow();
    }
  }

  int fd_;
  std::string bytes_;
  Clock::time_point lastRedraw_{};
};

// What the host's two consoles share: keys read from one descriptor, text
// written to another, the row the cursor is on and the output that waits.
class HostConsole : public Console {
 public:
  HostConsole(int inFd, int outFd) : inFd_(inFd), outFd_(outFd), output_(outFd) {}

  int Column() const override { return row_.Column(); }
  Key WaitForKey() override {
    ShowNow();
    return ReadKey(inFd_, outFd_);
  }
  void WriteDiagnostic(std::string_view line) override {
    ShowNow();
    WriteDiagnosticLine(outFd_, line);
  }

 protected:
  int inFd_;
  int outFd_;
  CursorRow row_;
  PendingOutput output_;
};

// A host console that ends the row the program left open when it goes, so
// that the last row is shown whole and what follows starts a row of its own.
template <class Kind>
class RowEndingConsole final : public Kind {
 public:
  using Kind::Kind;
  ~RowEndingConsole() override {
    if (!this->row_.Text().empty()) {
      this->EndRow();
    }
  }
  RowEndingConsole(const RowEndingConsole&) = delete;
  RowEndingConsole& operator=(const RowEndingConsole&) = delete;
};

}  // namespace rosta::platform
