// The refusals of the built programs, run as a batch job runs them: the
// console rows, the error log entry and exit status 1, with no key awaited.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::testing {
namespace {

// The two rows that tell whether the usage page came up: the first closes the usage rows, the
// second heads the option page shown after a key.
constexpr const char* kUsageEnd = "Hit Esc to end, any other key for a list of options.";
constexpr const char* kOptionsTitle = "Options:";

enum class Files { None, OneNodelist, NoConfig, Series };

// Starts from the complete small series and takes one file away, so that a case differs from a
// working setup by that file alone. All names are relative, so a TempDir must exist first.
// std::filesystem::remove raises no error for an absent name, so the two names here have to stay
// those WriteSmallSeries writes.
void WriteFiles(Files files) {
  switch (files) {
    // Leaves out ROSTA.CFG as well, yet these cases expect the row for the missing nodelist: the
    // nodelists are looked for before the configuration file.
    case Files::None:
      return;
    case Files::OneNodelist:
      WriteSmallSeries();
      std::filesystem::remove("NODELIST.068");
      return;
    case Files::NoConfig:
      WriteSmallSeries();
      std::filesystem::remove("ROSTA.CFG");
      return;
    case Files::Series:
      WriteSmallSeries();
      return;
  }
}

TEST(Refusals, ShowTheirRowsLogTheirEntryAndExitWithStatusOne) {
  struct Case {
    const char* what;
    Files files;
    std::vector<std::string> args;
    std::vector<std::string> rows;      // in this order in the output
    // The whole entry, compared line by line: a line too many fails as well as one missing.
    std::vector<std::string> logLines;  // after the header
    bool usageFollows;
  };
  // The words are quoted back joined by single blanks, so an empty word shows as two blanks in a
  // row. The long command line has 11 words, the two names and nine times "sort", one above the
  // limit of ten.
  const Case cases[] = {
      {"no command line",
       Files::Series,
       {},
       {"Missing command line!"},
       {"   Missing command line"},
       true},
      {"one word",
       Files::Series,
       {"nodelist"},
       {"Illegal command line: nodelist"},
       {"   Illegal command line", "   - `nodelist'"},
       true},
      {"an empty second word",
       Files::Series,
       {"nodelist", "", "out.txt"},
       {"Illegal command line: nodelist  out.txt"},
       {"   Illegal command line", "   - `nodelist  out.txt'"},
       true},
      {"more than ten words",
       Files::Series,
       {"nodelist", "out.txt", "sort", "sort", "sort", "sort", "sort", "sort", "sort", "sort",
        "sort"},
       {"Illegal command line: nodelist out.txt sort sort sort sort sort sort sort sort sort"},
       {"   Illegal command line",
        "   - `nodelist out.txt sort sort sort sort sort sort sort sort sort'"},
       true},
      {"an unknown option",
       Files::Series,
       {"nodelist", "out.txt", "bogus"},
       {"Illegal command line: nodelist out.txt bogus"},
       {"   Illegal command line", "   - `nodelist out.txt bogus'"},
       true},
      {"no nodelist",
       Files::None,
       {"nodelist", "out.txt"},
       {"Input file not found!"},
       {"   Input file not found"},
       true},
      {"one nodelist",
       Files::OneNodelist,
       {"nodelist", "out.txt"},
       {"No second file found to compare with!"},
       {"   No second file found to compare with"},
       false},
      {"a work file as report",
       Files::Series,
       {"nodelist", "out.wrk"},
       {"Illegal output file name: ", "   *.WRK is used internally by the program!"},
       {"Illegal output file name: ", "*.WRK used as an output file."},
       false},
      // The nodelists are looked for before the report name is checked.
      {"a work file as report and no nodelist",
       Files::None,
       {"nodelist", "out.wrk"},
       {"Input file not found!"},
       {"   Input file not found"},
       true},
      {"no configuration file",
       Files::NoConfig,
       {"nodelist", "out.txt"},
       {"Configuration file not found!"},
       {"   Configuration file not found"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case: the log is appended to, and an entry left by the case before
    // would upset the line count below.
    TempDir dir;
    WriteFiles(c.files);
    const ProgramResult result = RunRedirected(kEnglishProgram, c.args);
    EXPECT_EQ(result.exitStatus, 1);
    std::size_t at = 0;
    for (const std::string& row : c.rows) {
      // Searching on from the last match keeps the rows in order. The line feed pins the end of a
      // row but not its start.
      at = result.output.find(row + "\n", at);
      ASSERT_NE(at, std::string::npos) << row << " in\n" << result.output;
    }
    // Standard input is not a terminal: its end counts as a key, so the
    // option page follows the usage rows without a wait.
    EXPECT_EQ(result.output.find(kUsageEnd) != std::string::npos, c.usageFollows);
    EXPECT_EQ(result.output.find(kOptionsTitle) != std::string::npos, c.usageFollows);
    const std::vector<std::string> log = ReadCrLfLines("ERROR.WRK");
    // Must stop the test on a mismatch: with an empty log, begin() + 1 below would be past the
    // end.
    ASSERT_EQ(log.size(), c.logLines.size() + 1);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()), c.logLines);
    EXPECT_FALSE(FileExists("out.txt"));
    // ERROR.WRK is still there at this point, so the check has to pass over the log.
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

TEST(Refusals, TwoFailingRunsInARowAppendToTheLogTheOlderFirst) {
  TempDir dir;
  EXPECT_EQ(RunRedirected(kEnglishProgram, {"nodelist", "out.txt"}).exitStatus, 1);
  // The second run meets a different refusal, so the two entries can be told apart. Each has a
  // header and one line, which puts the texts at 1 and 3.
  WriteFiles(Files::OneNodelist);
  EXPECT_EQ(RunRedirected(kEnglishProgram, {"nodelist", "out.txt"}).exitStatus, 1);
  const std::vector<std::string> log = ReadCrLfLines("ERROR.WRK");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "   Input file not found");
  EXPECT_EQ(log[3], "   No second file found to compare with");
}

TEST(Refusals, FrenchTextsAreUtf8OnTheConsoleAndCodePage850InTheLog) {
  TempDir dir;
  const ProgramResult result = RunRedirected(kFrenchProgram, {"nodelist", "sortie.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find("Fichier d'entr\u00e9e introuvable!\n"), std::string::npos)
      << result.output;
  const std::vector<std::string> log = ReadCrLfLines("ERROR.WRK");
  ASSERT_EQ(log.size(), 2u);
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // "e" would be read as part of the escape.
  EXPECT_EQ(log[1],
            "   Fichier d'entr\x82"
            "e introuvable");
}

TEST(Refusals, AnUnwritableLogEndsTheRunAtOnce) {
  TempDir dir;
  // A directory under the log's name makes it impossible to open the log as a file, whatever
  // rights the user has.
  std::filesystem::create_directory("ERROR.WRK");
  const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", "out.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  const std::string diagnostic =
      "nodelist: no nodelist of the series in " + std::filesystem::current_path().string();
  // Searched as one string, so no other row can come between these. The diagnostic appears twice,
  // the second time after the program's name.
  EXPECT_NE(result.output.find("Input file not found!\n" + diagnostic + "\nrosta: " + diagnostic +
                               "\nType 75 error found at location 20100 \n"),
            std::string::npos)
      << result.output;
  // The same refusal with a writable log does go on to the usage rows.
  EXPECT_EQ(result.output.find(kUsageEnd), std::string::npos);
}

}  // namespace
}  // namespace rosta::testing
