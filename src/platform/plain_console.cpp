#include "platform/plain_console.h"

#include "platform/console_output.h"
#include "platform/host_text.h"
#include "platform/keyboard.h"

namespace rosta::platform {

namespace {

class PlainConsole final : public Console {
 public:
  PlainConsole(int inFd, int outFd) : inFd_(inFd), outFd_(outFd), output_(outFd) {}

  ~PlainConsole() override {
    if (!row_.Text().empty()) {
      EndRow();
    }
  }

  PlainConsole(const PlainConsole&) = delete;
  PlainConsole& operator=(const PlainConsole&) = delete;

  void ClearScreen() override {
    if (!row_.Text().empty()) {
      EndRow();  // a log keeps what a screen would have wiped
    }
    row_.Start();
  }

  void Write(std::string_view text) override { row_.Write(text); }

  void EndRow() override {
    output_.Append(ToHost(row_.Text()));
    output_.Append('\n');
    row_.Start();
    // A log that someone follows (through tee, say) gets its ended rows at
    // the redraw pace too, so it never lags by more than a redraw interval.
    if (output_.Full() || output_.RedrawDue(PendingOutput::Clock::now())) {
      output_.WriteNow();
    }
  }

  void MoveToColumn(int column) override { row_.MoveTo(column); }

  int Column() const override { return row_.Column(); }

  Key WaitForKey() override {
    ShowNow();
    return ReadKey(inFd_, outFd_);
  }

  void WriteDiagnostic(std::string_view line) override {
    ShowNow();
    WriteDiagnosticLine(outFd_, line);
  }

  void ShowNow() override { output_.WriteNow(); }

 private:
  int inFd_;
  int outFd_;
  CursorRow row_;
  PendingOutput output_;
};

}  // namespace

std::unique_ptr<Console> MakePlainConsole(int inFd, int outFd) {
  return std::make_unique<PlainConsole>(inFd, outFd);
}

}  // namespace rosta::platform
