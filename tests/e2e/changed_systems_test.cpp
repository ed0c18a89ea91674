// Whole runs that pair the changed systems, in both editions, with the
// pairing word on the command line or in the configuration file, sorted and
// not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

using Lines = std::vector<std::string>;

// Nodes 2, 6 and 7 change, 3 comes, 4 goes; the newest list gives 7 before 6.
void WriteChangingSeries(const Lines& configLines) {
  // The same in both lists, so none of these may appear in a section. Zone 2 and host 100 give the
  // nodes below them addresses such as 2:100/2.
  const Lines head = {";A Test nodelist", "Zone,2,Zone_Two,Town,Zed,49-1-555,9600",
                      "Host,100,Host_Net,Town,Hal,49-1-556,9600", ",1,Kept,Town,Ann,49-2-555,9600"};
  WriteFileBytes("NODELIST.068", CrLfLines(Joined(head, {",2,Two_Old,Town,Bob,49-3-555,9600",
                                                         ",4,Four_Gone,Town,Dan,49-5-555,9600",
                                                         ",6,Six_Old,Town,Fay,49-7-555,9600",
                                                         ",7,Seven_Old,Town,Gus,49-8-555,9600"})) +
                                     "\x1A");
  // The telephone numbers of 2, 6 and 7 stay as in the older list. Only the names differ, so the
  // marks under a pair belong under the name alone.
  WriteFileBytes("NODELIST.075", CrLfLines(Joined(head, {",2,Two_New,Town,Bob,49-3-555,9600",
                                                         ",3,Three_Added,Town,Cy,49-4-555,9600",
                                                         ",7,Seven_New,Town,Gus,49-8-555,9600",
                                                         ",6,Six_New,Town,Fay,49-7-555,9600"})) +
                                     "\x1A");
  // ADR 8 and BBS 12 set the column widths that Listed builds its lines to; a change here has to
  // be made there as well.
  WriteFileBytes("ROSTA.CFG", CrLfLines(Joined({"/AB", "ADR 8", "BBS 12"}, configLines)));
}

// Builds a line as the report shows it: 8 columns of address, a blank, 12 of name, a blank, 22 in
// all. "2:100/2" takes one blank of padding, and "Two Old" is filled up from 16 columns to 22.
// resize would also cut, so an address must not be longer than 8.
std::string Listed(const std::string& address, const std::string& name) {
  std::string line = address;
  line.resize(8, ' ');
  line += ' ' + name;
  line.resize(22, ' ');
  return line;
}

// The report from its first section title on.
Lines ReportSections(const std::string& firstTitle) {
  // What stands before the title, such as the line naming the lists, is left out, so the
  // comparisons need not know it.
  const Lines report = ReadCrLfLines("out.txt");
  for (auto line = report.begin(); line != report.end(); ++line) {
    if (*line == firstTitle) {
      return Lines(line, report.end());
    }
  }
  // Marks the test as failed without ending it. The empty result then fails the caller's
  // comparison too, which shows the lines that were expected.
  ADD_FAILURE() << "no title " << firstTitle;
  return {};
}

