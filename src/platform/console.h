// The console as the program sees it: rows of CP850 text with a cursor.
// Writing overwrites at the cursor and moves it right; ending a row goes to
// column 1 of the next row. Implementations: the host's terminal console and
// its plain one for logs (platform/terminal_console.h), and the screen model
// that tests read.
#pragma once

#include <string_view>

namespace rosta::platform {

enum class Key { Escape, Other };

class Console {
 public:
  virtual ~Console() = default;

  // Clears the whole screen; the cursor goes to row 1, column 1.
  virtual void ClearScreen() = 0;
  // Writes CP850 text at the cursor, overwriting what the row held there.
  virtual void Write(std::string_view text) = 0;
  // Ends the current row; the cursor goes to column 1 of the next row.
  virtual void EndRow() = 0;
  // Moves the cursor to a column (from 1) of the current row, writing nothing.
  virtual void MoveToColumn(int column) = 0;
  // The cursor's column, from 1.
  virtual int Column() const = 0;
  // Waits for one key press, without echo.
  virtual Key WaitForKey() = 0;
  // Shows at once what the console holds back for its redraw pace, as before
  // a key wait, when the program is to wait for something else (another run).
  virtual void ShowNow() {}
  // A diagnostic line ("rosta: OUT.TXT: no such directory") for those who
  // read what a batch run leaves on standard error; the console's own rows
  // are written as usual. Nothing where the rows already reach that reader.
  virtual void WriteDiagnostic(std::string_view /*line*/) {}
};

// Writes a text and ends its row.
void WriteRow(Console& console, std::string_view text);

// Goes to a column as a tab does: blanks up to the column when the cursor is
// left of it, nothing at it, and a new row with column - 1 blanks when right.
void GoToColumn(Console& console, int column);

}  // namespace rosta::platform
