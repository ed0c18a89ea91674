/*
 * Pins down how a run that cannot go on reports itself and ends. HandleFailure takes a Failure,
 * writes rows to the screen and an entry to ERROR.WRK, and returns the TrapOutcome by which the
 * run is to end; the refusals write their own rows and entry and end the run themselves.
 * FailureOfException comes before HandleFailure, turning a standard exception into a Failure it
 * can take. The fixture's clock stands at a fixed time, so the log can be compared byte for byte,
 * and a directory named ERROR.WRK takes the log's place where writing it has to fail.
 */
#include "run/error_trap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings_fixture.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "util/failure_locations.h"

namespace rosta::run {
namespace {

using testing::CrLfLines;
using testing::FileExists;
using testing::ReadFileBytes;
using testing::TempDir;

// The first line of an English log entry at the fixture's preset time. French entries and tests
// that set the clock spell out their own.
constexpr const char* kHeader = "March 15 1996  14:03:59";
// Written without a line end, so the cursor stays behind the blanks and the failure's text is
// expected to continue on the same row.
constexpr const char* kProgressRow = "Processing line 12   ";

std::vector<std::string> Rows(std::initializer_list<const char*> rows) {
  return {rows.begin(), rows.end()};
}

// The rows with "<dir>" standing for the current directory, as the rows that
// say where a file was looked for name it.
std::vector<std::string> InCurrentDirectory(std::vector<std::string> rows) {
  // Taken at the time of the call, so this has to run while the test's TempDir is still in place.
  const std::string current = std::filesystem::current_path().string();
  for (std::string& row : rows) {
    if (const std::size_t at = row.find("<dir>"); at != std::string::npos) {
      // Five is the length of the "<dir>" mark; one mark is replaced in a row.
      row.replace(at, 5, current);
    }
  }
  return rows;
}

// The same type ends differently by location: 7 at 6000 is reported as a configuration file not
// found, with memory named only in the second row, while 7 at 8050 gets the memory text and
// ShowProcessingTime. Pairs with no text of their own fall through to the row that gives type and
// location, followed by a row of plain explanation.
TEST(HandleFailure, DecidesByLocationThenTypeInTheTrapsOrder) {
  struct Case {
    Failure failure;
    TrapOutcome outcome;
    std::vector<std::string> rows;  // behind the progress row the cursor stood on
    std::vector<std::string> logLines;
  };
  const Case cases[] = {
      {{53, 6000},
       TrapOutcome::EndRun,
       Rows(
           {"Processing line 12   Configuration file not found!", "<dir>/ROSTA.CFG: no such file"}),
       Rows({kHeader, "   Configuration file not found"})},
      // The configuration file's location decides before memory does.
      {{7, 6000},
       TrapOutcome::EndRun,
       Rows({"Processing line 12   Configuration file not found!",
             "<dir>/ROSTA.CFG: out of memory"}),
       Rows({kHeader, "   Configuration file not found"})},
      {{7, 8050},
       TrapOutcome::ShowProcessingTime,
       Rows({"Processing line 12   ROSTA has run out of memory;  it needs at least 534k",
             "(547,000) bytes to run.  Please remove a few TSR's and", "try running it again."}),
       Rows({kHeader, "   Out of memory"})},
      {{53, 1070},
       TrapOutcome::EndRun,
       Rows({"Processing line 12   Type 53 error found at location 1070 ", "no such file"}),
       Rows({kHeader, "Type 53 error found at location 1070 "})},
      {{5, 10040},
       TrapOutcome::EndRun,
       Rows({"Processing line 12   Type 5 error found at location 10040 ",
             "a line too short for what is asked of it"}),
       Rows({kHeader, "Type 5 error found at location 10040 "})},
      // The report's reader went away: nothing shown, nothing logged.
      {{86, 7550}, TrapOutcome::EndQuietly, Rows({"Processing line 12   "}), {}},
      {{82, 0},
       TrapOutcome::EndRun,
       Rows({"Processing line 12   Type 82 error found at location 0 ",
             "a fault of the program itself"}),
       Rows({kHeader, "Type 82 error found at location 0 "})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.failure.type << " at " << c.failure.location);
    TempDir dir;
    TestRun test(text::EnglishCatalogue());
    test.screen.Write(kProgressRow);
    EXPECT_EQ(HandleFailure(test.run, c.failure), c.outcome);
    std::vector<std::string> rows = test.screen.Rows();
    // Drops the empty row the cursor may have moved on to, so the table lists just the rows with
    // text. The size test keeps a screen of one row as it is.
    if (rows.size() > 1 && rows.back().empty()) {
      rows.pop_back();
    }
    EXPECT_EQ(rows, InCurrentDirectory(c.rows));
    // No expected log lines means that reading the log must give nothing, not even a header.
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"), c.logLines.empty() ? "" : CrLfLines(c.logLines));
  }
}

TEST(FailureOfException, MemoryRunningOutOrElseAFaultOfTheProgramAtNoNamedStep) {
  // Named objects, because the table below holds references to them and they must outlive it.
  const std::bad_alloc outOfMemory;
  const std::bad_array_new_length badArrayLength;
  const std::invalid_argument invalidArgument("x");
  const std::length_error lengthError("x");
  const std::out_of_range outOfRange("x");
  const struct {
    // A reference keeps the exception's real type; a copy into std::exception would lose it, and
    // with it the difference between the cases. bad_array_new_length counts as memory running out
    // because it derives from bad_alloc.
    const std::exception& exception;
    FailureType type;
  } cases[] = {
      {outOfMemory, failure_type::kOutOfMemory},      {badArrayLength, failure_type::kOutOfMemory},
      {invalidArgument, failure_type::kProgramFault}, {lengthError, failure_type::kProgramFault},
      {outOfRange, failure_type::kProgramFault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exception.what());
    const Failure failure = FailureOfException(c.exception);
    EXPECT_EQ(failure.type, c.type);
    EXPECT_EQ(failure.location, loc::kUnnamedStep);
  }
}

// The French header puts the day first. Screen and log both hold code page 850 bytes, so the
// accented line is converted once and compared with both.
TEST(HandleFailure, WritesTheFrenchFailureLineAndHeaderInCodePage850) {
  TempDir dir;
  TestRun test(text::FrenchCatalogue());
  test.clock.SetNow({1996, 2, 29, 23, 59, 58});
  EXPECT_EQ(HandleFailure(test.run, {53, 1070}), TrapOutcome::EndRun);
  const std::string line = Cp850("Erreur de type 53 trouvée à la référence 1070 ");
  EXPECT_EQ(test.screen.Rows().front(), line);
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"), CrLfLines({Cp850("29 Février 1996  23:59:58"), line}));
}

// Type 5 at locations 1115 and 1545 gets a text naming the nodelist and the line, where the same
// type at 10040 gets the general row. The log repeats the text behind three blanks.
TEST(HandleFailure, ALineBeyondItsBoundIsReportedWithItsNodelistAndLineNumber) {
  struct Case {
    const text::MessageCatalogue& messages;
    Failure failure;
    // 1 stands for the newest list and 2 for the previous one, so 2 must bring up NODELIST.068.
    int currentFile;
    std::int32_t line;
    std::string row;  // behind the progress row
    std::vector<std::string> logLines;
  };
  const Case cases[] = {
      {text::EnglishCatalogue(),
       {5, 1115},
       1,
       12,
       "Line too long in NODELIST.075, line 12 ",
       {kHeader, "   Line too long in NODELIST.075, line 12 "}},
      {text::EnglishCatalogue(),
       {5, 1545},
       2,
       3,
       "Report line too long for NODELIST.068, line 3 ",
       {kHeader, "   Report line too long for NODELIST.068, line 3 "}},
      {text::FrenchCatalogue(),
       {5, 1115},
       2,
       12,
       "Ligne trop longue dans NODELIST.068, ligne 12 ",
       {"15 Mars 1996  14:03:59", "   Ligne trop longue dans NODELIST.068, ligne 12 "}},
      {text::FrenchCatalogue(),
       {5, 1545},
       1,
       3,
       "Ligne de rapport trop longue pour NODELIST.075, ligne 3 ",
       {"15 Mars 1996  14:03:59", "   Ligne de rapport trop longue pour NODELIST.075, ligne 3 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    TestRun test(c.messages);
    // The trap takes the names and the line number from the run, so they have to be set before the
    // failure is handled.
    test.run.lists.newest.name = "NODELIST.075";
    test.run.lists.previous.name = "NODELIST.068";
    test.run.state.currentFile = c.currentFile;
    test.run.state.lineCounter = c.line;
    test.screen.Write(kProgressRow);
    EXPECT_EQ(HandleFailure(test.run, c.failure), TrapOutcome::EndRun);
    EXPECT_EQ(test.screen.Rows().front(), kProgressRow + c.row);
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"), CrLfLines(c.logLines));
  }
}

// A failure to write the log is itself reported, and the run ends there without another attempt to
// log. In the third case the failure handed in already comes from writing an entry, so its own
// location, 20051, is shown and no second one at 20100 follows.
TEST(HandleFailure, EndsAtOnceWhenTheLogCannotBeWritten) {
  struct Case {
    const char* what;
    Failure failure;
    const char* row;
    const char* diagnostic;
  };
  const Case cases[] = {
      {"the general path finds the log unwritable",
       {53, 1070},
       "Type 75 error found at location 20100 ",
       "ERROR.WRK: permission denied"},
      {"the memory path finds the log unwritable",
       {7, 8050},
       "Type 75 error found at location 20100 ",
       "ERROR.WRK: permission denied"},
      {"a refusal could not write its entry",
       {75, 20051},
       "Type 75 error found at location 20051 ",
       "permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A directory under the log's name cannot be opened for writing.
    std::filesystem::create_directory("ERROR.WRK");
    TestRun test(text::EnglishCatalogue());
    EXPECT_EQ(HandleFailure(test.run, c.failure), TrapOutcome::EndRun);
    EXPECT_EQ(test.screen.Rows().back(), "");
    const std::vector<std::string>& rows = test.screen.Rows();
    // Guards the indexing from the end below.
    ASSERT_GE(rows.size(), 3u);
    // Counted from the end because what was shown before the log failed differs between the cases:
    // the failure's row, its explanation, then the cursor's empty row.
    EXPECT_EQ(rows[rows.size() - 3], c.row);
    EXPECT_EQ(rows[rows.size() - 2], c.diagnostic);
  }
}

// The log failing must not hide the failure or the refusal it was to record.
TEST(HandleFailure, ShowsWhatStartedAnEntryBeforeTheLogsOwnFailure) {
  const std::string logFailure = "Type 75 error found at location 20100 ";
  const std::string logDiagnostic = "ERROR.WRK: permission denied";
  struct Case {
    const char* what;
    // Gives the failure to be handled. It takes the run because a refusal writes to that run's
    // screen before its own log entry fails.
    std::function<std::optional<Failure>(model::RunContext&)> start;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"a failure",
       [](model::RunContext&) {
         return std::optional<Failure>({53, 1070});
       },
       {"Type 53 error found at location 1070 ", "no such file", logFailure, logDiagnostic, ""}},
      {"a refused report name",
       [](model::RunContext& run) {
         run.options.outputName = "OUT.WRK";
         // The refusal shows its rows and then fails on the log; FailureOf catches that failure
         // and returns it for the trap.
         return testing::FailureOf([&] { RefuseOutputName(run); });
       },
       {"Illegal output file name: ", "   *.WRK is used internally by the program!",
        "OUT.WRK: a name ending in WRK is kept for the program's own files", logFailure,
        logDiagnostic, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::filesystem::create_directory("ERROR.WRK");
    TestRun test(text::EnglishCatalogue());
    const std::optional<Failure> failure = c.start(test.run);
    // Without a failure there is nothing to dereference, so the test stops here.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(HandleFailure(test.run, *failure), TrapOutcome::EndRun);
    // The whole screen is compared, since the order is the point: first what started the entry,
    // then the log's own failure.
    EXPECT_EQ(test.screen.Rows(), c.rows);
  }
}

// One table covers four refusals through a function pointer. The two for the output name share
// their first rows and log entry and differ in the row that explains why the name was refused.
TEST(Refusals, ShowTheirRowsLogTheirEntryAndEndTheRun) {
  struct Case {
    const char* what;
    const text::MessageCatalogue& messages;
    void (*refuse)(model::RunContext&);
    std::vector<std::string> firstRows;
    // The editions differ in more than language: the English entry for an output name has two
    // lines below its header, the French one has one.
    std::vector<std::string> logLines;
    // True for the missing input file alone, where the usage text follows the refusal and waits
    // for a key.
    bool usageFollows;
  };
  const Case cases[] = {
      {"input not found", text::EnglishCatalogue(), RefuseInputNotFound,
       Rows({"Input file not found!", "NODELIST: no nodelist of the series in <dir>"}),
       Rows({kHeader, "   Input file not found"}), true},
      {"no second file", text::EnglishCatalogue(), RefuseNoSecondFile,
       Rows({"No second file found to compare with!",
             "NODELIST: only one nodelist of the series in <dir>"}),
       Rows({kHeader, "   No second file found to compare with"}), false},
      {"no second file, French",
       text::FrenchCatalogue(),
       RefuseNoSecondFile,
       {Cp850("Pas de second fichier pour faire la comparaison!"),
        Cp850("NODELIST : une seule nodelist de la série dans <dir>")},
       {"15 Mars 1996  14:03:59", "   Pas de second fichier pour comparer"},
       false},
      {"output name, English", text::EnglishCatalogue(), RefuseOutputName,
       Rows({"Illegal output file name: ", "   *.WRK is used internally by the program!",
             "OUT.WRK: a name ending in WRK is kept for the program's own files"}),
       Rows({kHeader, "Illegal output file name: ", "*.WRK used as an output file."}), false},
      {"a file of the run as the report", text::EnglishCatalogue(), RefuseReportThatIsFileOfTheRun,
       Rows({"Illegal output file name: ", "   *.WRK is used internally by the program!",
             "OUT.WRK: a file this run reads or writes itself, not a report"}),
       Rows({kHeader, "Illegal output file name: ", "*.WRK used as an output file."}), false},
      {"output name, French",
       text::FrenchCatalogue(),
       RefuseOutputName,
       {Cp850("Nom de fichier de sortie illégal: "),
        Cp850("   *.WRK est utilisé internement par le logiciel!"),
        Cp850("OUT.WRK : un nom finissant par WRK est réservé aux fichiers du programme")},
       {"15 Mars 1996  14:03:59", Cp850("*.WRK utilisé comme fichier de sortie.")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TestRun test(c.messages);
    test.run.options.inputBase = "NODELIST";
    test.run.options.outputName = "OUT.WRK";
    // Queued beforehand to answer the usage text's wait; the other refusals leave it unread.
    test.screen.QueueKey(platform::Key::Escape);
    EXPECT_EQ(ExpectRunEnd([&] { c.refuse(test.run); }).exitStatus, kExitRefusedOrFailed);
    const std::vector<std::string>& rows = test.screen.Rows();
    // The range built next would run past the end of a shorter screen.
    ASSERT_GE(rows.size(), c.firstRows.size());
    // Compares just the beginning, because usage text may follow.
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + c.firstRows.size()),
              InCurrentDirectory(c.firstRows));
    EXPECT_EQ(test.screen.KeysWaitedFor(), c.usageFollows ? 1 : 0);
    if (!c.usageFollows) {
      EXPECT_EQ(rows.size(), c.firstRows.size() + 1);  // and the cursor's empty row
    }
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"), CrLfLines(c.logLines));
    // A refused run must not leave this work file behind.
    EXPECT_FALSE(FileExists("TEMP01.WRK"));
  }
}

// The log is added to, not replaced, by a later run in the same directory, whether an entry comes
// from a refusal or from the trap.
TEST(Refusals, TwoInARowLeaveBothEntriesTheOlderFirst) {
  TempDir dir;
  {
    // The inner scope ends the first run before the second begins, leaving the log on disk as the
    // link between them.
    TestRun first(text::EnglishCatalogue());
    ExpectRunEnd([&] { RefuseNoSecondFile(first.run); });
  }
  TestRun second(text::EnglishCatalogue());
  // Eleven seconds after the fixture's preset time, so the two headers can be told apart.
  second.clock.SetNow({1996, 3, 15, 14, 4, 10});
  HandleFailure(second.run, {53, 1070});
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
            CrLfLines({kHeader, "   No second file found to compare with",
                       "March 15 1996  14:04:10", "Type 53 error found at location 1070 "}));
}

}  // namespace
}  // namespace rosta::run
