/*
 * Passes row output to the console behind it unless quiet; a dropped call leaves that console's
 * row, and so Column(), unchanged.
 */
#include "platform/quiet_console.h"

namespace rosta::platform {

void QuietConsole::ClearScreen() {
  if (!quiet_) {
    shown_.ClearScreen();
  }
}

void QuietConsole::Write(std::string_view text) {
  if (!quiet_) {
    shown_.Write(text);
  }
}

void QuietConsole::EndRow() {
  if (!quiet_) {
    shown_.EndRow();
  }
}

void QuietConsole::MoveToColumn(int column) {
  if (!quiet_) {
    shown_.MoveToColumn(column);
  }
}

}  // namespace rosta::platform
