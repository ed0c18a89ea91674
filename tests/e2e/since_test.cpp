// Whole runs with SINCE=n: the newest list against the latest list of the
// series dated at least n days before it, over a kept series and over a
// chain of difference files, named on the settings screen and in the
// report's header as any pair; with no list old enough, the row that names
// the earliest list; both editions.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/program_runner.h"
#include "support/nodediff_maker.h"
#include "support/project_files.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

using Lines = std::vector<std::string>;

// Four weekly issues, the example's list of 8 March 1996 first.
struct Weeks {
  std::string day068 = ReadFileBytes(ProjectRoot() / "examples" / "NODELIST.068");
  std::string day075 = NextIssue(day068, "Friday, March 15, 1996", 75);
  std::string day082 = NextIssue(day075, "Friday, March 22, 1996", 82);
  std::string day089 = NextIssue(day082, "Friday, March 29, 1996", 89);
};

void WriteFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, bytes] : files) {
    WriteFileBytes(name, bytes);
  }
}

// A year's lists kept, in no order of days.
void WriteKeptSeries(const Weeks& weeks) {
  WriteFiles({{"NODELIST.082", weeks.day082},
              {"NODELIST.068", weeks.day068},
              {"NODELIST.089", weeks.day089},
              {"NODELIST.075", weeks.day075}});
}

// The first list and the weekly difference files that follow it.
void WriteChain(const Weeks& weeks) {
  WriteFiles({{"NODELIST.068", weeks.day068},
              {"NODEDIFF.075", MakeNodediff(weeks.day068, weeks.day075)},
              {"NODEDIFF.082", MakeNodediff(weeks.day075, weeks.day082)},
              {"NODEDIFF.089", MakeNodediff(weeks.day082, weeks.day089)}});
}

// The report's lines after its header: the header names the pair.
Lines AfterHeader(const std::string& report) {
  const Lines lines = ReadCrLfLines(report);
  return lines.size() < 4 ? Lines{} : Lines(lines.begin() + 4, lines.end());
}

struct Edition {
  const char* program;
  const char* header;  // with the pair NODELIST.089 and NODELIST.075
};

const Edition kEditions[] = {
    {kEnglishProgram, "Compiled from NODELIST.089 and NODELIST.075 on "},
    {kFrenchProgram, "Compilé utilisant NODELIST.089 et NODELIST.075 le "},
};

TEST(Since, ComparesTheNewestWithTheListOfTheDaysBeforeOverAKeptSeriesOrAChain) {
  const Weeks weeks;
  for (const Edition& edition : kEditions) {
    for (const bool chained : {false, true}) {
      SCOPED_TRACE(std::string(edition.program) + (chained ? ", chain" : ", kept"));
      TempDir dir;
      WriteFileBytes("ROSTA.CFG", "");
      chained ? WriteChain(weeks) : WriteKeptSeries(weeks);
      const ProgramResult result =
          RunRedirected(edition.program, {"NODELIST", "out.txt", "SINCE=14"});
      ASSERT_EQ(result.exitStatus, 0) << result.output;
      const Lines report = ReadCrLfLines("out.txt");
      ASSERT_GT(report.size(), 2u);
      EXPECT_TRUE(report[1].starts_with(Cp850(edition.header))) << report[1];
      EXPECT_NE(result.output.find("NODELIST.075"), std::string::npos) << result.output;
      EXPECT_FALSE(AnyWorkFileLeft());

      // The same report as the two lists compared on their own.
      TempDir alone;
      WriteFileBytes("ROSTA.CFG", "");
      WriteFiles({{"NODELIST.089", weeks.day089}, {"NODELIST.075", weeks.day075}});
      ASSERT_EQ(RunRedirected(edition.program, {"NODELIST", "out.txt"}).exitStatus, 0);
      const std::string sections = alone.Path().string() + "/out.txt";
      EXPECT_EQ(AfterHeader(sections), AfterHeader(dir.Path().string() + "/out.txt"));
    }
  }
}

