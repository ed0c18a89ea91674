// Whole runs on series as sysops keep them, in both editions: a year of
// weekly lists side by side, this week's difference file of the series' own
// stem lost half-way or malformed, one whose list states no day, lists whose
// line ends changed on their way, and files the run may not read.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/program_runner.h"
#include "support/child_wait.h"
#include "support/nodediff_maker.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

namespace fs = std::filesystem;

// Every test below writes this one line as ROSTA.CFG into its fresh directory before the run.
const std::string kConfig = CrLfLines({"; the settings of the tests"});

// The nodes of a small net, and one of its own that tells the list apart.
std::vector<std::string> Body(const std::string& ownSystem) {
  std::vector<std::string> body = {"Zone,2,Zone_Two,Town,Zed_Zimmer,49-1-555,9600,CM,XA",
                                   "Host,100,Host_Net,Town,Hal_Host,49-1-556,9600,XA"};
  // Twelve nodes that are the same in each list, so two lists made here differ in their first line
  // and in the closing node alone.
  for (int node = 1; node <= 12; ++node) {
    const std::string number = std::to_string(node);
    std::string line = ",";
    line.append(number).append(",Kept_BBS_").append(number).append(",Town,Sysop_");
    line.append(number).append(",49-2-").append(number).append(",9600,XA");
    body.push_back(std::move(line));
  }
  // Number 99 lies beyond the loop's 1 to 12, so no node number comes twice.
  body.push_back(",99," + ownSystem + ",Town,Own_Sysop,49-9-999,9600,XA");
  return body;
}

// The weekday is fixed, so the date passed must be a Friday, and the day must be that date's day
// of the year, as neither is checked: March 14, 2025 goes with 73, which is 31 + 28 + 14.
std::string ListOf(const std::string& net, const std::string& date, int day,
                   const std::string& ownSystem) {
  return ListWithCrc(
      ";A " + net + " Nodelist for Friday, " + date + " -- Day number " + std::to_string(day),
      Body(ownSystem));
}

// The report's line that names the two lists compared.
std::string CompiledLine(const std::string& report) {
  // The stem is cut short so that one search serves both editions. A report without it gives an
  // empty string, on which the caller's check fails; a line with no line feed after it runs to the
  // end of the report.
  const std::size_t at = report.find("Compil");
  return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
}

// The word each edition puts between the two list names in its report. The underscore is needed
// because "and" is an operator token in C++.
struct Edition {
  const char* program;
  const char* and_;
};
const Edition kEditions[] = {{kEnglishProgram, " and "}, {kFrenchProgram, " et "}};

// The line feed makes the row match only where its line ends, so a row with more text after it
// does not count; text before it on the line is allowed.
bool Shows(const ProgramResult& result, const std::string& row) {
  return result.output.find(row + "\n") != std::string::npos;
}

// The digits of the file names mislead here: 080 is the highest but belongs to 2025. Only the
// dates in the first lines show that 072 and 065 of 2026 are the latest two, and the report must
// name the newer one first.
TEST(SeriesAsKept, AYearOfWeekliesKeptComparesThisWeeksPairByTheListsDates) {
  for (const Edition& edition : kEditions) {
    SCOPED_TRACE(edition.program);
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", kConfig);
    WriteFileBytes("FSXNET.073", ListOf("fsxNet", "March 14, 2025", 73, "March_14_2025"));
    WriteFileBytes("FSXNET.080", ListOf("fsxNet", "March 21, 2025", 80, "March_21_2025"));
    WriteFileBytes("FSXNET.065", ListOf("fsxNet", "March 6, 2026", 65, "March_6_2026"));
    WriteFileBytes("FSXNET.072", ListOf("fsxNet", "March 13, 2026", 72, "March_13_2026"));
    const ProgramResult result =
        RunRedirectedOn("2026-03-14 12:00:00", edition.program, {"FSXNET", "REPORT.TXT"});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const std::string line = CompiledLine(ReadFileBytes("REPORT.TXT"));
    EXPECT_NE(line.find(std::string("FSXNET.072") + edition.and_ + "FSXNET.065"), std::string::npos)
        << line;
  }
}

// This week's tqwnet.d84, made from tqwnet.163, as it may arrive.
struct Tqwnet {
  // Members are initialised in the order they are declared, and each is made from those above it,
  // so the order must stay. The difference file leads from day 163 straight to day 184, whose last
  // two digits give it the name d84.
  std::string day156 = ListOf("TQWNet", "June 5, 2015", 156, "June_5");
  std::string day163 = NextIssue(day156, "Friday, June 12, 2015", 163);
  std::string day184 = NextIssue(day163, "Friday, July 3, 2015", 184);
  std::string diff = MakeNodediff(day163, day184);
};

