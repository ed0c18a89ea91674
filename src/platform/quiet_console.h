// A console that can be made quiet: while it is, rows are dropped and only
// key waits, diagnostics and what the console holds back pass to the console
// behind it. A quiet run (for cron) shows its failures and nothing else.
#pragma once

#include "platform/console.h"

namespace rosta::platform {

class QuietConsole final : public Console {
 public:
  explicit QuietConsole(Console& shown) : shown_(shown) {}

  void SetQuiet(bool quiet) { quiet_ = quiet; }

  void ClearScreen() override;
  void Write(std::string_view text) override;
  void EndRow() override;
  void MoveToColumn(int column) override;
  int Column() const override { return shown_.Column(); }
  Key WaitForKey() override { return shown_.WaitForKey(); }
  void ShowNow() override { shown_.ShowNow(); }
  void WriteDiagnostic(std::string_view line) override { shown_.WriteDiagnostic(line); }

 private:
  Console& shown_;
  bool quiet_ = false;
};

}  // namespace rosta::platform
