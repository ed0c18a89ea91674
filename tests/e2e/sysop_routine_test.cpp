// The built programs in a sysop's routine: a daily cron job that reports
// each pair of lists once, a report posted as an FTN message, a console in
// a locale that is not installed, and a reader that stops reading early.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"

namespace rosta::testing {
namespace {

namespace fs = std::filesystem;

// One edition's words on the command line and pieces of its messages, so that a single test body
// can drive both programs. `otherOnce` and `otherPost` are the other edition's words, which this
// edition must refuse.
struct Edition {
  const char* program;
  const char* once;
  const char* post;
  const char* otherOnce;
  const char* otherPost;
  // Changes the exit status: 1 then means a report with changes, 0 nothing to report and 2 a
  // failed run. Without it a run that succeeds gives 0, whatever it found, and a failed one 1.
  const char* status;
  const char* quiet;
  const char* sort;
  const char* alreadyReported;  // in UTF-8, as the console shows it
  // Stands between the two list names, the newest first: "NODELIST.075 against NODELIST.068".
  const char* against;
};

// The order matters: tests below take index 0 as the English edition and index 1 as the French,
// and one of them keeps arrays of messages in the same order.
const Edition kEditions[] = {
    {kEnglishProgram, "ONCE", "POST", "INEDIT", "PUBLIER", "STATUS", "QUIET", "SORT",
     "Already reported: ", " against "},
    {kFrenchProgram, "INEDIT", "PUBLIER", "ONCE", "POST", "STATUT", "SILENCE", "TRI",
     "D\u00e9j\u00e0 signal\u00e9 : ", " contre "},
};

// A third list, a week after the small series' newest, with one more system.
void AddNextWeek() {
  // Builds on the newest list of the small series, so WriteSmallSeries must have run in this
  // directory before.
  std::string next = ReadFileBytes("NODELIST.075");
  // The entry goes in front of the end-of-file mark, since the mark has to stay the last byte of
  // the list. Number 4 is free: the newest list holds nodes 1 and 3.
  next.insert(next.rfind('\x1A'), ",4,Next_Week_BBS,Town,Dee_Dee,49-5-555,9600,XA\r\n");
  // The day is in the extension, 75 + 7 = 82. The new file becomes the newest list and
  // NODELIST.075 the previous one, a pair not reported so far.
  WriteFileBytes("NODELIST.082", next);
}

TEST(ReportedOnce, ASecondRunOnThePairWritesNothingAndANewListIsReported) {
  for (const Edition& edition : kEditions) {
    SCOPED_TRACE(edition.program);
    TempDir dir;
    WriteSmallSeries();
    // All three runs take the same arguments, so a different outcome can come only from the lists
    // and from what the run before remembered.
    const std::vector<std::string> args = {"NODELIST", "out.txt", edition.once, edition.status};
    EXPECT_EQ(RunRedirected(edition.program, args).exitStatus, 1) << "changes";
    // Kept to compare whole: reports are appended to out.txt, so a second one would make the file
    // longer.
    const std::string first = ReadFileBytes("out.txt");
    EXPECT_NE(first.find(kNewSystem), std::string::npos);

    const ProgramResult again = RunRedirected(edition.program, args);
    // With the status word, a pair already reported counts as no changes, hence 0 where the first
    // run gave 1.
    EXPECT_EQ(again.exitStatus, 0) << again.output;
    EXPECT_EQ(ReadFileBytes("out.txt"), first) << "nothing written";
    EXPECT_NE(again.output.find(std::string(edition.alreadyReported) + "NODELIST.075" +
                                edition.against + "NODELIST.068\n"),
              std::string::npos)
        << again.output;
    // Having nothing to do is no error, so no error log is started.
    EXPECT_FALSE(FileExists("ERROR.WRK"));
    EXPECT_FALSE(AnyWorkFileLeft());

    AddNextWeek();
    EXPECT_EQ(RunRedirected(edition.program, args).exitStatus, 1);
    const std::string third = ReadFileBytes("out.txt");
    // Each report closes with this line. Three runs leave two of them: the first run's and the
    // third's, with none from the second.
    EXPECT_EQ(CountOf(third, "<End of file>"), 2U) << third;
    EXPECT_NE(third.find("Next Week BBS"), std::string::npos);
  }
}

TEST(ReportedOnce, AMissingOrDamagedMemoryMeansNotYetReported) {
  // Without STATUS, so that 0 means success here even though each report lists changes.
  const std::vector<std::string> args = {"NODELIST", "out.txt", "ONCE", "QUIET"};
  struct Case {
    const char* what;
    // Damages what the first run remembered. A plain function pointer is enough as the lambdas
    // capture nothing; they work on the current directory.
    void (*spoil)();
  };
  // The junk is given with its length, 7, because it begins with a NUL: made from the pointer
  // alone, the string would end there and be empty.
  const Case cases[] = {
      {"lost", [] { fs::remove("REPORTED.WRK"); }},
      {"cut short",
       [] {
         const std::string kept = ReadFileBytes("REPORTED.WRK");
         WriteFileBytes("REPORTED.WRK", kept.substr(0, kept.size() / 2));
       }},
      {"another file in its place",
       [] { WriteFileBytes("REPORTED.WRK", std::string("\0\xff junk", 7)); }},
      {"a directory in its place",
       [] {
         // The file has to go first, as a directory cannot be created under a name already taken.
         fs::remove("REPORTED.WRK");
         fs::create_directory("REPORTED.WRK");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteSmallSeries();
    ASSERT_EQ(RunRedirected(kEnglishProgram, args).exitStatus, 0);
    // Makes sure there is a memory to spoil; otherwise the second report would prove nothing about
    // damage.
    ASSERT_TRUE(FileExists("REPORTED.WRK"));
    c.spoil();
    const ProgramResult result = RunRedirected(kEnglishProgram, args);
    const std::string report = ReadFileBytes("out.txt");
    if (fs::is_directory("REPORTED.WRK")) {
      // Nothing can be kept there: the run fails before it reports anything.
      EXPECT_EQ(result.exitStatus, 1) << result.output;
      // The one report is the first run's. The failed run must not add its own, or each later run
      // would report the pair again.
      EXPECT_EQ(CountOf(report, "<End of file>"), 1U);
      continue;
    }
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(CountOf(report, "<End of file>"), 2U) << "reported again";
    // The third run shows that the second replaced the spoilt memory with a good one: were it
    // still unreadable, out.txt would grow by another report.
    EXPECT_EQ(RunRedirected(kEnglishProgram, args).exitStatus, 0);
    EXPECT_EQ(ReadFileBytes("out.txt"), report) << "and kept again";
  }
}

// Two networks' series reported into one file, each once; the standard
// output's pairs are kept in the current directory.
TEST(ReportedOnce, EachSeriesOfAReportAndTheStandardOutputKeepTheirOwnPair) {
  TempDir dir;
  WriteSmallSeries();
  fs::create_directory("other");
  // The copies have the same bytes and days, so only the name of the series tells the two pairs
  // apart.
  fs::copy_file("NODELIST.068", "other/OTHERNET.068");
  fs::copy_file("NODELIST.075", "other/OTHERNET.075");
  // Given in the configuration, ONCE holds for each run below, those to the standard output
  // included.
  WriteFileBytes("ROSTA.CFG", "ONCE\r\n");
  // The series take turns on purpose. With one remembered pair for the whole report file, each run
  // would overwrite the other's and the four runs would write four reports instead of two.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(RunRedirected(kEnglishProgram, {"NODELIST", "out.txt"}).exitStatus, 0);
    EXPECT_EQ(RunRedirected(kEnglishProgram, {"other/OTHERNET", "out.txt"}).exitStatus, 0);
  }
  EXPECT_EQ(CountOf(ReadFileBytes("out.txt"), "<End of file>"), 2U);
  // out.txt already has this pair, yet the first run to the standard output still reports it: its
  // memory is separate from the report file's.
  const StreamsResult first = RunWithStreams(kEnglishProgram, {"NODELIST", "-", "QUIET"});
  const StreamsResult second = RunWithStreams(kEnglishProgram, {"NODELIST", "-", "QUIET"});
  EXPECT_NE(first.output.find(kNewSystem), std::string::npos);
  EXPECT_EQ(second.output, "");
  EXPECT_EQ(second.exitStatus, 0);
}

TEST(ReportedOnce, EachEditionRefusesTheOtherEditionsWords) {
  for (const Edition& edition : kEditions) {
    for (const char* word : {edition.otherOnce, edition.otherPost}) {
      SCOPED_TRACE(std::string(edition.program) + " " + word);
      TempDir dir;
      WriteSmallSeries();
      // Refused first as a word of the command line, then as a line of the configuration; neither
      // run may create the report.
      EXPECT_EQ(RunRedirected(edition.program, {"NODELIST", "out.txt", word}).exitStatus, 1);
      WriteFileBytes("ROSTA.CFG", std::string(word) + "\r\n");
      EXPECT_EQ(RunRedirected(edition.program, {"NODELIST", "out.txt"}).exitStatus, 1);
      EXPECT_FALSE(FileExists("out.txt"));
    }
  }
}

TEST(PostedReport, IsAMessageBodyInTheReportsEncoding) {
  struct Case {
    const Edition& edition;
    bool utf8;
    // The control byte and the text after it are separate literals below because a hex escape
    // takes all the hex digits that follow: written as one, the C of CHRS would be read as part of
    // the number.
    std::string kludge;
    std::string title;  // in the report's own bytes
  };
  const Case cases[] = {
      {kEditions[0], false,
       "\x01"
       "CHRS: CP850 2",
       "     New systems in the net:"},
      {kEditions[0], true,
       "\x01"
       "CHRS: UTF-8 4",
       "     New systems in the net:"},
      {kEditions[1], false,
       "\x01"
       "CHRS: CP850 2",
       Cp850("     Nouveaux syst\u00e8mes du r\u00e9seau:")},
      {kEditions[1], true,
       "\x01"
       "CHRS: UTF-8 4",
       "     Nouveaux syst\u00e8mes du r\u00e9seau:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edition.program) + (c.utf8 ? " UTF8" : ""));
    TempDir dir;
    WriteSmallSeries();
    std::vector<std::string> args = {"NODELIST", "out.txt", c.edition.post, c.edition.sort};
    if (c.utf8) {
      args.push_back("UTF8");
    }
    ASSERT_EQ(RunRedirected(c.edition.program, args).exitStatus, 0);
    const std::vector<std::string> lines = ReadCrLfLines("out.txt");
    ASSERT_FALSE(lines.empty());
    // The line naming the character set has to come first, ahead of the report's own header.
    EXPECT_EQ(lines.front(), c.kludge);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.title), lines.end());
    for (const std::string& line : lines) {
      EXPECT_TRUE(line.empty() || line.find_first_not_of(' ') != std::string::npos)
          << "a row of blanks alone";
      // The closing line of an ordinary report is left out of a posted one.
      EXPECT_NE(line, "<End of file>");
      // The size is in bytes. An accented letter takes two in UTF-8, so for those cases the check
      // is stricter than 79 columns.
      EXPECT_LE(line.size(), 79U) << line;
    }
    // With no closing line, the last line is the one row of the section of dropped systems.
    EXPECT_NE(lines.back().find("Going Away BBS"), std::string::npos) << "ends with its last row";
    // The list itself is in code page 850, so the UTF-8 report shows the name right only if the
    // entries are converted along with the titles.
    const std::string bourg = c.utf8 ? "Bourg-l\u00e9" : Cp850("Bourg-l\u00e9");
    EXPECT_NE(ReadFileBytes("out.txt").find(bourg), std::string::npos);
  }
}

TEST(PostedReport, ColumnsWiderThanAMessageAreRefused) {
  for (const Edition& edition : kEditions) {
    SCOPED_TRACE(edition.program);
    TempDir dir;
    WriteSmallSeries();
    // 12 + 20 + 16 + 20 + 12 and their blanks: 85 columns.
    const ProgramResult wide = RunRedirected(
        edition.program, {"NODELIST", "out.txt", edition.post, "/ABLOT", edition.status});
    // The run fails before it writes a report; the status word makes that 2, where the runs below
    // without it give 1.
    EXPECT_EQ(wide.exitStatus, 2);
    const std::string row = edition.program == kEnglishProgram
                                ? "Listing too wide to post: 85 columns, at most 79"
                                : "Liste trop large pour un message : 85 colonnes, 79 au plus";
    EXPECT_NE(wide.output.find(row), std::string::npos) << wide.output;
    // The row is plain ASCII in both languages, so the same bytes are found on the console and in
    // the log.
    EXPECT_NE(ReadFileBytes("ERROR.WRK").find(row), std::string::npos);
    EXPECT_FALSE(FileExists("out.txt"));
    // 12 + 20 + 16 + 20 + 7 and their blanks: 80 columns are too many, 79 are not.
    WriteFileBytes("ROSTA.CFG", "BBS 20\r\nTEL 7\r\n");
    EXPECT_EQ(
        RunRedirected(edition.program, {"NODELIST", "out.txt", edition.post, "/ABLOT"}).exitStatus,
        1);
    // The widths now add up to 12 + 20 + 16 + 20 + 6 = 74, and 5 blanks make 79, the widest
    // listing that is accepted.
    WriteFileBytes("ROSTA.CFG", "BBS 20\r\nTEL 6\r\n");
    EXPECT_EQ(
        RunRedirected(edition.program, {"NODELIST", "out.txt", edition.post, "/ABLOT"}).exitStatus,
        0);
  }
}

// A locale named in the environment that was never generated on the machine.
TEST(ConsoleLocale, ALocaleNotInstalledThatNamesUtf8StillMeansUtf8) {
  struct Case {
    const char* locale;
    std::string columnName;
  };
  // Only the character set in the name decides: utf8 counts in either case, with or without its
  // hyphen, and with a modifier such as @euro after it. Another set, or none, gives code page 850.
  const Case cases[] = {
      {"fr_FR.UTF-8", "Adresse-r\u00e9seau"},
      {"zz_ZZ.utf8", "Adresse-r\u00e9seau"},
      {"zz_ZZ.Utf-8@euro", "Adresse-r\u00e9seau"},
      {"zz_ZZ.ISO-8859-1", Cp850("Adresse-r\u00e9seau")},
      {"zz_ZZ", Cp850("Adresse-r\u00e9seau")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    TempDir dir;
    WriteSmallSeries();
    const ProgramResult result = RunRedirected(kFrenchProgram, {"NODELIST", "out.txt"}, c.locale);
    EXPECT_EQ(result.exitStatus, 0);
    // The newline after the name makes sure that nothing follows it on its line.
    EXPECT_NE(result.output.find(c.columnName + "\n"), std::string::npos) << result.output;
  }
}

// As behind `rosta NODELIST - | head -1` once head has its line.
TEST(ReaderGone, TheRunEndsQuietlyWithTheStatusOfAProgramAPipeEnded) {
  for (const Edition& edition : kEditions) {
    for (const char* status : {"DATE", edition.status}) {
      SCOPED_TRACE(std::string(edition.program) + " " + status);
      TempDir dir;
      WriteSmallSeries();
      const ProgramResult result =
          RunWithOutputReaderGone(edition.program, {"NODELIST", "-", edition.quiet, status});
      // 128 + 13, the status a shell gives for a program ended by SIGPIPE. It is the same with and
      // without the status word.
      EXPECT_EQ(result.exitStatus, 141);
      EXPECT_EQ(result.output, "");
      EXPECT_FALSE(FileExists("ERROR.WRK"));
      EXPECT_FALSE(AnyWorkFileLeft());
    }
  }
}

// The same behind a shell's pipe into head, which stops after its first
// line while the report, larger than a pipe holds, is still written.
TEST(ReaderGone, BehindHeadTheRunEndsAsHeadLeaves) {
  TempDir dir;
  // Gives 3000 new and 3000 dropped systems, some 6000 rows. A short report would fit into the
  // pipe whole, and the program could finish before head had gone.
  WriteChangedSeries(10, 3000);
  // The whole output is compared below, so a row about an old list of March must not appear in it.
  WriteFileBytes("ROSTA.CFG", "STALE=0\r\n");
  const ProgramResult result =
      RunRedirected("/bin/bash", {"-c",
                                  "\"$0\" NODELIST - QUIET STATUS | head -1 >/dev/null; "
                                  "echo \"status ${PIPESTATUS[0]}\"",
                                  kEnglishProgram});
  // This is the status of the echo, the shell's last command. The program's own is in the line
  // printed, taken from PIPESTATUS because the pipeline's status would be head's.
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "status 141\n");
  EXPECT_FALSE(FileExists("ERROR.WRK"));
  EXPECT_FALSE(AnyWorkFileLeft());
}

// A report named as a pipe (a FIFO) whose reader stops once it has read a
// little: the same quiet end.
TEST(ReaderGone, AFifoReportWhoseReaderStopsEndsTheRunQuietly) {
  TempDir dir;
  WriteChangedSeries(10, 3000);
  WriteFileBytes("ROSTA.CFG", "STALE=0\r\n");
  ASSERT_EQ(mkfifo("report.fifo", 0600), 0);
  // Held open for reading before the run, which writes only to a pipe read.
  const int reader = open("report.fifo", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Started without waiting for its end, as the test has to read the pipe while the program writes
  // to it.
  RedirectedRun run(kEnglishProgram, {"NODELIST", "report.fifo", "QUIET"});
  std::string read;
  // A run that writes nothing then fails the checks below instead of holding up the tests for
  // good.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // A thousand bytes show that the report has begun, and are far fewer than it holds, so the
  // program is still writing when the reader goes.
  while (read.size() < 1000 && std::chrono::steady_clock::now() < deadline) {
    ReadAvailable(reader, read, 50);
  }
  // Closes the pipe's only reading end, so that the program's next write fails. It must come
  // before Finish: with the pipe full and still open, the program would wait for a reader for
  // ever.
  close(reader);
  const ProgramResult result = run.Finish();
  EXPECT_GE(read.size(), 1000U) << "the report began";
  EXPECT_EQ(result.exitStatus, 141);
  EXPECT_EQ(result.output, "");
  EXPECT_FALSE(FileExists("ERROR.WRK"));
  EXPECT_FALSE(AnyWorkFileLeft());
}

// The small series' newest list is day 75, Monday, March 16 2026: told 15
// days on, not 14.
TEST(StoppedFeed, ANewestListMoreThanTheDaysOldIsToldAndTheReportWrittenAsEver) {
  struct Case {
    const char* today;
    const char* stale;  // the configuration's line, or none
    bool told;
  };
  // Counted from March 16, March 30 is 14 days on and March 31 is 15. A list is told when older
  // than the limit, so STALE=15 keeps quiet at 15 days and STALE=1 tells at 2; STALE=0 turns it
  // off. On January 4, 2027, day 75 is still to come, so the list is taken as the year before's,
  // 294 days old.
  const Case cases[] = {
      {"2026-03-29 12:00:00", nullptr, false},    {"2026-03-30 12:00:00", nullptr, false},
      {"2026-03-31 08:00:00", nullptr, true},     {"2026-03-31 08:00:00", "STALE=0", false},
      {"2026-03-31 08:00:00", "STALE=15", false}, {"2026-03-18 08:00:00", "STALE=1", true},
      {"2027-01-04 08:00:00", nullptr, true},
  };
  const std::string rows[] = {"Newest list NODELIST.075 dated March 16 2026, ",
                              "Nodelist la plus r\u00e9cente NODELIST.075 dat\u00e9e du 16 Mars "
                              "2026, il y a "};
  const std::string ends[] = {" days ago: has its feed stopped?\n",
                              " jours : son envoi s'est-il arr\u00eat\u00e9 ?\n"};
  for (const Case& c : cases) {
    // The index picks the edition and its two message pieces together.
    for (std::size_t e = 0; e < 2; ++e) {
      const Edition& edition = kEditions[e];
      SCOPED_TRACE(std::string(edition.program) + " " + c.today + " " +
                   (c.stale != nullptr ? c.stale : ""));
      TempDir dir;
      WriteSmallSeries();
      // Replaces the small series' configuration, whose STALE=0 would silence all the cases; with
      // no line given, the program's own limit applies.
      WriteFileBytes("ROSTA.CFG", c.stale != nullptr ? std::string(c.stale) + "\r\n" : "");
      const ProgramResult result =
          RunRedirectedOn(c.today, edition.program, {"NODELIST", "out.txt", edition.quiet});
      // An old list is only told: the run still succeeds and its report is written.
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_NE(ReadFileBytes("out.txt").find(kNewSystem), std::string::npos);
      const std::size_t at = result.output.find(rows[e]);
      EXPECT_EQ(at != std::string::npos, c.told) << result.output;
      if (c.told && at != std::string::npos) {
        // The row under QUIET, and its line on standard error.
        EXPECT_EQ(CountOf(result.output, rows[e]), 2U) << result.output;
        EXPECT_NE(result.output.find(ends[e], at), std::string::npos) << result.output;
      }
    }
  }
}

TEST(StoppedFeed, TheFirstLinesDateCountsBeforeTheDayNumberAndTheDaysAreOnTheCommandLine) {
  TempDir dir;
  WriteSmallSeries();
  std::string newest = ReadFileBytes("NODELIST.075");
  // Before the day number's March 16, and after the previous list's March 9.
  newest.replace(0, newest.find("\r\n"), ";A Test nodelist for Friday, March 13, 2026");
  WriteFileBytes("NODELIST.075", newest);
  // By the first line's date the list is 15 days old, above the limit of 14; by its day number it
  // would be 12 and not told. The word also has to override the STALE=0 of the small series'
  // configuration.
  const ProgramResult told =
      RunRedirectedOn("2026-03-28 12:00:00", kEnglishProgram, {"NODELIST", "out.txt", "STALE=14"});
  EXPECT_NE(told.output.find("Newest list NODELIST.075 dated March 13 2026, 15 days ago"),
            std::string::npos)
      << told.output;
  // No digits, a letter, a sign and a number of six digits are each refused.
  for (const char* word : {"STALE=", "STALE=x", "STALE=-1", "STALE=123456"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(RunRedirected(kEnglishProgram, {"NODELIST", "out.txt", word}).exitStatus, 1);
  }
}

// The examples tried where they were installed, by a user who may not write
// there: said once, before any file is made, the error log included.
TEST(ReadOnlyDirectory, IsToldOnceBeforeAnyFileIsMade) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string row;
  };
  // The last case also has a word the program does not know. The row about the directory is
  // expected all the same, so that check has to come before any complaint about the command line.
  const Case cases[] = {
      {kEnglishProgram, {"NODELIST", "out.txt"}, "No work file can be made in this directory: "},
      {kEnglishProgram,
       {"NODELIST", "-", "STATUS"},
       "No work file can be made in this directory: "},
      {kFrenchProgram,
       {"NODELIST", "out.txt", "BOGUS"},
       "Aucun fichier de travail possible dans ce r\u00e9pertoire : "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    TempDir dir;
    WriteSmallSeries();
    // Takes the right to write from everyone, the owner included. The series is written before, as
    // nothing can be created here afterwards.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // Run as a user without rights, because root may write whatever the permissions say and the
    // test would then show nothing.
    const StreamsResult result =
        RunWithStreams(c.program, c.args, "C.UTF-8", -1, RunAs::AUserWithoutRights);
    // Given back before the checks, so that the temporary directory can be emptied and removed
    // however they turn out.
    fs::permissions(dir.Path(), fs::perms::owner_all);
    const std::string row = c.row + dir.Path().string() + "\n";
    EXPECT_EQ(result.exitStatus, c.args.size() == 3 && c.args[2] == "STATUS" ? 2 : 1);
    // Both streams are searched together, so a row shown on each of them would count as two.
    EXPECT_EQ(CountOf(result.output + result.error, row), 1U) << result.output << result.error;
    EXPECT_EQ(result.output.find("Type "), std::string::npos) << result.output;
    EXPECT_FALSE(FileExists("ERROR.WRK"));
    EXPECT_FALSE(FileExists("out.txt"));
  }
}

}  // namespace
}  // namespace rosta::testing