// The first `count` lines of a text of CR LF lines.
std::string FirstLines(const std::string& text, int count) {
  std::size_t end = 0;
  for (int line = 0; line < count; ++line) {
    // Steps over the CR and the LF to the start of the next line. The text must have at least
    // `count` line ends: a failed search gives npos, and adding 2 wraps it round to 1.
    end = text.find("\r\n", end) + 2;
  }
  return text.substr(0, end);
}

TEST(SeriesAsKept, ADiffOfTheSeriesOwnStemCutShortOrMalformedRefusesTheRun) {
  const Tqwnet tqwnet;
  // The malformed cases keep the genuine first line, so that what follows it is what the run has
  // to refuse.
  const std::string firstLine = FirstLines(tqwnet.diff, 1);
  struct Case {
    const char* what;
    std::string diff;
  };
  // Nodediff commands are A, C and D, so Q3 is none of them. 4294967297 is 2 to the 32nd plus 1: a
  // count cut to 32 bits would turn into a harmless-looking D1.
  const Case cases[] = {
      {"cut after its first line", firstLine},
      {"cut after two lines", FirstLines(tqwnet.diff, 2)},
      {"cut after three lines", FirstLines(tqwnet.diff, 3)},
      {"a first command Q3", firstLine + "Q3\r\n"},
      {"a count past any list", firstLine + "D4294967297\r\n"},
  };
  const struct {
    const char* program;
    const char* row;
  } editions[] = {
      {kEnglishProgram, "Nodediff that does not fit its nodelist: tqwnet.d84"},
      {kFrenchProgram, "Nodediff qui ne correspond pas \u00e0 sa nodelist: tqwnet.d84"},
  };
  for (const auto& edition : editions) {
    for (const Case& c : cases) {
      // With last week's list kept there are two whole lists that could be compared without the
      // difference file. The run must still refuse rather than report on the older pair.
      for (const bool lastWeekKept : {true, false}) {
        SCOPED_TRACE(std::string(edition.program) + ": " + c.what +
                     (lastWeekKept ? ", last week kept" : ""));
        TempDir dir;
        WriteFileBytes("ROSTA.CFG", kConfig);
        WriteFileBytes("tqwnet.163", tqwnet.day163);
        if (lastWeekKept) {
          WriteFileBytes("tqwnet.156", tqwnet.day156);
        }
        WriteFileBytes("tqwnet.d84", c.diff);
        const ProgramResult result =
            RunRedirectedOn("2015-07-03 12:00:00", edition.program, {"tqwnet", "REPORT.TXT"});
        EXPECT_EQ(result.exitStatus, 1) << result.output;
        EXPECT_TRUE(Shows(result, edition.row)) << result.output;
        EXPECT_FALSE(FileExists("REPORT.TXT"));
        EXPECT_FALSE(AnyWorkFileLeft());
      }
    }
  }
}

TEST(SeriesAsKept, ADiffWhoseListStatesNoDayMakesTheDayOfItsDigitsAfterItsBase) {
  const Tqwnet tqwnet;
  std::vector<std::string> made = ListLines(tqwnet.day184);
  // The replaced first line has no "Day number", so the day can come only from the difference
  // file's name.
  made.front() = ";A TQWNet Nodelist for Friday, July 3, 2015";
  const std::string undated = CrLfLines(made);
  for (const Edition& edition : kEditions) {
    SCOPED_TRACE(edition.program);
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", kConfig);
    WriteFileBytes("tqwnet.156", tqwnet.day156);
    WriteFileBytes("tqwnet.163", tqwnet.day163);
    // Made against the undated text, so that applying it to tqwnet.163 yields the list without a
    // day.
    WriteFileBytes("tqwnet.d84", MakeNodediff(tqwnet.day163, undated));
    const ProgramResult result =
        RunRedirectedOn("2015-07-03 12:00:00", edition.program, {"tqwnet", "REPORT.TXT"});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    // The first day after 163 that ends in 84 is 184; 84 itself would lie before the base.
    EXPECT_TRUE(Shows(result, "tqwnet.184 (tqwnet.163 + tqwnet.d84)")) << result.output;
    const std::string line = CompiledLine(ReadFileBytes("REPORT.TXT"));
    EXPECT_NE(line.find(std::string("tqwnet.184") + edition.and_ + "tqwnet.163"), std::string::npos)
        << line;
  }
}

// Every CR LF of a text turned into the line end given.
std::string WithLineEnds(const std::string& text, const std::string& end) {
  std::string changed;
  // Copies the text piece by piece between CR LF pairs. At the last piece crLf is npos, and substr
  // then takes all that is left, which is empty when the text ends in CR LF. A lone CR or LF is
  // copied unchanged.
  for (std::size_t at = 0;;) {
    const std::size_t crLf = text.find("\r\n", at);
    changed += text.substr(at, crLf - at);
    if (crLf == std::string::npos) {
      return changed;
    }
    changed += end;
    at = crLf + 2;
  }
}