// SINCE=7 is the usual pair; SINCE=0 on the command line undoes the
// configuration's SINCE.
TEST(Since, AWeekOrNoneKeepsTheUsualPairAndTheCommandLineOverridesTheFile) {
  const Weeks weeks;
  const struct {
    const char* what;
    Lines config;
    Lines words;
    const char* header;
  } cases[] = {
      {"a week", {}, {"SINCE=7"}, "Compiled from NODELIST.089 and NODELIST.082 on "},
      {"no SINCE", {}, {}, "Compiled from NODELIST.089 and NODELIST.082 on "},
      {"in the configuration", {"SINCE=21"}, {}, "Compiled from NODELIST.089 and NODELIST.068 on "},
      {"undone by SINCE=0",
       {"SINCE=21"},
       {"SINCE=0"},
       "Compiled from NODELIST.089 and NODELIST.082 on "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", CrLfLines(c.config));
    WriteKeptSeries(weeks);
    const ProgramResult result =
        RunRedirected(kEnglishProgram, Joined({"NODELIST", "out.txt"}, c.words));
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const Lines report = ReadCrLfLines("out.txt");
    ASSERT_GT(report.size(), 2u);
    EXPECT_TRUE(report[1].starts_with(c.header)) << report[1];
  }
}

TEST(Since, WithNoListOldEnoughARowNamesTheEarliestListAndItsDate) {
  const Weeks weeks;
  const struct {
    const char* program;
    bool chained;
    const char* row;
  } cases[] = {
      {kEnglishProgram, false,
       "No list of the series is dated 22 days or more before NODELIST.089 (March 29 1996); the "
       "earliest is NODELIST.068 of March 08 1996"},
      {kEnglishProgram, true,
       "No list of the series is dated 22 days or more before NODELIST.089 (March 29 1996); the "
       "earliest is NODELIST.068 of March 08 1996"},
      {kFrenchProgram, false,
       "Aucune liste de la série n'est datée de 22 jours ou plus avant NODELIST.089 (29 Mars "
       "1996) ; la plus ancienne est NODELIST.068 du 08 Mars 1996"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", "");
    c.chained ? WriteChain(weeks) : WriteKeptSeries(weeks);
    const ProgramResult result = RunRedirected(c.program, {"NODELIST", "out.txt", "SINCE=22"});
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    // The console in UTF-8, the log in code page 850.
    EXPECT_NE(result.output.find(std::string(c.row) + "\n"), std::string::npos) << result.output;
    EXPECT_NE(ReadFileBytes("ERROR.WRK").find("   " + Cp850(c.row) + "\r\n"), std::string::npos);
    EXPECT_FALSE(FileExists("out.txt"));
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

// The JSON Lines report's run object names the pair as the header does,
// with the days and dates of the lists, made ones too.
TEST(Since, TheJsonRunObjectNamesThePairWithTheirDaysAndDates) {
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", "");
  WriteChain(Weeks());
  const ProgramResult result =
      RunRedirected(kEnglishProgram, {"NODELIST", "-", "SINCE=21", "JSON", "QUIET", "STALE=0"});
  ASSERT_EQ(result.exitStatus, 0) << result.output;
  const auto run = nlohmann::json::parse(result.output.substr(0, result.output.find('\n')));
  EXPECT_EQ(run["newest"]["name"], "NODELIST.089");
  EXPECT_EQ(run["newest"]["day"], 89);
  EXPECT_EQ(run["newest"]["date"], "1996-03-29");
  EXPECT_EQ(run["previous"]["name"], "NODELIST.068");
  EXPECT_EQ(run["previous"]["day"], 68);
  EXPECT_EQ(run["previous"]["date"], "1996-03-08");
  EXPECT_FALSE(AnyWorkFileLeft());
}

TEST(Since, TakesOnlyANumberOfDays) {
  for (const char* word : {"SINCE=", "SINCE=a", "SINCE=-7", "SINCE=123456", "SINCE=7D"}) {
    SCOPED_TRACE(word);
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", "");
    WriteKeptSeries(Weeks());
    const ProgramResult result = RunRedirected(kEnglishProgram, {"NODELIST", "out.txt", word});
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    EXPECT_NE(result.output.find("Illegal command line: "), std::string::npos) << result.output;
  }
}

}  // namespace
}  // namespace rosta::testing
