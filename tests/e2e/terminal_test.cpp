// The built programs on a pseudo-terminal: the settings screen, the key wait
// of the usage screen, the terminal's modes given back (a stop and its
// continuing too), French on UTF-8.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "support/temp_dir.h"

namespace rosta::testing {
namespace {

// Runs the built programs inside a TerminalSession, in a temporary directory of their own, and
// judges them by their exit status, what they printed and the terminal's mode flags. Tests that
// type a key follow a fixed order: read up to the prompt, wait until raw mode is on, type, then
// finish the session. Tests that run a comparison first write the small series and type nothing.
// Where the modes matter, those found after the run are compared with the ones the session
// recorded at its start.
constexpr const char* kUsageEnd = "Hit Esc to end, any other key for a list of options.";
constexpr const char* kOptionsTitle = "Options:";
// With ICANON off a key reaches the program without a line end, and with ECHO off it is not
// printed back. The tests take raw mode as both bits being clear.
constexpr tcflag_t kLineModes = ICANON | ECHO;

// The program reads keys in raw mode; a key typed before it is there would
// wait in the line discipline for a line end that never comes.
bool WaitForRawMode(const TerminalSession& session) {
  // Looks first and sleeps after, so a program already in raw mode costs no wait. 400 looks 10 ms
  // apart give it at least four seconds before the answer is false.
  for (int tries = 0; tries < 400; ++tries) {
    if ((session.Modes().c_lflag & kLineModes) == 0) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(Terminal, UsageScreenWaitsForAKeyEscEndsItAnyOtherShowsTheOptions) {
  struct Case {
    const char* what;
    const char* keys;
    bool optionsShown;
  };
  const Case cases[] = {
      {"Esc", "\x1b", false},
      {"a letter", "x", true},
      {"a cursor key", "\x1b[A", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TerminalSession session(kEnglishProgram, {});
    ASSERT_TRUE(session.ReadUntil(kUsageEnd)) << session.Output();
    ASSERT_TRUE(WaitForRawMode(session));
    session.Type(c.keys);
    // The status is 1 whichever key was typed, since the command line was missing; the key decides
    // only whether the options are shown.
    EXPECT_EQ(session.Finish(), 1);
    EXPECT_EQ(session.Output().find(kOptionsTitle) != std::string::npos, c.optionsShown)
        << session.Output();
    EXPECT_NE(session.Output().find("Missing command line!"), std::string::npos);
    const termios after = session.Modes();
    EXPECT_EQ(after.c_lflag & kLineModes, session.InitialModes().c_lflag & kLineModes);
    EXPECT_EQ(after.c_iflag, session.InitialModes().c_iflag);
  }
}

// Ctrl-Z at the key wait, then fg, in a shell with job control.
TEST(Terminal, AStoppedKeyWaitGivesTheTerminalBackAndTakesRawModeAgainWhenContinued) {
  TempDir dir;
  // The job launch matters here: POSIX drops the default stop of SIGTSTP in an orphaned process
  // group.
  TerminalSession session(kEnglishProgram, {}, "C.UTF-8", kAnsiTerminal, Launch::AsShellJob);
  ASSERT_TRUE(session.ReadUntil(kUsageEnd)) << session.Output();
  ASSERT_TRUE(WaitForRawMode(session));
  session.Type("\x1a");
  ASSERT_TRUE(session.WaitUntilStopped()) << session.Output();
  // Read while the program is stopped, when a shell would be using the terminal.
  EXPECT_EQ(session.Modes().c_lflag & kLineModes, session.InitialModes().c_lflag & kLineModes);
  session.Continue();
  // The line modes were back during the stop, so raw mode seen now was set after the continuing.
  // Typing "x" sooner could leave it waiting for a line end.
  ASSERT_TRUE(WaitForRawMode(session));
  session.Type("x");
  EXPECT_EQ(session.Finish(), 1);
  EXPECT_NE(session.Output().find(kOptionsTitle), std::string::npos) << session.Output();
  EXPECT_EQ(session.Modes().c_lflag & kLineModes, session.InitialModes().c_lflag & kLineModes);
}

TEST(Terminal, ARunShowsTheSettingsScreenAndGivesTheTerminalBack) {
  TempDir dir;
  WriteSmallSeries();
  TerminalSession session(kEnglishProgram, {"nodelist", "out.txt", "nopvt"});
  EXPECT_EQ(session.Finish(), 0) << session.Output();
  const std::string& output = session.Output();
  EXPECT_NE(output.find("\x1b[2J"), std::string::npos);  // the screen cleared first
  // Each search starts where the last row was found, so the rows must appear in this order and not
  // merely somewhere in the output.
  std::size_t at = 0;
  for (const char* row :
       {"ROSTA 1.00", "Nodelist compare utility", "Input files = ", "NODELIST.075", "NODELIST.068",
        "Output file = ", "out.txt", "Private systems will not be listed.",
        "Output order:", "network Address", "BBS name", "bbs Location", "Processing first file:",
        "Processing second file:", "Compiling done.", "Processing time:  0:"}) {
    at = output.find(row, at);
    ASSERT_NE(at, std::string::npos) << row << " in\n" << output;
  }
  EXPECT_EQ(session.Modes().c_lflag & kLineModes, session.InitialModes().c_lflag & kLineModes);
  EXPECT_NE(ReadFileBytes("out.txt").find(kNewSystem), std::string::npos);
}

TEST(Terminal, FrenchTextsAreShownInUtf8) {
  TempDir dir;
  WriteSmallSeries();
  TerminalSession session(kFrenchProgram, {"nodelist", "sortie.txt"});
  EXPECT_EQ(session.Finish(), 0) << session.Output();
  EXPECT_NE(session.Output().find("Fichiers d'entr\u00e9e = "), std::string::npos)
      << session.Output();
  EXPECT_NE(session.Output().find("Compilation termin\u00e9e."), std::string::npos);
  EXPECT_EQ(session.Output().find('\x82'), std::string::npos);  // no raw code page 850
  // The report keeps the program's own code page.
  EXPECT_NE(ReadFileBytes("sortie.txt").find("Compil\x82 utilisant "), std::string::npos);
}

// The terminal types that take no escape sequences: TERM dumb, and unset.
constexpr const char* kPlainTerminals[] = {"dumb", nullptr};

const char* NameOf(const char* terminalType) {
  return terminalType == nullptr ? "TERM unset" : terminalType;
}

// Every line end is CR LF from the line discipline; a CR alone would be a rewrite.
bool HasALoneCarriageReturn(const std::string& output) {
  // In "ab\r\ncd\rx" the CR at 2 is followed by LF and passes, while the one at 6 is followed by
  // "x" and gives true. A CR that is the last byte counts as alone, and so does the first of
  // "\r\r\n".
  for (auto at = output.find('\r'); at != std::string::npos; at = output.find('\r', at + 1)) {
    if (at + 1 == output.size() || output[at + 1] != '\n') {
      return true;
    }
  }
  return false;
}

TEST(Terminal, ATerminalWithoutEscapeSequencesGetsEachRowOnce) {
  for (const char* terminalType : kPlainTerminals) {
    SCOPED_TRACE(NameOf(terminalType));
    TempDir dir;
    WriteSmallSeries();
    TerminalSession session(kEnglishProgram, {"nodelist", "out.txt", "nopvt"}, "C.UTF-8",
                            terminalType);
    EXPECT_EQ(session.Finish(), 0) << session.Output();
    const std::string& output = session.Output();
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
    EXPECT_FALSE(HasALoneCarriageReturn(output)) << output;
    for (const char* row : {"ROSTA 1.00", "Input files = ", "Private systems will not be listed.",
                            "Processing first file:", "Processing second file:", "Compiling done.",
                            "Writing output file...", "Processing time:  0:"}) {
      // A count of exactly one also catches a row drawn again further down, which a plain search
      // would miss.
      EXPECT_EQ(CountOf(output, row), 1u) << row << " in\n" << output;
    }
    EXPECT_EQ(CountOf(output, "Processing line "), 2u) << "one row for each nodelist";
    EXPECT_NE(ReadFileBytes("out.txt").find(kNewSystem), std::string::npos);
  }
}

// Raw mode is set through the terminal's mode flags, which do not depend on TERM, so the key wait
// must work here with no escape byte in the output.
TEST(Terminal, ATerminalWithoutEscapeSequencesStillHasItsKeysReadRaw) {
  for (const char* terminalType : kPlainTerminals) {
    SCOPED_TRACE(NameOf(terminalType));
    TempDir dir;
    TerminalSession session(kEnglishProgram, {}, "C.UTF-8", terminalType);
    ASSERT_TRUE(session.ReadUntil(kUsageEnd)) << session.Output();
    ASSERT_TRUE(WaitForRawMode(session));
    session.Type("x");
    EXPECT_EQ(session.Finish(), 1);
    EXPECT_NE(session.Output().find(kOptionsTitle), std::string::npos) << session.Output();
    EXPECT_EQ(session.Output().find('\x1b'), std::string::npos) << session.Output();
    EXPECT_EQ(session.Modes().c_lflag & kLineModes, session.InitialModes().c_lflag & kLineModes);
  }
}

}  // namespace
}  // namespace rosta::testing
