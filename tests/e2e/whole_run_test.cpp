// Whole runs of the built programs on a small series, as a batch job runs
// them: standard input not a terminal, standard output into a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "support/project_files.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

TEST(WholeRun, ComparesTheSeriesAndLeavesOnlyTheReport) {
  struct Case {
    const char* program;
    const char* compilingDone;  // as the console shows it on a UTF-8 locale
    std::string newTitle;       // as the report holds it, in code page 850
  };
  const Case cases[] = {
      {kEnglishProgram, "Compiling done.", "New systems"},
      {kFrenchProgram, "Compilation termin\u00e9e.",
       Cp850("Nouveaux syst\u00e8mes du r\u00e9seau:")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    WriteSmallSeries();
    const ProgramResult result = RunRedirected(c.program, {"nodelist", "out.txt"});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    const std::string report = ReadFileBytes("out.txt");
    EXPECT_NE(report.find(c.newTitle), std::string::npos) << report;
    EXPECT_NE(report.find(kNewSystem), std::string::npos) << report;
    EXPECT_NE(report.find(kGoneSystem), std::string::npos) << report;
    EXPECT_EQ(report.find(kKeptSystem), std::string::npos) << report;
    EXPECT_NE(report.find(Cp850("Bourg-l\u00e9")), std::string::npos) << report;
    EXPECT_FALSE(FileExists("ERROR.WRK"));
    EXPECT_FALSE(AnyWorkFileLeft());
    EXPECT_NE(result.output.find(c.compilingDone), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Processing time:  0:"), std::string::npos) << result.output;
  }
}

// The tests' runs are held to one date, whatever day they run on: the
// header is dated by it, and so is the day-number rule of the series (on
// 5 March, day 64, a list of day 75 is last year's).
TEST(WholeRun, RunsOnTheTestsOwnDate) {
  TempDir dir;
  WriteSmallSeries();
  ASSERT_EQ(RunRedirected(kEnglishProgram, {"nodelist", "out.txt"}).exitStatus, 0);
  EXPECT_NE(ReadFileBytes("out.txt").find("on December 31 2026 at 12:00"), std::string::npos)
      << ReadFileBytes("out.txt");
  ASSERT_EQ(
      RunRedirectedOn("2026-03-05 12:00:00", kEnglishProgram, {"nodelist", "old.txt"}).exitStatus,
      0);
  EXPECT_NE(ReadFileBytes("old.txt").find(
                "Compiled from NODELIST.068 and NODELIST.075 on March 05 2026 at 12:00"),
            std::string::npos)
      << ReadFileBytes("old.txt");
}

TEST(WholeRun, RedirectedOutputHoldsEachRowOnceWithoutEscapes) {
  TempDir dir;
  WriteSmallSeries();
  const ProgramResult result = RunRedirected(kEnglishProgram, {"NODELIST", "OUT.TXT"});
  ASSERT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(result.output.find('\r'), std::string::npos);
  // Both nodelists have six lines: one final progress row each.
  EXPECT_EQ(CountOf(result.output, "Processing line"), 2u) << result.output;
  EXPECT_EQ(CountOf(result.output, "Processing line 6   \n"), 2u) << result.output;
}

TEST(WholeRun, FindsTheSeriesAndConfigurationWhateverTheirLetterCase) {
  struct Case {
    const char* previous;
    const char* newest;
    const char* config;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"nodelist.068", "nodelist.075", "rosta.cfg", {"nodelist", "out.txt"}},
      {"NodeList.068", "NODELIST.075", "Rosta.Cfg", {"NODELIST.*", "Out.Txt"}},
      {"fido/nodelist.068",
       "fido/nodelist.075",
       "fido.cfg",
       {"FIDO/NODELIST", "out.txt", "cfg=fido.cfg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newest);
    TempDir dir;
    std::filesystem::create_directory("fido");
    WriteSmallSeries(c.previous, c.newest, c.config);
    const ProgramResult result = RunRedirected(kEnglishProgram, c.args);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(ReadFileBytes(c.args[1]).find(kNewSystem), std::string::npos);  // named as typed
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

TEST(WholeRun, WorkFilesLeftByAnEarlierRunDoNotReachTheReport) {
  TempDir dir;
  WriteSmallSeries();
  // The comparison appends to these scratch files, so what an earlier run
  // left in them would join the new and the gone systems.
  WriteFileBytes("TEMP04.WRK", CrLfLines({"2:100/98     Stale New BBS"}));
  WriteFileBytes("TEMP05.WRK", CrLfLines({"2:100/99     Stale Gone BBS"}));
  const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", "out.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const std::string report = ReadFileBytes("out.txt");
  EXPECT_NE(report.find(kNewSystem), std::string::npos) << report;
  EXPECT_NE(report.find(kGoneSystem), std::string::npos) << report;
  EXPECT_EQ(report.find("Stale"), std::string::npos) << report;
  EXPECT_FALSE(AnyWorkFileLeft());
}

TEST(WholeRun, AReaderOfTheConsoleThatLeftDoesNotStopTheReport) {
  TempDir dir;
  WriteSmallSeries();
  const ProgramResult result = RunWithOutputReaderGone(kEnglishProgram, {"nodelist", "out.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const std::string report = ReadFileBytes("out.txt");
  EXPECT_NE(report.find(kNewSystem), std::string::npos) << report;
  EXPECT_NE(report.find("<End of file>"), std::string::npos) << report;
  EXPECT_FALSE(FileExists("ERROR.WRK"));
  EXPECT_FALSE(AnyWorkFileLeft());
}

TEST(WholeRun, TheExampleSeriesRuns) {
  TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(ProjectRoot() / "examples")) {
    std::filesystem::copy_file(entry.path(), entry.path().filename());
  }
  const ProgramResult result = RunRedirected(kEnglishProgram, {"NODELIST", "REPORT.TXT", "SORT"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const std::string report = ReadFileBytes("REPORT.TXT");
  EXPECT_NE(report.find("Fog Horn Online"), std::string::npos) << report;
  EXPECT_NE(report.find("River Bend BBS"), std::string::npos) << report;
  EXPECT_EQ(report.find("Lighthouse BBS"), std::string::npos) << report;
  EXPECT_FALSE(AnyWorkFileLeft());
}

TEST(WholeRun, AReportThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  WriteSmallSeries();
  std::filesystem::create_symlink("/dev/full", "FULL.TXT");
  const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", "full.txt"});
  EXPECT_EQ(result.exitStatus, 1) << result.output;
  EXPECT_NE(result.output.find("Type 61 error found at location"), std::string::npos)
      << result.output;
  EXPECT_NE(ReadFileBytes("ERROR.WRK").find("Type 61 error found at location"), std::string::npos);
}

}  // namespace
}  // namespace rosta::testing