TEST(SeriesAsKept, AListWhoseLineEndsLostTheirCrOrLfIsCheckedAsPublished) {
  const Tqwnet tqwnet;
  struct Case {
    const char* what;
    std::string newest;
    int exitStatus;
  };
  const std::string lfOnly = WithLineEnds(tqwnet.day163, "\n");
  // Three lines keep their CR LF, and the mixed case below converts only the rest.
  const std::string head = FirstLines(tqwnet.day163, 3);
  const Case cases[] = {
      {"LF alone", lfOnly, 0},
      {"CR alone", WithLineEnds(tqwnet.day163, "\r"), 0},
      {"LF alone with the end mark", lfOnly + "\x1A", 0},
      // A list of mixed ends is taken as it is, and its bytes lack the CRC.
      {"LF alone after lines of CR LF",
       head + WithLineEnds(tqwnet.day163.substr(head.size()), "\n"), 1},
  };
  for (const Edition& edition : kEditions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(edition.program) + ": " + c.what);
      TempDir dir;
      WriteFileBytes("ROSTA.CFG", kConfig);
      WriteFileBytes("tqwnet.156", tqwnet.day156);
      WriteFileBytes("tqwnet.163", c.newest);
      const ProgramResult result =
          RunRedirectedOn("2015-06-12 12:00:00", edition.program, {"tqwnet", "REPORT.TXT"});
      EXPECT_EQ(result.exitStatus, c.exitStatus) << result.output;
      // Ties the two outcomes together: a run that ends with 0 must not mention the CRC, and one
      // that ends with 1 must.
      EXPECT_EQ(result.output.find("CRC") == std::string::npos, c.exitStatus == 0) << result.output;
    }
  }
}

// Runs the program as a user without root's privileges, for whom permission
// bits deny reading: as root, from a child that has taken the ids of
// "nobody", in a directory made open to it. The child hands the result back
// through a file of that directory.
ProgramResult RunUnprivileged(const char* date, const std::string& program,
                              const std::vector<std::string>& args) {
  // Permission bits already bind a user who is not root, so no child is needed.
  if (geteuid() != 0) {
    return RunRedirectedOn(date, program, args);
  }
  fs::permissions(fs::current_path(), fs::perms::all);
  const char* handedBack = "RESULT.TXT";
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The user id goes last, because once it is given up the process may no longer change its
    // groups. A failure ends the child with 2, which the test's expected status of 1 does not
    // accept.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      _exit(2);
    }
    // Runs in the child, whose memory the parent does not share: the output goes back through the
    // file and the status through the exit code.
    const ProgramResult result = RunRedirectedOn(date, program, args);
    WriteFileBytes(handedBack, result.output);
    // _exit leaves out the exit handlers and the flushing of buffers that the child copied from
    // the test process.
    _exit(result.exitStatus);
  }
  const std::optional<int> status = WaitForChild(child);
  // A child ended by a signal, or one with no status, gives -1, which no run is expected to
  // return.
  return {status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1,
          FileExists(handedBack) ? ReadFileBytes(handedBack) : std::string()};
}

TEST(SeriesAsKept, ADiffTheRunMayNotReadIsRefusedWithTheSystemsReason) {
  const Tqwnet tqwnet;
  const struct {
    const char* program;
    const char* row;
  } editions[] = {
      {kEnglishProgram, "Nodelist or nodediff that cannot be read (Permission denied): tqwnet.d84"},
      {kFrenchProgram, "Nodelist ou nodediff illisible (Permission denied) : tqwnet.d84"},
  };
  for (const auto& edition : editions) {
    SCOPED_TRACE(edition.program);
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", kConfig);
    WriteFileBytes("tqwnet.156", tqwnet.day156);
    WriteFileBytes("tqwnet.163", tqwnet.day163);
    WriteFileBytes("tqwnet.d84", tqwnet.diff);
    // No bits at all deny the owner too, so the file is unreadable whether the test runs as root,
    // through the child, or as an ordinary user.
    ASSERT_EQ(chmod("tqwnet.d84", 0), 0);
    const ProgramResult result =
        RunUnprivileged("2015-07-03 12:00:00", edition.program, {"tqwnet", "REPORT.TXT"});
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    EXPECT_TRUE(Shows(result, edition.row)) << result.output;
    EXPECT_FALSE(FileExists("REPORT.TXT"));
  }
}

}  // namespace
}  // namespace rosta::testing
