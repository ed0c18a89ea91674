#include "platform/plain_console.h"

#include "platform/console_output.h"
#include "platform/host_text.h"

namespace rosta::platform {

namespace {

class PlainConsole : public HostConsole {
 public:
  using HostConsole::HostConsole;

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

  void ShowNow() override { output_.WriteNow(); }
};

}  // namespace

std::unique_ptr<Console> MakePlainConsole(int inFd, int outFd) {
  return std::make_unique<RowEndingConsole<PlainConsole>>(inFd, outFd);
}

}  // namespace rosta::platform