TEST(ChangedSystems, ArePairedInAThirdSectionInTheNewListsOrderOrSorted) {
  // Under each pair, the name's 12 columns marked.
  const std::string nameMarked = std::string(9, ' ') + std::string(12, '^');
  // The order of the newest list, 2, 7, 6, and not that of the older one, where 6 comes before 7.
  const Lines unsortedPairs = {
      Listed("2:100/2", "Two Old"),   Listed("2:100/2", "Two New"),   nameMarked,
      Listed("2:100/7", "Seven Old"), Listed("2:100/7", "Seven New"), nameMarked,
      Listed("2:100/6", "Six Old"),   Listed("2:100/6", "Six New"),   nameMarked,
  };
  const Lines sortedPairs = {
      Listed("2:100/2", "Two Old"),   Listed("2:100/2", "Two New"),   nameMarked,
      Listed("2:100/6", "Six Old"),   Listed("2:100/6", "Six New"),   nameMarked,
      Listed("2:100/7", "Seven Old"), Listed("2:100/7", "Seven New"), nameMarked,
  };
  // Each edition runs once with the word on the command line and once with it in the file. The
  // sorted runs are those with the word in the file, so both ways and both orders are met.
  const struct {
    const char* what;
    const char* program;
    Lines args;
    Lines configLines;
    const char* titles[3];
    Lines pairs;
  } cases[] = {
      {"English, the word on the command line",
       kEnglishProgram,
       {"nodelist", "out.txt", "changes"},
       {},
       {"     New systems in the net:", "     Systems no longer in the net:",
        "     Systems changed in the net:"},
       unsortedPairs},
      {"English, sorted, the word in the configuration file",
       kEnglishProgram,
       {"nodelist", "out.txt", "SORT"},
       {"CHANGES"},
       {"     New systems in the net:", "     Systems no longer in the net:",
        "     Systems changed in the net:"},
       sortedPairs},
      {"French, the word on the command line",
       kFrenchProgram,
       {"nodelist", "out.txt", "MODIFS"},
       {},
       {"     Nouveaux systèmes du réseau:", "     Systèmes sortis du réseau:",
        "     Systèmes modifiés dans le réseau:"},
       unsortedPairs},
      {"French, sorted, the word in the configuration file",
       kFrenchProgram,
       {"nodelist", "out.txt", "tri"},
       {"modifs"},
       {"     Nouveaux systèmes du réseau:", "     Systèmes sortis du réseau:",
        "     Systèmes modifiés dans le réseau:"},
       sortedPairs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteChangingSeries(c.configLines);
    const ProgramResult result = RunRedirected(c.program, c.args);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    // The three sections down to the last line of the report. Nodes 2, 6 and 7 stand only in the
    // third, so a changed system listed as new or gone fails here. The titles are turned into code
    // page 850, the encoding of the report, and an empty line in it is a single blank.
    const Lines expected =
        Joined({Cp850(c.titles[0]), " ", Listed("2:100/3", "Three Added"), " ", Cp850(c.titles[1]),
                " ", Listed("2:100/4", "Four Gone"), " ", Cp850(c.titles[2]), " "},
               Joined(c.pairs, {" ", "<End of file>"}));
    EXPECT_EQ(ReportSections(Cp850(c.titles[0])), expected);
    EXPECT_FALSE(AnyWorkFileLeft());
    EXPECT_FALSE(FileExists("ERROR.WRK"));
  }
}

// An address holding a blank (a '_' in its net) and longer than its column
// is paired by the whole address: 2:1 2/0 and 2:1 3/0 are two systems, and
// 2:9 9/5 is one whose name changed. Days 1 and 8 are this year's on any day.
TEST(ChangedSystems, AnAddressWithABlankBeyondItsWidthIsPairedWhole) {
  const Lines zone = {"Zone,2,Z,L,O,T,"};
  // Run unsorted and sorted, because the pairs must come out the same whichever way the entries
  // reach the pairing.
  for (const char* sort : {"NOSPL", "SORT"}) {
    SCOPED_TRACE(sort);
    TempDir dir;
    // Day 8 is the newer list. Its host 1_2 is the system that comes, the 1_3 of day 1 the one
    // that goes, and host 9_9, the same in both, is not listed.
    WriteFileBytes(
        "NODELIST.008",
        CrLfLines(Joined(zone, {"Host,1_2,H,L,O,T,", "Host,9_9,H,L,O,T,", ",5,New,L,O,T,"})));
    WriteFileBytes(
        "NODELIST.001",
        CrLfLines(Joined(zone, {"Host,1_3,H,L,O,T,", "Host,9_9,H,L,O,T,", ",5,Old,L,O,T,"})));
    // With 3 columns both 2:1 2/0 and 2:1 3/0 begin with "2:1". Pairing by the column's width, or
    // up to the first blank, would take them for one system.
    WriteFileBytes("ROSTA.CFG", CrLfLines({"ADR 3", "BBS 4"}));
    const ProgramResult result =
        RunRedirected(kEnglishProgram, {"NODELIST", "out.txt", "/AB", "CHANGES", "NODATE", sort});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    // The address is shown whole although its column is 3 wide: 7 characters, a blank, the name
    // filled to 4 and a blank, 13 in all.
    const Lines expected = {"     New systems in the net:",
                            " ",
                            "2:1 2/0 H    ",
                            " ",
                            "     Systems no longer in the net:",
                            " ",
                            "2:1 3/0 H    ",
                            " ",
                            "     Systems changed in the net:",
                            " ",
                            "2:9 9/5 Old  ",
                            "2:9 9/5 New  ",
                            " ",
                            "<End of file>"};
    // The pairs alone: the marks under a pair's changed columns are no part
    // of the pairing.
    Lines sections = ReportSections("     New systems in the net:");
    // Drops a line only if it holds a '^' and nothing else but blanks. The separating lines of one
    // blank have no '^', so they stay and are compared.
    std::erase_if(sections, [](const std::string& line) {
      return line.find('^') != std::string::npos &&
             line.find_first_not_of(" ^") == std::string::npos;
    });
    EXPECT_EQ(sections, expected);
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

// Each edition refuses the other's word, on the command line as in the file.
TEST(ChangedSystems, TheOtherEditionsWordIsRefused) {
  const struct {
    const char* program;
    Lines args;
    Lines configLines;
    // The words differ with the place: an illegal command line is called that, while a bad line in
    // the file is announced as faulty. They are searched for as spelled here, without the turn to
    // code page 850 that the report's titles need.
    const char* refusal;
  } cases[] = {
      {kEnglishProgram, {"nodelist", "out.txt", "MODIFS"}, {}, "Illegal command line: "},
      {kFrenchProgram, {"nodelist", "out.txt", "CHANGES"}, {}, "Ligne de commande illégale: "},
      {kEnglishProgram, {"nodelist", "out.txt"}, {"MODIFS"}, "Faulty line reads as follows:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    TempDir dir;
    WriteChangingSeries(c.configLines);
    const ProgramResult result = RunRedirected(c.program, c.args);
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    EXPECT_NE(result.output.find(c.refusal), std::string::npos) << result.output;
    // The refusal has to come before the report is begun, so not even an empty file may be there.
    EXPECT_FALSE(FileExists("out.txt"));
  }
}

}  // namespace
}  // namespace rosta::testing
