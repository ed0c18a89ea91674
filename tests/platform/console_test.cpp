/*
 * Checks the console from both sides: the in-memory ScreenModel that stands for a screen, and the
 * consoles MakeConsole builds over pipes and pseudo-terminals. Output tests run a script of
 * console calls, then compare the bytes that reached the other end; many end the console first,
 * because its end writes what still waits. Key tests feed a pipe, or type into a pseudo-terminal
 * once it has left line mode. The signal tests fork a child that waits for a key, and watch the
 * terminal's mode from the parent.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/terminal_console.h"
#include "platform_test_support.h"
#include "support/child_wait.h"
#include "support/screen_model.h"
#include "support/texts.h"

namespace rosta::platform {
namespace {

using Script = std::function<void(Console&)>;

// Each script runs on a fresh model, and both the rows and the column of the next character are
// compared. Columns count from 1, so "ABC" leaves the column at 4.
TEST(ScreenModel, WritesOverwriteAndTabsFollowTheConsoleRule) {
  struct Case {
    const char* what;
    Script script;
    std::vector<std::string> rows;
    int column;
  };
  const Case cases[] = {
      {"writing moves right", [](Console& c) { c.Write("ABC"); }, {"ABC"}, 4},
      {"overwrite keeps the rest",
       [](Console& c) {
         // The first text fills 20 columns and the second only 9, so the old text shows again from
         // column 10, starting with the "g" of "Processing".
         c.Write("Processing line 12  ");
         c.MoveToColumn(1);
         c.Write("Line 13  ");
       },
       {"Line 13  g line 12  "},
       10},
      {"beyond the end pads",
       [](Console& c) {
         // "AB" fills columns 1 and 2. The X at column 6 makes blanks of columns 3 to 5 and leaves
         // the column at 7.
         c.Write("AB");
         c.MoveToColumn(6);
         c.Write("X");
       },
       {"AB   X"},
       7},
      {"moving writes nothing", [](Console& c) { c.MoveToColumn(15); }, {""}, 15},
      {"ending a row",
       [](Console& c) {
         c.Write("A");
         c.EndRow();
         c.Write("B");
       },
       {"A", "B"},
       2},
      {"a row written whole ends behind what the row held",
       [](Console& c) {
         c.Write("A");
         WriteRow(c, "BC");
       },
       {"ABC", ""},
       1},
      {"tab left of the column",
       [](Console& c) {
         c.Write("Input files:");
         // GoToColumn writes blanks up to the column, where MoveToColumn alone leaves the row
         // empty. The 12 characters before it leave the column at 13, so 12 blanks lead to column
         // 25.
         GoToColumn(c, 25);
         c.Write("N");
       },
       {"Input files:            N"},
       26},
      {"tab at the column",
       [](Console& c) {
         c.Write("1234");
         // Four characters have already brought the column to 5, so nothing is written and no row
         // ends.
         GoToColumn(c, 5);
         c.Write("N");
       },
       {"1234N"},
       6},
      {"tab right of the column",
       [](Console& c) {
         c.Write("123456");
         // The column is 7, past the one asked for, so a new row begins and two blanks lead to
         // column 3.
         GoToColumn(c, 3);
         c.Write("N");
       },
       {"123456", "  N"},
       4},
      {"tab far right", [](Console& c) { GoToColumn(c, 120); }, {std::string(119, ' ')}, 120},
      {"clearing",
       [](Console& c) {
         c.Write("A");
         c.EndRow();
         c.Write("B");
         c.ClearScreen();
       },
       {""},
       1},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    c.script(screen);
    EXPECT_EQ(screen.Rows(), c.rows) << c.what;
    EXPECT_EQ(screen.Column(), c.column) << c.what;
  }
}

// With its queue empty the model answers Key::Other instead of blocking, and that wait is counted
// too.
TEST(ScreenModel, KeysComeFromTheQueueAndAreCounted) {
  ScreenModel screen;
  screen.QueueKey(Key::Escape);
  EXPECT_EQ(screen.WaitForKey(), Key::Escape);
  EXPECT_EQ(screen.WaitForKey(), Key::Other);
  EXPECT_EQ(screen.KeysWaitedFor(), 2);
}

// Everything a descriptor gives until its writers are gone.
std::string DrainAll(int fd) {
  std::string bytes;
  char block[4096];
  ssize_t n;
  // A read broken off by a signal is tried again; end of file or another error ends the loop. On a
  // pipe the end comes only when every write end is closed, so the caller must close its own
  // before it joins a thread running this.
  while ((n = read(fd, block, sizeof block)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) {
      bytes.append(block, static_cast<std::size_t>(n));
    }
  }
  return bytes;
}

// The reader runs before the script does, so output larger than the pipe's buffer cannot block the
// console. The inner block ends the console, which writes its last row, while the write end is
// still open.
std::string RedirectedOutput(const Script& script) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  std::string output;
  std::thread reader([&] { output = DrainAll(ends[0]); });
  {
    const auto console = MakeConsole(-1, ends[1]);
    script(*console);
  }
  // Closing the write end gives the reader its end of file. Before the join, the output still
  // belongs to the reader's thread.
  close(ends[1]);
  reader.join();
  close(ends[0]);
  return output;
}

TEST(RedirectedConsole, WritesEachRowOnceWithItsFinalContent) {
  struct Case {
    const char* what;
    Script script;
    std::string output;
  };
  // Rewriting a row leaves only its last state. Both clearing the screen and ending the console
  // finish a row that has text in it, so "before" and "after" come out as two rows.
  const Case cases[] = {
      {"progress row",
       [](Console& c) {
         c.ClearScreen();
         for (int i = 1; i <= 1000; ++i) {
           c.MoveToColumn(1);
           c.Write("Processing line " + std::to_string(i) + "  ");
         }
         c.EndRow();
         c.Write("Compiling done.");
         c.EndRow();
       },
       "Processing line 1000  \nCompiling done.\n"},
      {"unfinished last row", [](Console& c) { c.Write("Processing time:  0:42"); },
       "Processing time:  0:42\n"},
      {"empty rows",
       [](Console& c) {
         c.EndRow();
         c.EndRow();
       },
       "\n\n"},
      {"cleared text kept",
       [](Console& c) {
         c.Write("before");
         c.ClearScreen();
         c.Write("after");
         c.EndRow();
       },
       "before\nafter\n"},
  };
  for (const Case& c : cases) {
    const std::string output = RedirectedOutput(c.script);
    EXPECT_EQ(output, c.output) << c.what;
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << c.what;
  }
}

// What a pipe holds right now, without waiting for more.
std::string ReadWhatIsThere(int fd) {
  std::string bytes;
  pollfd ready{fd, POLLIN, 0};
  char buffer[4096];
  ssize_t n = 0;
  // A zero timeout makes poll answer at once, and read is called only when it reports something,
  // so an open but empty pipe cannot block this. With the writers gone, read returns 0 and ends
  // the loop.
  while (poll(&ready, 1, 0) == 1 && (n = read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// The key is already in the input pipe, so WaitForKey can return at once. What came out before
// that call has to be a true beginning of the rows but not all of them, and the remainder has to
// be there after it.
TEST(RedirectedConsole, WritesRowsInFewWritesAndAllOfThemBeforeAKeyWait) {
  int out[2];
  int in[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(write(in[1], "x", 1), 1);
  close(in[1]);
  std::string rows;
  {
    const auto console = MakeConsole(in[0], out[1]);
    for (int i = 1; i <= 100; ++i) {
      console->Write("Row " + std::to_string(i));
      console->EndRow();
      // The hundred rows come to 692 bytes, little enough for the pipe to hold them without a
      // reader.
      rows += "Row " + std::to_string(i) + "\n";
    }
    // The first row goes out at once; the others wait for the redraw pace.
    const std::string early = ReadWhatIsThere(out[0]);
    pollfd ready{out[0], POLLIN, 0};
    EXPECT_EQ(rows.substr(0, early.size()), early);
    EXPECT_LT(early.size(), rows.size()) << "a write for every row";
    console->WaitForKey();
    const std::string rest = rows.substr(early.size());
    ASSERT_EQ(poll(&ready, 1, 1000), 1) << "the rows waited past the key";
    std::string shown(rest.size(), '\0');
    // The buffer has exactly the size of the remainder, so a shorter read means that rows were
    // still missing when the key wait returned.
    ASSERT_EQ(read(out[0], shown.data(), shown.size()), static_cast<ssize_t>(rest.size()));
    EXPECT_EQ(shown, rest);
    // The pipe is empty by now, so the last drain sees only this unfinished row and the newline
    // that the console's end gives it.
    console->Write("Processing time:  0:42");
  }
  close(out[1]);
  EXPECT_EQ(DrainAll(out[0]), "Processing time:  0:42\n");
  close(out[0]);
  close(in[0]);
}

TEST(RedirectedConsole, ShowNowWritesWhatWaitsAtOnce) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  std::string rows;
  std::string shown;
  {
    const auto console = MakeConsole(STDIN_FILENO, out[1]);
    for (int i = 1; i <= 100; ++i) {
      console->Write("Row " + std::to_string(i));
      console->EndRow();
      rows += "Row " + std::to_string(i) + "\n";
    }
    console->ShowNow();
    // Reading inside the block proves that the rows did not come from the console's end.
    shown = ReadWhatIsThere(out[0]);
  }
  EXPECT_EQ(shown, rows);
  close(out[0]);
  close(out[1]);
}

TEST(RedirectedConsole, AFollowedLogGetsItsRowsWithinTheRedrawInterval) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  std::string shown;
  {
    const auto console = MakeConsole(STDIN_FILENO, out[1]);
    console->Write("Processing first file:");
    console->EndRow();
    console->Write("Processing line 1   ");
    // The pause is there to outlast the redraw interval, so the row ended after it has to come out
    // with no further call to push it.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    console->EndRow();
    // Read while the console lives: its end would write whatever waits.
    shown = ReadWhatIsThere(out[0]);
  }
  EXPECT_EQ(shown, "Processing first file:\nProcessing line 1   \n");
  close(out[0]);
  close(out[1]);
}

TEST(RedirectedConsole, ShowsCodePage850AsUtf8OnAUtf8Locale) {
  const testing::Utf8Host utf8;
  EXPECT_EQ(RedirectedOutput([](Console& c) {
              // The literal is split after \x82 because a hex escape takes every hex digit that
              // follows, and "e" is one.
              c.Write(
                  "Compilation termin\x82"
                  "e.");
            }),
            "Compilation termin\xC3\xA9"
            "e.\n");
}

TEST(RedirectedConsole, KeysFromAPipeNeverWait) {
  struct Case {
    std::string input;
    Key key;
  };
  // From a pipe the first byte decides: "\x1b[A" is Escape here, though the same bytes typed at a
  // terminal are a cursor key and count as Other. End of input is Other as well.
  const Case cases[] = {
      {"\x1b", Key::Escape}, {"x", Key::Other}, {"", Key::Other}, {"\x1b[A", Key::Escape}};
  for (const Case& c : cases) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The input goes in and the write end is closed before the console exists, so the wait finds
    // either a byte or the end of the pipe.
    ASSERT_EQ(write(ends[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    close(ends[1]);
    const int devNull = open("/dev/null", O_WRONLY);
    EXPECT_EQ(MakeConsole(ends[0], devNull)->WaitForKey(), c.key) << c.input;
    close(devNull);
    close(ends[0]);
  }
}

// A pipe that stays open is answered too: a byte written a little after the
// question counts, and a silent writer is another key, not a wait.
TEST(RedirectedConsole, AnOpenPipeAnswersWithWhatComesAtOnceAndNeverBlocks) {
  struct Case {
    const char* what;
    std::string late;  // written 20 ms after the wait began; empty for none
    Key key;
  };
  const Case cases[] = {
      {"Esc a moment later", "\x1b", Key::Escape},
      {"a letter a moment later", "q", Key::Other},
      {"nothing while the writer holds the pipe", "", Key::Other},
  };
  for (const Case& c : cases) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The thread uses the case and the pipe by reference, so it must be joined within this turn of
    // the loop.
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!c.late.empty()) {
        EXPECT_EQ(write(ends[1], c.late.data(), c.late.size()),
                  static_cast<ssize_t>(c.late.size()));
      }
    });
    const int devNull = open("/dev/null", O_WRONLY);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(MakeConsole(ends[0], devNull)->WaitForKey(), c.key) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.what;
    // The join comes before the pipe is closed: if the wait returned early, the late write would
    // otherwise meet a pipe without a reader and raise SIGPIPE.
    writer.join();
    close(devNull);
    close(ends[0]);
    close(ends[1]);
  }
}

// A terminal type counts only when the output is a terminal. An empty type, an unset one and
// "dumb" all choose the plain console.
TEST(HostConsole, ChoosesTheTerminalConsoleOnlyForATerminalThatTakesEscapeSequences) {
  struct Case {
    bool outputIsTerminal;
    const char* terminalType;
    ConsoleKind kind;
  };
  const Case cases[] = {
      {true, "xterm", ConsoleKind::Terminal}, {true, "xterm-256color", ConsoleKind::Terminal},
      {true, "linux", ConsoleKind::Terminal}, {true, "dumb", ConsoleKind::Plain},
      {true, "", ConsoleKind::Plain},         {true, nullptr, ConsoleKind::Plain},
      {false, "xterm", ConsoleKind::Plain},   {false, nullptr, ConsoleKind::Plain},
  };
  for (const Case& c : cases) {
    // A null character pointer must not be streamed, so an unset type is shown by a word.
    EXPECT_EQ(ChooseConsoleKind(c.outputIsTerminal, c.terminalType), c.kind)
        << c.outputIsTerminal << " " << (c.terminalType == nullptr ? "unset" : c.terminalType);
  }
}

// Sets the terminal type (TERM; null unsets it) for its life, then gives
// back the one the test started with.
class TerminalType {
 public:
  explicit TerminalType(const char* type) {
    // The value is copied before Set runs, because changing the environment may invalidate the
    // pointer getenv returned.
    if (const char* value = std::getenv("TERM")) {
      previous_ = value;
    }
    Set(type);
  }
  ~TerminalType() { Set(previous_ ? previous_->c_str() : nullptr); }
  TerminalType(const TerminalType&) = delete;
  TerminalType& operator=(const TerminalType&) = delete;

 private:
  static void Set(const char* type) {
    if (type == nullptr) {
      unsetenv("TERM");
    } else {
      setenv("TERM", type, 1);
    }
  }

  // Empty when TERM was not set at all, which is restored by unsetting it; a TERM set to "" comes
  // back as "".
  std::optional<std::string> previous_;
};

// A pseudo-terminal whose master side the test reads and types into, of a
// given type: one that takes escape sequences unless the test says otherwise.
class Pty {
 public:
  explicit Pty(const char* type = "xterm") : type_(type) {
    // O_NOCTTY, here and for the slave, keeps the pseudo-terminal from becoming the test process's
    // controlling terminal. The slave can be opened only after grantpt and unlockpt.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    EXPECT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave_, 0);
    // Reading goes on in the background so that a console with much to write does not block on a
    // full terminal buffer.
    reader_ = std::thread([this] { Drain(); });
  }
  ~Pty() {
    // Output() closes the slave and joins the reader, so the master is no longer being read when
    // it closes and no joinable thread is destroyed, which would end the program.
    Output();
    close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // The descriptor stays owned by this object and is -1 once Output() has been called.
  int Slave() const { return slave_; }
  // Asks through the slave, so it has to be called before Output(): with the slave closed
  // tcgetattr fails and the mode stays all zeros.
  termios Mode() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    return mode;
  }
  // Types once the terminal has left its line mode, as a person would.
  std::thread TypeWhenRaw(const std::string& keys) {
    // The keys are copied because the thread can outlive the argument, but the object is used by
    // pointer, so callers join the thread before the Pty goes. Keys typed before ICANON and ECHO
    // are both off would be held back for a whole line or echoed into the output.
    return std::thread([this, keys] {
      while ((Mode().c_lflag & (ICANON | ECHO)) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    });
  }
  // Whether the terminal has been sent a text so far.
  bool Shows(const std::string& text) {
    // The reader thread may be appending at this moment.
    const std::lock_guard<std::mutex> lock(mutex_);
    return output_.find(text) != std::string::npos;
  }
  // Waits until the terminal has been sent a text, at most a few seconds.
  bool ComesToShow(const std::string& text) {
    for (int tries = 0; tries < 5000 && !Shows(text); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Looked at once more, since the text may have come during the last sleep.
    return Shows(text);
  }
  // What the terminal was sent; its slave side is closed first.
  const std::string& Output() {
    // The reader stops only when no process has the slave open, so a forked child must have ended
    // before this is called, by the destructor too. After the join nothing else touches the text,
    // and it is returned without the lock. A second call finds the slave closed and the thread
    // joined, and simply returns the text.
    CloseSlave();
    if (reader_.joinable()) {
      reader_.join();
    }
    return output_;
  }

 private:
  void Drain() {
    char block[4096];
    ssize_t n;
    // The lock is taken only to append, never while read blocks, so Shows() can look between two
    // pieces of output. With the slave closed read returns 0 or an error other than EINTR, and the
    // thread ends.
    while ((n = read(master_, block, sizeof block)) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0) {
        const std::lock_guard<std::mutex> lock(mutex_);
        output_.append(block, static_cast<std::size_t>(n));
      }
    }
  }
  void CloseSlave() {
    if (slave_ >= 0) {
      close(slave_);
      slave_ = -1;
    }
  }

  // As the first member it is built first and destroyed last, so TERM keeps this type for the
  // whole life of the terminal.
  TerminalType type_;
  int master_ = -1;
  int slave_ = -1;
  // The thread is started in the constructor's body, when the mutex and the text declared after it
  // already exist.
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
};

using testing::CountOf;

TEST(TerminalConsole, CoalescesRewritesAndAlwaysDrawsTheLastState) {
  Pty pty;
  const auto started = std::chrono::steady_clock::now();
  {
    const auto console = MakeConsole(pty.Slave(), pty.Slave());
    console->ClearScreen();
    for (int i = 1; i <= 200000; ++i) {
      console->MoveToColumn(1);
      console->Write("Processing line " + std::to_string(i) + "  ");
    }
    console->EndRow();
    console->Write("Processing time:  0:42");
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::string& output = pty.Output();
  // The clearing sequence has to be the very first thing sent.
  EXPECT_EQ(output.rfind("\x1b[2J\x1b[H", 0), 0u);
  EXPECT_NE(output.find("\rProcessing line 200000  \x1b[K\r"), std::string::npos);
  EXPECT_NE(output.find("\rProcessing time:  0:42\x1b[K\r"), std::string::npos)
      << "the unfinished row is drawn at the end";
  // The limit grows with the time the run took, the console's end included: half a second allows
  // 40 * 0.5 + 3 = 23 drawings of the progress row, against 200000 writes.
  EXPECT_LE(static_cast<double>(CountOf(output, "\rProcessing line")), 40 * seconds + 3);
}

// Ended rows wait in the output with the rewrites, but a busy run still shows
// them at the redraw pace, and a key is never waited for before they are shown.
TEST(TerminalConsole, ShowsEndedRowsWhileTheRunGoesOnAndBeforeAKeyWait) {
  Pty pty;
  std::thread typist;
  {
    const auto console = MakeConsole(pty.Slave(), pty.Slave());
    console->Write("Starting");  // drawn at once, so what follows waits
    console->MoveToColumn(1);
    console->Write("Compiling done.");
    console->EndRow();
    bool shown = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The row ended above is never touched again; only the spinner in the next row keeps the
    // console busy. The deadline turns a row that never shows into a failure instead of an endless
    // loop.
    while (!shown && std::chrono::steady_clock::now() < deadline) {
      for (int turn = 0; turn < 100; ++turn) {
        console->MoveToColumn(15);
        console->Write("|");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      shown = pty.Shows("Compiling done.");
    }
    EXPECT_TRUE(shown) << "an ended row waited for the end of the run";
    console->EndRow();
    console->Write("Hit any key.");
    console->EndRow();
    typist = std::thread([&pty] {
      // An expectation that fails does not leave the thread, so the key is typed all the same and
      // WaitForKey cannot hang the test.
      EXPECT_TRUE(pty.ComesToShow("Hit any key.")) << "the key wait came before its row";
      pty.TypeWhenRaw("x").join();
    });
    console->WaitForKey();
  }
  typist.join();
}

TEST(TerminalConsole, ShowNowDrawsTheRowsAndTheLastStateAtOnce) {
  Pty pty;
  const auto console = MakeConsole(pty.Slave(), pty.Slave());
  console->Write("Waiting for the other run");
  console->EndRow();
  for (int i = 1; i <= 1000; ++i) {
    console->MoveToColumn(1);
    console->Write("Line " + std::to_string(i));
  }
  console->ShowNow();
  // The bytes reach the text through the reader thread, perhaps after ShowNow has returned, so
  // this waits for them. The console is still alive, so its end cannot have drawn them.
  EXPECT_TRUE(pty.ComesToShow("Line 1000"));
  EXPECT_TRUE(pty.Shows("Waiting for the other run"));
}

TEST(TerminalConsole, ShowsTheCursorWhereTheProgramLeftIt) {
  Pty pty;
  std::thread typist = pty.TypeWhenRaw("x");
  {
    const auto console = MakeConsole(pty.Slave(), pty.Slave());
    console->Write("Line 7  ");
    console->MoveToColumn(3);
    console->WaitForKey();
  }
  typist.join();
  // After the row is drawn the cursor goes to column 1 and then two to the right, which is column
  // 3, where MoveToColumn left it.
  EXPECT_NE(pty.Output().find("\rLine 7  \x1b[K\r\x1b[2C"), std::string::npos);
}

TEST(TerminalConsole, ReadsKeysInRawModeAndRestoresTheTerminal) {
  struct Case {
    const char* what;
    std::string typed;
    Key key;
  };
  // An escape byte alone is the Esc key; one with more bytes behind it is a sequence from another
  // key and counts as Other.
  const Case cases[] = {
      {"Esc", "\x1b", Key::Escape}, {"cursor up", "\x1b[A", Key::Other},
      {"F1", "\x1bOP", Key::Other}, {"a letter", "q", Key::Other},
      {"Enter", "\r", Key::Other},
  };
  for (const Case& c : cases) {
    Pty pty;
    const termios before = pty.Mode();
    std::thread typist = pty.TypeWhenRaw(c.typed);
    // The console is a temporary that ends with this statement, so the terminal's mode is read
    // below only after both the wait and the console are over.
    const Key key = MakeConsole(pty.Slave(), pty.Slave())->WaitForKey();
    typist.join();
    EXPECT_EQ(key, c.key) << c.what;
    const termios after = pty.Mode();
    EXPECT_EQ(after.c_lflag, before.c_lflag) << c.what;
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]) << c.what;
    EXPECT_EQ(pty.Output().find(c.typed.back()), std::string::npos) << c.what << " was echoed";
  }
}

// Someone at the keyboard who cannot see the question (the output goes to a
// file) is not waited for, and the terminal is left in its line mode.
TEST(TerminalConsole, NoKeyIsWaitedForWhenTheOutputIsNoTerminal) {
  Pty pty;
  const termios before = pty.Mode();
  const int devNull = open("/dev/null", O_WRONLY);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(MakeConsole(pty.Slave(), devNull)->WaitForKey(), Key::Other);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_EQ(pty.Mode().c_lflag, before.c_lflag);
  close(devNull);
}

// The mode belongs to the terminal and not to a descriptor, so the parent sees here what the child
// has changed.
void WaitUntilRaw(const Pty& pty) {
  while ((pty.Mode().c_lflag & ICANON) != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(TerminalConsole, RestoresTheTerminalWhenStoppedWhileWaiting) {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
    Pty pty;
    const termios before = pty.Mode();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // SIGQUIT by default leaves a core file; the limit of zero prevents that.
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      MakeConsole(pty.Slave(), pty.Slave())->WaitForKey();
      // _exit skips the destructors: the reader thread does not exist in the forked child, so the
      // child's copy of the Pty must not try to join it.
      _exit(0);
    }
    // A signal sent earlier could end the child before it had changed the terminal, and the test
    // would show nothing.
    WaitUntilRaw(pty);
    kill(child, signalNumber);
    const std::optional<int> ended = testing::WaitForChild(child);
    ASSERT_TRUE(ended.has_value()) << "the child did not end";
    const int status = *ended;
    // The child has to die of the signal itself; giving the terminal back must not turn that into
    // a normal exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << signalNumber;
    EXPECT_EQ(pty.Mode().c_lflag, before.c_lflag) << signalNumber;
  }
}

TEST(TerminalConsole, GivesTheTerminalBackWhileStoppedAndTakesRawModeAgainWhenContinued) {
  Pty pty;
  const termios before = pty.Mode();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A group of its own in the tests' session, as a shell's job is: a stop
    // there is not discarded.
    setpgid(0, 0);
    // The exit status carries the key back to the parent: 0 for Other, 1 for Escape.
    _exit(MakeConsole(pty.Slave(), pty.Slave())->WaitForKey() == Key::Other ? 0 : 1);
  }
  WaitUntilRaw(pty);
  kill(child, SIGTSTP);
  // Without WUNTRACED the wait would report only the child's end, not its stop.
  const std::optional<int> stopped = testing::WaitForChild(child, WUNTRACED);
  ASSERT_TRUE(stopped.has_value()) << "the child did not stop";
  ASSERT_TRUE(WIFSTOPPED(*stopped));
  EXPECT_EQ(pty.Mode().c_lflag, before.c_lflag) << "the terminal is given back while stopped";
  // The terminal is in line mode while the child is stopped, so this thread types only after the
  // continued child has taken raw mode again.
  std::thread typist = pty.TypeWhenRaw("x");
  kill(child, SIGCONT);
  typist.join();
  const std::optional<int> ended = testing::WaitForChild(child);
  ASSERT_TRUE(ended.has_value()) << "the child did not end";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "the key is read raw";
  EXPECT_EQ(pty.Mode().c_lflag, before.c_lflag);
}

// A terminal that takes no escape sequences is written to as a log is, and
// its keys are still read in raw mode.
TEST(PlainConsole, OnATerminalWithoutEscapesWritesEachRowOnceAndReadsKeysRaw) {
  for (const char* type : {"dumb", static_cast<const char*>(nullptr)}) {
    const char* what = type == nullptr ? "TERM unset" : type;
    Pty pty(type);
    std::thread typist = pty.TypeWhenRaw("\x1b");
    Key key = Key::Other;
    {
      const auto console = MakeConsole(pty.Slave(), pty.Slave());
      console->ClearScreen();
      for (int i = 1; i <= 1000; ++i) {
        console->MoveToColumn(1);
        console->Write("Processing line " + std::to_string(i) + "  ");
      }
      console->EndRow();
      console->Write("Comparing...  ");
      for (int turn = 0; turn < 1000; ++turn) {
        console->MoveToColumn(15);
        // "Comparing...  " fills 14 columns, so the spinner turns in column 15. The last turn is
        // 999, and 999 % 4 is 3, which leaves the backslash expected below.
        console->Write(std::string(1, "|/-\\"[turn % 4]));
      }
      // The spinner's row is unfinished here; clearing has to end it and send no escape sequence.
      console->ClearScreen();
      console->Write("Hit Esc to end.");
      console->EndRow();
      key = console->WaitForKey();
      console->Write("Processing time:  0:42");
    }
    typist.join();
    EXPECT_EQ(key, Key::Escape) << what;
    // Exactly these rows, each once and without an escape byte; the
    // terminal's line discipline makes each line end CR LF.
    EXPECT_EQ(pty.Output(),
              "Processing line 1000  \r\nComparing...  \\\r\nHit Esc to end.\r\n"
              "Processing time:  0:42\r\n")
        << what;
  }
}

}  // namespace
}  // namespace rosta::platform
