// The rules by which a run chooses its lists and nodediffs, each on a small
// series of its own, run on a clock set to one day of the year: which list
// is the newest hangs on today's day number, so each outcome is the same on
// whatever day the tests run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "support/nodediff_maker.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

using Lines = std::vector<std::string>;

// Friday, May 30, 2014: day 150, a week after the last list of a series.
constexpr const char* kMay30 = "2014-05-30 12:00:00";
// Sunday, January 5, 2014: day 5, when every day above 12 is last year's.
constexpr const char* kJanuary5 = "2014-01-05 12:00:00";

// A list of day `day`, stating its CRC, whose nodes are those given.
std::string ListOfDay(int day, const Lines& nodes) {
  Lines body = {"Zone,2,Zone_Two,Town,Zed,49-1-555,9600", "Host,100,Host_Net,Town,Hal,1,9600"};
  body.insert(body.end(), nodes.begin(), nodes.end());
  return ListWithCrc(";A Test nodelist -- Day number " + std::to_string(day), body);
}

// Runs the program on the files given in a directory of its own, on the
// clock given; its report and console.
struct RunIn {
  ProgramResult result;
  std::string report;
};

RunIn RunOn(const char* date, const std::vector<std::pair<std::string, std::string>>& files,
            const Lines& args = {"NODELIST", "REPORT.TXT", "NODATE"}) {
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", "");
  for (const auto& [name, bytes] : files) {
    WriteFileBytes(name, bytes);
  }
  RunIn run{RunRedirectedOn(date, kEnglishProgram, args), {}};
  if (FileExists("REPORT.TXT")) {
    run.report = ReadFileBytes("REPORT.TXT");
  }
  EXPECT_FALSE(AnyWorkFileLeft());
  return run;
}

// Four weeks of a series, each a node more than the week before.
struct Weeks {
  std::string day122 = ListOfDay(122, {",1,One,Town,Ann,2,9600"});
  std::string day129 = ListOfDay(129, {",1,One,Town,Ann,2,9600", ",2,Two,Town,Bob,3,9600"});
  std::string day136 = ListOfDay(
      136, {",1,One,Town,Ann,2,9600", ",2,Two,Town,Bob,3,9600", ",3,Three,Town,Cy,4,9600"});
  std::string day143 = ListOfDay(143, {",1,One,Town,Ann,2,9600", ",2,Two,Town,Bob,3,9600",
                                       ",3,Three,Town,Cy,4,9600", ",4,Four,Town,Dan,5,9600"});
};

// Each list made from a diff is made in a work file of its own, deleted
// before the next step makes its list there: a chain of three weeks gives the
// report of its last two lists.
TEST(SeriesRules, DiffsChainOverThreeWeeks) {
  const Weeks weeks;
  const RunIn plain =
      RunOn(kMay30, {{"NODELIST.143", weeks.day143}, {"NODELIST.136", weeks.day136}});
  ASSERT_EQ(plain.result.exitStatus, 0) << plain.result.output;
  const RunIn chained = RunOn(kMay30, {{"NODELIST.122", weeks.day122},
                                       {"NODEDIFF.129", MakeNodediff(weeks.day122, weeks.day129)},
                                       {"NODEDIFF.136", MakeNodediff(weeks.day129, weeks.day136)},
                                       {"NODEDIFF.143", MakeNodediff(weeks.day136, weeks.day143)}});
  EXPECT_EQ(chained.result.exitStatus, 0) << chained.result.output;
  EXPECT_EQ(chained.report, plain.report);
  EXPECT_NE(chained.result.output.find("NODELIST.143 (NODELIST.136 + NODEDIFF.143)\n"),
            std::string::npos)
      << chained.result.output;
}

// The list a diff applies to is checked by its own CRC: a byte changed in a
// line the diff deletes would not show in the list made.
TEST(SeriesRules, TheListUnderANodediffIsCheckedByItsCrc) {
  const Weeks weeks;
  std::string damaged = weeks.day122;
  damaged[damaged.find(",1,One") + 3] = 'X';
  const RunIn run = RunOn(kMay30, {{"NODELIST.122", damaged},
                                   {"NODEDIFF.129", MakeNodediff(weeks.day122, weeks.day129)}});
  EXPECT_EQ(run.result.exitStatus, 1);
  EXPECT_NE(run.result.output.find("Damaged nodelist NODELIST.122: CRC "), std::string::npos)
      << run.result.output;
  EXPECT_TRUE(run.report.empty());
}

// A count of ten digits is no count: read in 32 bits, C4294967301 would copy
// five lines, the whole of the list before, and make a list of day 136. As
// it is, the diff is malformed and ends the run.
TEST(SeriesRules, ADiffCountBeyondNineDigitsIsMalformed) {
  const Weeks weeks;
  ASSERT_EQ(ListLines(weeks.day129).size(), 5U);
  const std::string diff =
      weeks.day129.substr(0, weeks.day129.find("\r\n") + 2) + CrLfLines({"C4294967301"});
  const RunIn run = RunOn(
      kMay30,
      {{"NODELIST.129", weeks.day129}, {"NODELIST.122", weeks.day122}, {"NODEDIFF.136", diff}});
  EXPECT_EQ(run.result.exitStatus, 1);
  EXPECT_NE(run.result.output.find("Nodediff that does not fit its nodelist: NODEDIFF.136\n"),
            std::string::npos)
      << run.result.output;
  EXPECT_TRUE(run.report.empty());
}

// A day may be there plain and in an archive that cannot be read: the plain
// list is read, and the archive of its own day stops nothing. One newer than
// the newest list does.
TEST(SeriesRules, AnUnreadableArchiveRefusesTheRunOnlyWhenNewerThanTheNewestList) {
  const Weeks weeks;
  const std::string arc = std::string("\x1A\x08NODELIST.129\0", 15) + "packed bytes";
  const RunIn sameDay = RunOn(
      kMay30,
      {{"NODELIST.129", weeks.day129}, {"NODELIST.122", weeks.day122}, {"NODELIST.A29", arc}});
  EXPECT_EQ(sameDay.result.exitStatus, 0) << sameDay.result.output;
  const RunIn newer = RunOn(
      kMay30,
      {{"NODELIST.129", weeks.day129}, {"NODELIST.122", weeks.day122}, {"NODELIST.A36", arc}});
  EXPECT_EQ(newer.result.exitStatus, 1);
  EXPECT_NE(newer.result.output.find("cannot be read (damaged or cut short): NODELIST.A36\n"),
            std::string::npos)
      << newer.result.output;
}

// An archive whose day number ends in 00 is of day 100, 200 or 300. Early in
// January all three are last year's, the latest of them day 300: older than
// a list of late December, and no reason to refuse the run.
TEST(SeriesRules, APackedDayEndingInZeroZeroIsDayOneHundredTwoHundredOrThree) {
  const std::string arc = std::string("\x1A\x08NODELIST.300\0", 15) + "packed bytes";
  const RunIn run = RunOn(kJanuary5, {{"NODELIST.358", ListOfDay(358, {",1,One,Town,Ann,2,9600"})},
                                      {"NODELIST.351", ListOfDay(351, {})},
                                      {"NODELIST.A00", arc}});
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.output;
  EXPECT_NE(run.report.find("2:100/1 "), std::string::npos) << run.report;
}

}  // namespace
}  // namespace rosta::testing
